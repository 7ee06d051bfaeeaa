// POSNode: the one node type of every syntax tree. A token of the lattice is
// a leaf, a constituent built by a parser is an inner node over the nodes it
// was built from, and a rule pattern or navigation filter is a childless node
// used only for matching.
//
// Ownership. Nodes live on the heap and are held through RefHandle<POSNode>;
// there is one registry for all nodes, so RefHandle<POSNode>(node) turns any
// raw node pointer back into the node's shared handle. Make a node with
//   RefHandle<POSNode> node(new POSNode(pos, spelling, start, end, bridge,
//   ""));
// and keep it in a handle from then on: the operations below that hand out
// handles (GetChild, GetParent, Navigate) and AddChild go through the
// registry, and a node whose last handle is released is deleted. Never make
// a POSNode on the stack.
//
// A node owns one reference to each child. The parent link is a plain
// pointer that owns nothing, so a tree holds no cycles; the root is kept
// alive by whoever holds its handle (the lattice, a parser, a rule). A dying
// node clears the parent link of every child that still points at it.
//
// Invariants:
//  1. After UpdateFromChildren on an inner node, its spelling is the
//     non-empty spellings of its children joined by single blanks, its start
//     position is the first child's, its end and bridge positions the last
//     child's.
//  2. After PrepareTree every child's parent link points at its parent.
//
// Predicates. A node holds the initializers its word script registers and
// the result predicates its calculation accepted. The calculation itself
// (CalculatePredicates) is the work of the NodeCalculator that the engine
// installs (syntax/node_calculator.h).
//
// The members are defined by topic: the tree, keys and predicates in
// pos_node.cc, matching and Navigate in node_navigation.cc, the delegation
// of CalculatePredicates in node_calculator.cc, and the script class in
// pos_node_script.cc.
#ifndef QUENLIX_SYNTAX_POS_NODE_H_
#define QUENLIX_SYNTAX_POS_NODE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/pos_entry.h"
#include "common/ref_handle.h"
#include "common/small_vector.h"
#include "predicates/predicate.h"
#include "script/js_object_support.h"

namespace quenlix {

class StackBasedContext;

// Directions of POSNode::Navigate. The values are the ones scripts see as
// node constants, so they must not change.
enum NavigationDirection : std::uint32_t {
  eSibling = 0,
  eSiblingLeft = 1,
  eSiblingRight = 2,
  eFirstSibling = 3,
  eLastSibling = 4,
  eNextSibling = 5,
  ePreviousSibling = 6,
  eAncestre = 7,
  eParent = 8,
  eTopParent = 9,
  eChild = 10,
  eFirstChild = 11,
  eLastChild = 12,
  eDescendant = 13,
  ePreviousWord = 14,
  eNextWord = 15,
  eFirstWord = 16,
  eLastWord = 17,
};

// Scripts see a node as an object of the class "POSNode", built at the
// first construction of a node once V8 is running. Read-only properties:
// constructionLine, spelling, data, posType, wordIndex, parent (0 for a
// root) and the direction constants eSibling ... eLastWord. Methods:
// navigate(direction[, filter]) (a node or 0), debug(value) (0),
// addInitializer(string) (0), toPredicate([text]) (the first predicate of
// CalculatePredicates, or 0) and trace([text]) (0). An object that wraps no
// node throws a TypeError from every one of them.
class POSNode : public JSObjectSupport<POSNode> {
 public:
  // Left to right; rules rarely have more than four elements.
  using ChildList = SmallVector<RefHandle<POSNode>, 4>;

  // A node with no children and no parent. Positions are character
  // positions of the sentence (end inclusive; bridge = where the following
  // token starts). Word index and node count start at 0.
  POSNode(const POSEntry& pos_entry, const std::string& spelling,
          std::int32_t start_position, std::int32_t end_position,
          std::int32_t bridge_position, const std::string& data);
  POSNode(const POSNode&) = delete;
  POSNode& operator=(const POSNode&) = delete;

  // Releases the children (after clearing their parent links to this node).
  virtual ~POSNode();

  // Nodes are made and dropped by the thousand in one parse, so the memory
  // of dropped nodes is kept for the next ones. Classes derived from
  // POSNode use the ordinary heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size);

  // Clears the processed mark of every node below this one, and of this
  // node too when `include_self` is true.
  virtual void ClearProcessed(bool include_self);

