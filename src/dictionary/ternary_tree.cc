// The ternary search tree of IndexStructure: Insert, Contains, the cursor
// walk and GetSpelling. Nodes hold segments of several characters instead of
// single characters.
//
// Invariants of a tree built by Insert (S = maxSegmentLength):
//   1. Node 1 is the root; every other node is the lo, eq or hi child of
//      exactly one node, whose id is its parent field.
//   2. A segment has 1..S characters.
//   3. lo and hi are non-zero only on nodes with a one-character segment.
//   4. Characters are ordered as signed chars. Every character reached
//      through a node's lo child orders before the node's character, every
//      one reached through hi after it.
//   5. A word is stored when the walk consumes it exactly up to the end of a
//      node's segment and that node has an entry.
//
// Every change of a node is followed by a touch with modification, which is
// what makes the trimming of the cache write the node back.
#include <string>

#include "common/exceptions.h"
#include "dictionary/index_structure.h"

namespace quenlix {
namespace {

// Successive lo/hi moves never meet the same character twice in a sound
// tree, so more than this many mean a loop of links in a damaged file.
constexpr int kMaxSideMoves = 256;

bool OrdersBefore(char a, char b) {
  return static_cast<signed char>(a) < static_cast<signed char>(b);
}

}  // namespace

RefHandle<IndexNode> IndexStructure::CreateChild(const IndexNode& parent,
                                                 const std::string& segment) {
  RefHandle<IndexNode> node = CreateNode();
  node->parent_ = parent.id_;
  node->segment_ = segment;
  node->entry_.emplace();
  Touch(*node, true);
  return node;
}

void IndexStructure::AdoptChildren(const IndexNode& node) {
  for (std::uint32_t child : {node.hi_, node.lo_, node.eq_}) {
    if (child == 0) continue;
    RefHandle<IndexNode> adopted = GetNode(child);
    adopted->parent_ = node.id_;
    Touch(*adopted, true);
  }
}

// A new eq-child candidate for `node` with `segment`, the links of `node`
// and its entry (taken from `node`), touched as modified. The caller links
// it in and shortens `node`.
RefHandle<IndexNode> IndexStructure::NewTail(IndexNode& node,
                                             std::string segment) {
  RefHandle<IndexNode> tail = CreateNode();
  tail->parent_ = node.id_;
  tail->segment_ = std::move(segment);
  tail->lo_ = node.lo_;
  tail->eq_ = node.eq_;
  tail->hi_ = node.hi_;
  tail->entry_ = std::move(node.entry_);
  Touch(*tail, true);
  return tail;
}

// Cuts `node` after its first k characters; the rest moves into a new eq
// child that takes over the node's children and entry. Returns the child.
RefHandle<IndexNode> IndexStructure::Split(const RefHandle<IndexNode>& node,
                                           std::size_t k) {
  RefHandle<IndexNode> tail = NewTail(*node, node->segment_.substr(k));
  node->eq_ = tail->id_;
  AdoptChildren(*tail);
  CutToWidth(tail);
  node->segment_.resize(k);
  node->lo_ = node->hi_ = 0;
  node->entry_.reset();
  Touch(*node, true);
  return tail;
}

// Breaks a segment longer than S into a chain of eq children; the last node
// of the chain holds the entry and the children. Each node gets its own
// piece of the segment, so a long word costs its length, not its length
// times the number of pieces.
void IndexStructure::CutToWidth(RefHandle<IndexNode> node) {
  if (node->segment_.size() <= max_segment_length_) return;
  const std::string whole = std::move(node->segment_);
  node->segment_.assign(whole, 0, max_segment_length_);
  for (std::size_t k = max_segment_length_; k < whole.size();
       k += max_segment_length_) {
    RefHandle<IndexNode> tail =
        NewTail(*node, whole.substr(k, max_segment_length_));
    node->hi_ = 0;
    node->eq_ = tail->id_;
    node->lo_ = 0;
    node->entry_.reset();
    Touch(*node, true);
    AdoptChildren(*tail);
    node = tail;
  }
}

DictionaryEntry& IndexStructure::Insert(const std::string& word) {
  if (word.empty()) throw AlgorithmErrorException(word);
  ++link_generation_;
  TrimCache();
  if (node_count_ == 0) {
    RefHandle<IndexNode> root = CreateNode();
    root->segment_ = word;
    root->entry_.emplace();
    Touch(*root, true);
    CutToWidth(root);
  }

  RefHandle<IndexNode> cur = GetNode(1);
  std::size_t p = 0;
  for (;;) {
    Touch(*cur, false);
    std::size_t i = 0;
    for (;;) {
      const std::size_t length = cur->segment_.size();
      const char segment_char = cur->segment_[i];
      if (word[p] == segment_char) {
        ++p;
        const bool segment_end = i + 1 == length;
        if (p == word.size()) {
          if (!segment_end) {
            // The word ends inside the segment: it becomes a node of its own.
            Split(cur, i + 1);
            cur->entry_.emplace();
            CutToWidth(cur);
          }
          Touch(*cur, true);
          if (!cur->entry_) cur->entry_.emplace();
          return *cur->entry_;
        }
        if (!segment_end) {
          ++i;
          continue;
        }
        if (cur->eq_ == 0) {
          RefHandle<IndexNode> added = CreateChild(*cur, word.substr(p));
          cur->eq_ = added->id_;
          CutToWidth(added);
          Touch(*cur, true);
        }
        cur = GetNode(cur->eq_);
        break;
      }
      if (length == 1) {
        const bool before = OrdersBefore(word[p], segment_char);
        std::uint32_t& child = before ? cur->lo_ : cur->hi_;
        if (child == 0) {
          RefHandle<IndexNode> added = CreateChild(*cur, word.substr(p));
          child = added->id_;
          CutToWidth(added);
          Touch(*cur, true);
        }
        cur = GetNode(child);
        break;
      }
      if (i > 0) {
        // Differs inside the segment: go on with the tail, which starts with
        // the differing character.
        cur = Split(cur, i);
      } else {
        // Differs at the first of several characters: keep one character
        // here so that the next pass can branch to lo or hi.
        Split(cur, 1);
      }
      break;
    }
  }
}

bool IndexStructure::Contains(const std::string& word) {
  if (node_count_ == 0 || word.empty()) return false;
  RefHandle<IndexNode> node = GetNode(1);
  std::size_t p = 0;
  std::size_t i = 0;
  int side_moves = 0;
  for (;;) {
    const std::string& segment = node->segment_;
    if (word[p] == segment[i]) {
      ++p;
      const bool segment_end = i + 1 == segment.size();
      if (p == word.size()) return segment_end && node->entry_.has_value();
      if (!segment_end) {
        ++i;
        continue;
      }
      if (node->eq_ == 0) return false;
      node = GetNode(node->eq_);
      i = 0;
      side_moves = 0;
      continue;
    }
    if (segment.size() != 1) return false;
    const std::uint32_t child =
        OrdersBefore(word[p], segment[0]) ? node->lo_ : node->hi_;
    if (child == 0) return false;
    if (++side_moves > kMaxSideMoves) throw BadNodeIdErrorException();
    node = GetNode(child);
    i = 0;
  }
}

RefHandle<IndexCursor> IndexStructure::Step(
    const RefHandle<IndexCursor>& cursor, char ch) {
  return Step(*cursor, ch) ? cursor : RefHandle<IndexCursor>();
}

bool IndexStructure::Step(IndexCursor& c, char ch) {
  c.last_.reset();
  if (!c.node_) return false;
  // The side moves go through raw pointers: walking never trims the cache,
  // so every node passed stays cached; the cursor takes a handle only to
  // the node it stops at.
  IndexNode* node = c.node_.get();
  int side_moves = 0;
  for (;;) {
    const std::string& segment = node->segment_;
    if (ch == segment[c.position_]) {
      if (node != c.node_.get()) c.node_ = *cache_.Find(node->id_);
      c.last_ = c.node_;
      if (++c.position_ == static_cast<int>(segment.size())) {
        c.position_ = 0;
        const std::uint32_t eq = node->eq_;
        if (eq == 0) {
          c.node_.reset();
        } else {
          c.node_ = GetNode(eq);
        }
      }
      return true;
    }
    IndexNode* child = SideChild(*node, OrdersBefore(ch, segment[0]));
    if (child == nullptr) {
      if (node != c.node_.get()) c.node_ = *cache_.Find(node->id_);
      return false;
    }
    if (++side_moves > kMaxSideMoves) throw BadNodeIdErrorException();
    c.position_ = 0;
    node = child;
  }
}

IndexNode* IndexStructure::SideChild(IndexNode& node, bool lo) {
  if (node.walk_links_ != link_generation_) {
    node.lo_node_ = node.hi_node_ = nullptr;
    node.walk_links_ = link_generation_;
  }
  IndexNode*& remembered = lo ? node.lo_node_ : node.hi_node_;
  const std::uint32_t id = lo ? node.lo_ : node.hi_;
  if (remembered == nullptr && id != 0) {
    RefHandle<IndexNode>* cached = cache_.Find(id);
    remembered = cached != nullptr ? cached->get() : GetNode(id).get();
  }
  return remembered;
}

void IndexStructure::Reset(IndexCursor& cursor) {
  cursor.node_.reset();
  cursor.last_.reset();
  cursor.position_ = 0;
}

std::string IndexStructure::GetSpelling(const IndexNode& node) {
  std::string spelling = node.segment_;
  std::uint32_t id = node.id_;
  std::uint32_t parent_id = node.parent_;
  // A path from the root visits each node once.
  for (std::uint32_t steps = 0; parent_id != 0; ++steps) {
    if (steps >= node_count_) throw BadNodeIdErrorException();
    RefHandle<IndexNode> parent = GetNode(parent_id);
    if (parent->eq_ == id) spelling.insert(0, parent->segment_);
    id = parent_id;
    parent_id = parent->parent_;
  }
  return spelling;
}

}  // namespace quenlix
