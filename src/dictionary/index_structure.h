// The dictionary store: a ternary search tree of upper-case words whose nodes
// live in fixed-size records of a binary file, the index structure file.
//
// IndexStructure owns one open working file and a cache of loaded nodes. It is
// either opened over a saved dictionary (then only searched) or created over
// a temporary working file, filled with Insert and copied out with SaveAs.
// The tree operations (Insert, Contains, the cursor walk, GetSpelling) are
// members too; they reach nodes only through GetNode and CreateNode.
//
// Failures are exceptions:
//   FileErrorException       a file cannot be opened, or an existing file is
//                            not an index file (bad header, or a size other
//                            than its header implies);
//   BadNodeIdErrorException  a node id outside 1..nodeCount, or a damaged
//                            record (wrong id field, segment length outside
//                            1..maxSegmentLength, record cut short, a loop of
//                            links);
//   std::ios_base::failure   a read or write of a file failed;
//   AlgorithmErrorException  Insert of the empty word;
//   std::runtime_error       SaveAs onto the working file;
//   std::exception*          (thrown by pointer, allocated with new) an entry
//                            value too wide for its 3-character field, when
//                            the node is written.
//
// Single-threaded: an index and its nodes are used by one thread only.
#ifndef QUENLIX_DICTIONARY_INDEX_STRUCTURE_H_
#define QUENLIX_DICTIONARY_INDEX_STRUCTURE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ref_handle.h"
#include "dictionary/node_cache.h"

namespace quenlix {

// Entry values are stored as 3-character decimal numbers, so they must lie in
// -99..999. DO NOT CHANGE: the record layout depends on it.
constexpr int kMAXPOSVALUECHARS = 3;
constexpr std::int32_t kMinEntryValue = -99;
constexpr std::int32_t kMaxEntryValue = 999;
// How many part-of-speech names, and how many data strings, a dictionary
// can store: their indices are entry values from 0.
constexpr std::int32_t kStorableIndices = kMaxEntryValue + 1;

// The parts of speech of one word: five slots, each a part-of-speech index
// (the registry code of POSEntry) and a datum index (a position in the
// engine's data strings, -1 for none). A slot whose posIndex is -1 is free;
// used slots come first.
struct DictionaryEntry {
  static constexpr int kSlotCount = 5;

  // All ten values -1: every slot free.
  DictionaryEntry();

  bool operator==(const DictionaryEntry& other) const;
  bool operator!=(const DictionaryEntry& other) const {
    return !(*this == other);
  }

  std::int32_t posIndex[kSlotCount];
  std::int32_t dataIndex[kSlotCount];
};

class IndexStructure;

// One node of the tree: a segment of 1..maxSegmentLength characters of the
// stored words and the ids of its neighbours (0 for none). Nodes belong to
// the index that made them; they are held through RefHandle<IndexNode> and
// must not be used after their index is destroyed.
class IndexNode {
 public:
  IndexNode(const IndexNode&) = delete;
  IndexNode& operator=(const IndexNode&) = delete;

  // 1-based id; 1 is the root.
  std::uint32_t GetId() const { return id_; }
  const std::string& GetSegment() const { return segment_; }
  // The node whose lo, eq or hi child this is; 0 for the root.
  std::uint32_t GetParent() const { return parent_; }
  // Continues the words once the whole segment matched.
  std::uint32_t GetEq() const { return eq_; }
  // Characters ordered before / after the segment's (only) character.
  std::uint32_t GetLo() const { return lo_; }
  std::uint32_t GetHi() const { return hi_; }
  // The entry of the word that ends with this segment's last character, or
  // null when no stored word ends here.
  const DictionaryEntry* GetEntry() const {
    return entry_ ? &*entry_ : nullptr;
  }
  // Index clock value at the last touch; 0 for a node just read.
  std::uint32_t GetStamp() const { return stamp_; }
  // Whether the node differs from its record in the working file.
  bool IsModified() const { return modified_; }

 private:
  friend class IndexStructure;
  friend class RefHandle<IndexNode>;
  IndexNode() = default;
  ~IndexNode() = default;

  std::uint32_t id_ = 0;
  std::uint32_t stamp_ = 0;
  std::uint32_t parent_ = 0;
  std::uint32_t eq_ = 0;
  std::uint32_t lo_ = 0;
  std::uint32_t hi_ = 0;
  std::string segment_;
  std::optional<DictionaryEntry> entry_;
  bool modified_ = false;
  // Walks remember where the lo, hi and eq children are in memory. The
  // pointers hold while walk_links_ equals the index's link generation.
  std::uint64_t walk_links_ = 0;
  IndexNode* lo_node_ = nullptr;
  IndexNode* hi_node_ = nullptr;
};

// The state of one step-by-step walk through the tree (IndexStructure::Step).
// After a successful step the characters given since the start form a stored
// word exactly when GetPosition() is 0 and GetLastNode() has an entry; that
// entry is the word's.
class IndexCursor {
 public:
  // A walk that starts at `start` (normally IndexStructure::GetRoot()).
  explicit IndexCursor(RefHandle<IndexNode> start) : node_(std::move(start)) {}