  // 0 when this node's spelling matches the pattern's, else 1. An empty
  // pattern spelling matches any spelling; otherwise both are compared in
  // upper case through WildcardMatch, the pattern's spelling as the pattern,
  // and the match counts only when the first capture is not empty. So a
  // star-free pattern matches only the equal spelling (ignoring case), and
  // "DOG*" matches DOGS but not DOG.
  virtual int MatchSpelling(const POSNode& pattern) const;

  // 0 when the part-of-speech codes are equal and MatchSpelling gives 0,
  // else 1.
  virtual int Match(const POSNode& pattern) const;

  // Text form of the subtree.
  //  mode 0: the stored spelling, whatever the children.
  //  a leaf: spelling, then "[" + POS name + "]" if mode > 0, then a blank.
  //  an inner node: the children's renderings run together; for mode > 1
  //  enclosed in "{" + POS name + ": " and "} ".
  // So mode 1 gives "dog[NOUN] ", mode 2 "{NP: the[DET] dog[NOUN] } ", and a
  // negative mode the words each followed by a blank.
  virtual std::string Render(int mode) const;

  // Identity key of the subtree: a backslash, start.end.code (positions as
  // unsigned 32-bit numbers), "." + data when there is data, "/" + the key of
  // each child, and a closing backslash. Equal keys mean the same
  // constituent; the lattice drops duplicates by it.
  virtual std::string GetKey() const;

  // A 64-bit hash of the text GetKey gives, computed from the node's fields
  // and its children's hashes without building any text, and kept like the
  // key. Equal keys give equal hashes.
  std::uint64_t GetKeyHash() const;

  // Whether `a` and `b` have equal keys. Compares positions, code, data and
  // children, and builds key texts only when that finds a difference that
  // the texts might still hide (data holding '\\', '/' or '.'). Hashing and
  // comparing use no recursion, so trees of any depth are safe.
  static bool SameKey(const POSNode& a, const POSNode& b);

  virtual std::string GetData() const;
  virtual void SetData(const std::string& data);

  // The node related to this one in `direction`, restricted to nodes that
  // match `filter` (Match gives 0) when a filter is given. A null handle when
  // there is no such node, when a direction needs a parent or children this
  // node lacks, for the word directions and for unknown values. Never
  // returns this node. The parent relation is the one PrepareTree set up.
  //  eSibling: the last of the parent's other children that matches.
  //  eSiblingLeft / ePreviousSibling, eSiblingRight / eNextSibling: the
  //    parent's child just before / after this one, if it matches.
  //  eFirstSibling, eLastSibling: the parent's first / last child unless it
  //    is this node, if it matches.
  //  eAncestre: the nearest ancestor that matches.
  //  eParent: the parent, if it matches.
  //  eTopParent: the topmost ancestor that matches (the root, unfiltered).
  //  eChild: the last child that matches.
  //  eFirstChild, eLastChild: the first / last child, if it matches.
  //  eDescendant: unfiltered, the last child; filtered, a right-to-left
  //    depth-first search that tests each child before the nodes below it.
  //  ePreviousWord, eNextWord, eFirstWord, eLastWord: never a node.
  virtual RefHandle<POSNode> Navigate(std::uint32_t direction,
                                      const POSNode* filter);

  // Readies the tree for analysis: this node becomes a root unless
  // `keep_parent`; every node of the tree gets `script_environment` (the
  // analysis passes the run context; GetScriptEnvironment gives it back),
  // loses its processed mark, calculation stage, initializers and result
  // predicates, and has its parent link set to its parent. Calculation
  // index and flag stay.
  virtual void PrepareTree(StackBasedContext* script_environment,
                           bool keep_parent);

  // Derives spelling and positions of an inner node from its children,
  // bottom-up (invariant 1). Does nothing on a leaf.
  virtual void UpdateFromChildren();

  // Ordering used by ByNodeOrder: 1 = longer span first, 2 = shorter first.
  virtual void SetSortMode(std::int32_t sort_mode);

  // Name of the transform rule that built the node; empty for tokens and
  // patterns.
  virtual void SetConstructionLine(const std::string& construction_line);
  virtual std::string GetConstructionLine() const;

  // The predicates of this node, from its part-of-speech script, its rule
  // script or the composition of its children; `text`, when not empty, is a
  // construction string passed through the children's word scripts instead.
  // Results are cached in the result predicates until a call with a text or
  // PrepareTree; an outermost calculation with results marks the node
  // processed. While the parent's composition passes this node's k-th
  // initializer around, the answer is that initializer alone. A request made
  // while this node is being calculated starts one stage further and hands
  // its results to that request only; one made while three calculations of
  // this node are running throws a heap-allocated std::runtime_error
  // "Infinite loop detected!" by pointer, leaving the node as it was. Other
  // failures give no results (and a "FAILURE REASON" line when wanted).
  virtual std::vector<RefHandle<CPredicate>> CalculatePredicates(
      const std::string& text);

  // Reads `predicate_string` into a new predicate and keeps it as an
  // initializer unless it is UNSET or equal (IsEqual) to one already kept.
  // The reading error propagates and nothing is added.
  virtual void AddInitializer(const std::string& predicate_string);

  virtual void SetWordIndex(std::int32_t word_index);
  virtual std::int32_t GetWordIndex() const;

  // Stores in every node of the subtree the number of nodes below it.
  virtual void CountNodesUnder();

  // A multi-line description of the node's fields; see the .cc for the
  // exact lines. Every line but the first starts with `indent` tabs
  // (none for indent <= 0) and a further tab; empty strings show as "NULL".
  // The node count is the one last stored by CountNodesUnder.
  std::string Inspect(int indent) const override;

  // The child at `index`; a null handle outside 0 .. children - 1.
  virtual RefHandle<POSNode> GetChild(int index) const;

  // The parent's handle; a null handle for a root.
  virtual RefHandle<POSNode> GetParent() const;

  virtual void SetSpelling(const std::string& spelling);
  virtual void SetStartPosition(std::int32_t start_position);
  virtual void SetEndPosition(std::int32_t end_position);

  // Stores the label (GetLabel) in this node and every node below it.
  virtual void CacheLabels();

  // Sets the parent link to the handle's node (none for a null handle). The
  // handle is taken by value and released on return; the link owns nothing.
  virtual void SetParent(RefHandle<POSNode> parent);

  // State of the predicate calculation; false after construction.
  virtual bool GetCalculationFlag() const;

  // Writes "label: construction line" for every node of the subtree, in
  // pre-order, through Output (console and log).
  virtual void TraceTree() const;

  // True when every node below this one with two or more children has a
  // result predicate. This node itself is not checked; a leaf answers true.
  virtual bool HasPredicatesForBranches() const;

  // Accepts `predicate` as a result of this node, unless it is UNSET, equal
  // to a result already there, or a branch below lacks results. With
  // `propagate` it goes on to the parent while the parent has this one node
  // below it.
  virtual void AddResultPredicate(const RefHandle<CPredicate>& predicate,
                                  bool propagate);

  virtual bool IsLeaf() const;
  virtual void MarkProcessed();
  virtual bool IsProcessed() const;

  // Appends `child` to this node's children, taking one reference through
  // the registry. The child's parent link is left alone (PrepareTree sets
  // it). `child` must be a heap node.
  void AddChild(POSNode* child);
  // The same for a child already held by a handle: no registry look-up.
  void AddChild(const RefHandle<POSNode>& child);
  // Makes room for `count` children.
  void ReserveChildren(std::size_t count) { children_.reserve(count); }

  POSEntry GetPOSEntry() const { return pos_entry_; }

  // The number of nodes below this one, counted afresh; nothing is stored.
  std::int32_t CountDescendants() const;

  // "[" + POS name + "]" for an empty spelling, else
  // "[" + POS name + " & \"" + spelling + "\"]". This is the node
  // description form, so a label parses back into an equivalent pattern.
  // The POS name is "" for an unknown code.
  std::string GetLabel() const;
  // The label stored by the last CacheLabels; empty before.
  const std::string& GetCachedLabel() const { return label_; }

  const std::string& GetSpelling() const { return spelling_; }
  std::int32_t GetStartPosition() const { return start_position_; }
  std::int32_t GetEndPosition() const { return end_position_; }
  std::int32_t GetBridgePosition() const { return bridge_position_; }
  void SetBridgePosition(std::int32_t bridge_position) {
    bridge_position_ = bridge_position;
  }
  std::int32_t GetSortMode() const { return sort_mode_; }
  std::int32_t GetTotalNodesUnder() const { return total_nodes_under_; }
  int GetChildCount() const { return static_cast<int>(children_.size()); }

  const std::vector<RefHandle<CPredicate>>& GetInitializers() const {
    return initializers_;
  }
  const std::vector<RefHandle<CPredicate>>& GetResultPredicates() const {
    return result_predicates_;
  }
  // 0 outside a calculation of this node, else the stage running.
  std::int32_t GetCalculationStage() const { return calculation_stage_; }