  // The node the next character is compared with; null once the walk has
  // left the tree below a segment without continuation.
  const RefHandle<IndexNode>& GetNode() const { return node_; }
  // The node in which the last character matched; null before the first
  // step, after a failed step and after Reset.
  const RefHandle<IndexNode>& GetLastNode() const { return last_; }
  // Index in GetNode()'s segment of the next character to compare.
  int GetPosition() const { return position_; }

 private:
  friend class IndexStructure;
  RefHandle<IndexNode> node_;
  RefHandle<IndexNode> last_;
  int position_ = 0;
};

class IndexStructure {
 public:
  static constexpr std::uint32_t kDefaultCacheCapacity = 2000;

  // Creates an empty index over a new temporary working file
  // "IndexStructure_<n>.tmp" in the working directory, where n tells live
  // indexes of the process apart. The file is removed from the directory as
  // soon as it is open, so nothing is left behind however the process
  // ends; from then on the records are kept in memory rather than in the
  // file (where the name cannot be removed, the file is used and removed on
  // close). Throws FileErrorException if the
  // file cannot be created.
  IndexStructure();

  // Opens a saved index file for reading only. Throws FileErrorException if
  // it cannot be opened or is not an index file (header values out of range,
  // or a size other than the header implies), and BadNodeIdErrorException
  // if it holds no node or node 1 is damaged. An opened index is meant to be
  // searched; Insert on it fails once it needs to write.
  IndexStructure(const std::string& file_name, std::uint32_t cache_capacity);

  IndexStructure(const IndexStructure&) = delete;
  IndexStructure& operator=(const IndexStructure&) = delete;

  // Closes the working file, removes it if it is temporary and still in the
  // directory, and releases the cached nodes.
  ~IndexStructure();

  // --- Node store ---

  // The node `id`, from the cache or read from its record (and then cached).
  // Reading does not touch the node. Only Insert trims the cache, so an
  // index that is only read keeps every node it has read. Throws
  // BadNodeIdErrorException for an id outside 1..GetNodeCount() or a
  // damaged record.
  RefHandle<IndexNode> GetNode(std::uint32_t id);

  // Reads every record and throws BadNodeIdErrorException at the first
  // damaged one, so that an opened file is trusted only whole: a record must
  // carry its own id, a segment length in 1..GetMaxSegmentLength(), links
  // of at most GetNodeCount() and the marker 'Y' or 'N'; an entry text must
  // hold ten numbers as they are written ("_"-padded, an optional "-",
  // digits), every part-of-speech index in -1..pos_count - 1 and every
  // datum index in -1..data_count - 1. Nothing is cached.
  void CheckRecords(std::int32_t pos_count, std::int32_t data_count);

  // Writes a complete copy of the tree (the cached nodes as they are now,
  // the others from the working file) into `file_name`, created or
  // truncated. Nodes not in the cache are copied without being cached, so a
  // save needs no more memory than the cache. Modified marks stay as they
  // are: the working file is not written. Throws std::runtime_error ("Can't
  // save as the same file that is already opened") before writing anything
  // when `file_name` names the working file, FileErrorException when it
  // cannot be opened. A failed save may leave a partial file, which opening
  // rejects by its size.
  void SaveAs(const std::string& file_name);

  // Size in bytes of a saved copy: 12 + nodeCount x GetRecordSize().
  std::uint64_t GetExpectedFileSize() const;

  std::uint32_t GetNodeCount() const { return node_count_; }
  std::uint32_t GetMaxSegmentLength() const { return max_segment_length_; }
  std::uint32_t GetRecordSize() const;
  const std::string& GetFileName() const { return file_name_; }

  // Insert trims the cache when it holds more than this many nodes.
  void SetCacheCapacity(std::uint32_t capacity) { cache_capacity_ = capacity; }
  std::size_t GetCachedNodeCount() const { return cache_.size(); }

  // --- Ternary search tree ---

  // Stores `word` (bytes compared as signed chars) and returns its entry: the
  // existing one if the word was stored already, else a fresh one with every
  // slot free. Changes made through the reference are written with the node;
  // the reference is valid until the next Insert (which may drop the node
  // from the cache) or until the index is destroyed. Throws
  // AlgorithmErrorException for the empty word, changing nothing. Callers
  // must not hold node handles across an Insert.
  DictionaryEntry& Insert(const std::string& word);