  // The script class.
  static const char* ScriptClassName() { return "POSNode"; }
  static const char* ScriptObjectNoun() { return "node"; }
  static void DefineScriptMembers(v8::Isolate* isolate,
                                  v8::Local<v8::FunctionTemplate> tmpl);
  // Label + ", " + construction line, as a script value of the node shows.
  std::string ScriptText(int mode) const override;
  // Label, then ", " + construction line when there is one.
  std::string TraceHeading() const override;

 private:
  // Whether a result equal to `predicate`, whose EqualityHash is `hash`, is
  // there already.
  bool HasResult(const RefHandle<CPredicate>& predicate, std::size_t hash);
  // The calculation state is read and changed by the calculator only.
  friend class NodeCalculator;

  // The key, built now unless the kept one is still valid.
  const std::string& CurrentKey() const;
  // Called before a change of what the key shows.
  void KeyChanging();
  // Whether both have equal positions, codes and data, node by node.
  static bool SameStructure(const POSNode& a, const POSNode& b);
  // Whether the data of a node of the subtree holds '\\', '/' or '.'.
  bool HasSeparatorInData() const;
  // Stores the key hash from the fields and the children's stored hashes.
  void HashFromChildren() const;
  // Index of `node` among the children, or -1.
  int IndexOfChild(const POSNode* node) const;
  // True without a filter, else when Match gives 0.
  static bool Passes(const POSNode& candidate, const POSNode* filter);
  RefHandle<POSNode> FindDescendant(const POSNode* filter);

  // What a parse reads most comes first, in the first two cache lines.
  POSEntry pos_entry_;
  std::int32_t start_position_;
  std::int32_t end_position_;  // inclusive
  std::int32_t bridge_position_;
  std::int32_t word_index_;
  // The key's hash and the hash base raised to the key's length, as of
  // hash_epoch_ (0: never computed).
  mutable std::uint64_t hash_epoch_ = 0;
  mutable std::uint64_t key_hash_ = 0;
  mutable std::uint64_t key_power_ = 1;
  std::string spelling_;           // the words covered
  ChildList children_;             // owned
  POSNode* parent_;                // not owned; null for a root
  std::string construction_line_;  // rule that built the node
  std::string data_;               // free text; part of the key
  std::vector<RefHandle<CPredicate>> initializers_;
  // initializers_[0, indexed_initializers_) by EqualityHash, so that the
  // duplicate check of AddInitializer compares only the predicates that may
  // be equal. Initializers appended elsewhere are indexed at the next check;
  // an initializer changed after it was indexed is found by its old hash.
  std::unordered_multimap<std::size_t, std::size_t> initializer_index_;
  std::size_t indexed_initializers_ = 0;
  std::vector<RefHandle<CPredicate>> result_predicates_;
  // result_predicates_[0, indexed_results_) by EqualityHash, for the
  // duplicate check of AddResultPredicate, in the same way. The calculation
  // empties the list through its state; a list shorter than what was
  // indexed is indexed anew.
  std::unordered_multimap<std::size_t, std::size_t> result_index_;
  std::size_t indexed_results_ = 0;
  std::int32_t total_nodes_under_;  // as of the last CountNodesUnder
  std::int32_t sort_mode_;
  std::int32_t calculation_index_;  // -1 unless a calculation sets it
  bool processed_;
  bool calculation_flag_;
  std::int32_t calculation_stage_;
  std::string label_;                    // filled by CacheLabels
  mutable std::string key_;              // the key, as of key_epoch_
  mutable std::uint64_t key_epoch_ = 0;  // 0: the key was never built
};

// Strict ordering of node handles for sorting a list whose nodes all carry
// the same sort mode. Equal spans (end - start): the node with fewer nodes
// below it first. Different spans, by a's sort mode: 1 puts the longer span
// first, 2 the shorter; spans compare as unsigned 32-bit numbers. Any other
// mode leaves nodes of different spans unordered (false both ways).
bool ByNodeOrder(const RefHandle<POSNode>& a, const RefHandle<POSNode>& b);

// What ByNodeOrder compares of a node, taken once: a sort of many nodes
// compares the keys instead and so counts each node's descendants once.
// ByNodeOrderKey of two keys answers as ByNodeOrder of their nodes.
struct NodeOrderKey {
  std::uint32_t span = 0;
  std::int32_t descendants = 0;
  std::int32_t sort_mode = 0;
};
NodeOrderKey GetNodeOrderKey(const POSNode& node);
bool ByNodeOrderKey(const NodeOrderKey& a, const NodeOrderKey& b);

}  // namespace quenlix

#endif  // QUENLIX_SYNTAX_POS_NODE_H_