  // Whether `word` is stored. Touches nothing; may load nodes into the cache.
  bool Contains(const std::string& word);

  // Node 1. Throws BadNodeIdErrorException for an empty tree.
  RefHandle<IndexNode> GetRoot() { return GetNode(1); }

  // Advances the walk by one character. Returns `cursor` when `ch` can follow
  // the characters given so far, a null handle when it cannot (the cursor's
  // last node is then null; Reset it before dropping the walk). Touches
  // nothing; may load nodes into the cache.
  RefHandle<IndexCursor> Step(const RefHandle<IndexCursor>& cursor, char ch);
  // The same step on a cursor held by value: true on success.
  bool Step(IndexCursor& cursor, char ch);

  // Ends the walk: node and last node null, position 0.
  void Reset(IndexCursor& cursor);

  RefHandle<IndexNode> GetLastNode(const IndexCursor& cursor) const {
    return cursor.last_;
  }

  // The characters on the path from the root that ends with `node`'s
  // segment: for a node that holds an entry, the word it belongs to.
  std::string GetSpelling(const IndexNode& node);

 private:
  class File;

  // The longest segment of a new index.
  static constexpr std::uint32_t kStoredSegmentLength = 6;

  // What a record of a new index holds, kept in memory: the links, the
  // segment and the entry values (part of speech and datum alternately;
  // they lie in -99..999, like the record's 3-character fields).
  struct StoredNode {
    std::uint32_t parent, lo, eq, hi;
    std::int16_t values[2 * DictionaryEntry::kSlotCount];
    std::uint8_t length;  // of the segment; 0 for no record
    bool has_entry;
    char segment[kStoredSegmentLength];
  };
  static constexpr std::size_t kStoredBlockNodes = 16384;

  RefHandle<IndexNode> CreateNode();
  void Touch(IndexNode& node, bool modify);
  void TrimCache();
  // The cached lo or hi child of `node` for a walk; the node stays cached.
  IndexNode* SideChild(IndexNode& node, bool lo);
  void WriteHeader(File& target);
  // Encodes `node`'s record into `record` (GetRecordSize() bytes).
  void EncodeRecord(const IndexNode& node, char* record) const;
  // Decodes record `id` from `record` (GetRecordSize() bytes) into `node`.
  void DecodeRecord(std::uint32_t id, const char* record,
                    IndexNode& node) const;
  std::uint64_t RecordOffset(std::uint32_t id) const;
  // Keeps `node`'s fields as its record (in_memory_ only). Throws as
  // EncodeRecord does for an entry value too wide for its field.
  void Store(const IndexNode& node);
  // Fills `node` from the kept record `id`; false if none was kept.
  bool Unstore(std::uint32_t id, IndexNode& node) const;

  // Tree helpers (ternary_tree.cc).
  RefHandle<IndexNode> CreateChild(const IndexNode& parent,
                                   const std::string& segment);
  RefHandle<IndexNode> NewTail(IndexNode& node, std::string segment);
  RefHandle<IndexNode> Split(const RefHandle<IndexNode>& node, std::size_t k);
  void CutToWidth(RefHandle<IndexNode> node);
  void AdoptChildren(const IndexNode& node);

  std::string file_name_;
  bool remove_on_close_ = false;
  std::uint32_t max_segment_length_ = 6;
  std::uint32_t entry_width_ = 30;
  std::uint32_t cache_capacity_ = kDefaultCacheCapacity;
  std::unique_ptr<File> file_;
  std::uint32_t node_count_ = 0;
  std::uint32_t clock_ = 0;
  NodeCache<IndexNode> cache_;
  std::uint32_t first_record_offset_ = 12;
  // Sum of the stamps of the cached nodes.
  std::uint64_t stamp_sum_ = 0;
  // Moves at every insertion, which may change links or drop cached nodes,
  // and so retires the child pointers that walks remembered.
  std::uint64_t link_generation_ = 1;
  // With in_memory_, the nodes written back, by id, in blocks of
  // kStoredBlockNodes; a stored node of length 0 was never written.
  bool in_memory_ = false;
  std::vector<std::unique_ptr<StoredNode[]>> stored_;
  // Scratch of TrimCache, kept between trims: the ids to drop and the run of
  // records to write back.
  std::vector<std::uint32_t> trim_ids_;
  std::vector<char> trim_run_;
};

}  // namespace quenlix

#endif  // QUENLIX_DICTIONARY_INDEX_STRUCTURE_H_
