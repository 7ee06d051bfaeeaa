// The node store of IndexStructure: the working file, its record format, the
// node cache and saving. The tree operations are in ternary_tree.cc.
//
// File format (all integers 32-bit unsigned little-endian). DO NOT CHANGE:
// saved dictionaries are read back with exactly this layout.
//
//   header, 12 bytes:  maxSegmentLength S, entryWidth E (always 30),
//                      nodeCount
//   record i (1-based) at 12 + (i - 1) x R, R = 25 + S + E:
//     0       id
//     4       segment length L, 1..S
//     8       the L segment bytes, then S - L spaces
//     8 + S   parent, lo, eq, hi (in this order)
//     24 + S  entry marker 'Y' (entry follows) or 'N'
//     25 + S  entry text, or E spaces
//
// The entry text holds the five slots in order, each as its posIndex and
// its dataIndex written as 3-character decimal numbers padded on the left
// with '_' ('__7', '_-1', '999').
//
// Files are accessed with one positioned read or write per record (or per
// run of consecutive records), never byte by byte. The records of a new
// index, whose working file no one else can open once it is unlinked, are
// kept in memory instead, as the node fields they encode (StoredNode), and
// encoded only when the index is saved.
#include "dictionary/index_structure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ios>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "common/exceptions.h"

namespace quenlix {
namespace {

constexpr std::uint32_t kHeaderSize = 12;
// Width of the entry text: five slots of two kMAXPOSVALUECHARS numbers.
constexpr std::uint32_t kEntryTextLength =
    DictionaryEntry::kSlotCount * 2 * kMAXPOSVALUECHARS;
// The largest segment length a record may declare in its header.
constexpr std::uint32_t kMaxSegmentLengthLimit = 30;
constexpr std::uint32_t kMaxRecordSize =
    25 + kMaxSegmentLengthLimit + kEntryTextLength;
constexpr std::uint32_t kNewMaxSegmentLength = 6;
// Records copied per read and write when saving.
constexpr std::uint32_t kSaveBlockRecords = 1024;

void PutU32(char* at, std::uint32_t value) {
  at[0] = static_cast<char>(value & 0xFF);
  at[1] = static_cast<char>((value >> 8) & 0xFF);
  at[2] = static_cast<char>((value >> 16) & 0xFF);
  at[3] = static_cast<char>((value >> 24) & 0xFF);
}

std::uint32_t GetU32(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return static_cast<std::uint32_t>(b[0]) |
         static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 |
         static_cast<std::uint32_t>(b[3]) << 24;
}

// Writes `value` as kMAXPOSVALUECHARS characters padded with '_'. A value
// that needs more is thrown as a heap-allocated exception, as the callers of
// the dictionary build expect.
// Throws, as PutEntryValue does, for a value wider than its field.
void CheckEntryValue(std::int32_t value) {
  if (value >= kMinEntryValue && value <= kMaxEntryValue) return;
  throw new std::runtime_error("Cannot normalize to stream as \"" +
                               std::to_string(value) +
                               "\" is bigger than kMAXPOSVALUECHARS "
                               "characters");
}

void PutEntryValue(char* at, std::int32_t value) {
  CheckEntryValue(value);
  const std::string text = std::to_string(value);
  const std::size_t pad = kMAXPOSVALUECHARS - text.size();
  std::memset(at, '_', pad);
  std::memcpy(at + pad, text.data(), text.size());
}

// Reads a kMAXPOSVALUECHARS group: every '_' dropped, then an optional sign
// and the digits up to the first other character; 0 without digits.
std::int32_t GetEntryValue(const char* at) {
  char text[kMAXPOSVALUECHARS];
  int n = 0;
  for (int k = 0; k < kMAXPOSVALUECHARS; ++k) {
    if (at[k] != '_') text[n++] = at[k];
  }
  int i = 0;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int32_t value = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// Reads a kMAXPOSVALUECHARS group as it is written: '_' padding, an
// optional '-', at least one digit. False for anything else.
bool ReadWrittenValue(const char* at, std::int32_t* value) {
  int k = 0;
  while (k < kMAXPOSVALUECHARS && at[k] == '_') ++k;
  const bool negative = k < kMAXPOSVALUECHARS && at[k] == '-';
  if (negative) ++k;
  if (k == kMAXPOSVALUECHARS) return false;
  std::int32_t v = 0;
  for (; k < kMAXPOSVALUECHARS; ++k) {
    const unsigned digit = static_cast<unsigned char>(at[k]) - '0';
    if (digit > 9) return false;
    v = v * 10 + static_cast<std::int32_t>(digit);
  }
  *value = negative ? -v : v;
  return true;
}

// Records checked per read by CheckRecords.
constexpr std::uint32_t kCheckBlockRecords = 4096;

[[noreturn]] void ThrowStreamError(const char* what, const std::string& name) {
  throw std::ios_base::failure(std::string(what) + " " + name,
                               std::error_code(errno, std::generic_category()));
}

}  // namespace

// A file accessed by positioned reads and writes. Every failure of the
// system calls is thrown as std::ios_base::failure.
class IndexStructure::File {
 public:
  // Opens `name` with `flags`; null when it cannot be opened.
  static std::unique_ptr<File> Open(const std::string& name, int flags) {
    const int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::unique_ptr<File> file(new File(name, fd));
    struct stat st;
    if (::fstat(fd, &st) != 0) ThrowStreamError("Cannot stat", name);
    file->size_ = static_cast<std::uint64_t>(st.st_size);
    file->device_ = st.st_dev;
    file->inode_ = st.st_ino;
    return file;
  }

  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Closes the file, reporting a failure of the last writes.
  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) ThrowStreamError("Cannot close", name_);
  }

  std::uint64_t Size() const { return size_; }
  bool IsSameFile(const struct stat& st) const {
    return st.st_dev == device_ && st.st_ino == inode_;
  }

  // Reads up to `length` bytes at `offset`; fewer only at the end of the
  // file.
  std::size_t ReadAt(std::uint64_t offset, char* data, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
      const ssize_t n = ::pread(fd_, data + done, length - done,
                                static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowStreamError("Cannot read", name_);
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  // Writes `length` bytes at `offset`. A gap between the end of the file
  // and `offset` is filled with spaces first.
  void WriteAt(std::uint64_t offset, const char* data, std::size_t length) {
    if (offset > size_) {
      static const std::string kSpaces(4096, ' ');
      while (size_ < offset) {
        const std::size_t piece = static_cast<std::size_t>(
            std::min<std::uint64_t>(kSpaces.size(), offset - size_));
        WriteFully(size_, kSpaces.data(), piece);
        size_ += piece;
      }
    }
    WriteFully(offset, data, length);
    if (offset + length > size_) size_ = offset + length;
  }

 private:
  File(const std::string& name, int fd) : name_(name), fd_(fd) {}

  void WriteFully(std::uint64_t offset, const char* data, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
      const ssize_t n = ::pwrite(fd_, data + done, length - done,
                                 static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowStreamError("Cannot write", name_);
      }
      done += static_cast<std::size_t>(n);
    }
  }

  std::string name_;
  int fd_;
  std::uint64_t size_ = 0;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

DictionaryEntry::DictionaryEntry() {
  for (int i = 0; i < kSlotCount; ++i) posIndex[i] = dataIndex[i] = -1;
}

bool DictionaryEntry::operator==(const DictionaryEntry& other) const {
  for (int i = 0; i < kSlotCount; ++i) {
    if (posIndex[i] != other.posIndex[i] || dataIndex[i] != other.dataIndex[i])
      return false;
  }
  return true;
}

IndexStructure::IndexStructure()
    : remove_on_close_(true),
      max_segment_length_(kNewMaxSegmentLength),
      entry_width_(kEntryTextLength) {
  file_name_ = "IndexStructure_" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".tmp";
  file_ = File::Open(file_name_, O_RDWR | O_CREAT | O_TRUNC);
  if (!file_) file_ = File::Open(file_name_, O_WRONLY | O_CREAT | O_TRUNC);
  if (!file_) throw FileErrorException();
  // The open file stays usable; removing its name now means no run leaves
  // it behind, however the process ends.
  if (std::remove(file_name_.c_str()) == 0) {
    remove_on_close_ = false;
    // Nothing else can reach the file now, so its records are kept in
    // memory: a node read back after a trim costs a copy, not a system
    // call.
    in_memory_ = true;
  }
  WriteHeader(*file_);
}

IndexStructure::IndexStructure(const std::string& file_name,
                               std::uint32_t cache_capacity)
    : file_name_(file_name), cache_capacity_(cache_capacity) {
  file_ = File::Open(file_name_, O_RDONLY);
  if (!file_) throw FileErrorException();
  char header[kHeaderSize];
  if (file_->ReadAt(0, header, kHeaderSize) != kHeaderSize) {
    throw FileErrorException();
  }
  max_segment_length_ = GetU32(header);
  entry_width_ = GetU32(header + 4);
  node_count_ = GetU32(header + 8);
  if (max_segment_length_ < 1 || max_segment_length_ > kMaxSegmentLengthLimit ||
      entry_width_ != kEntryTextLength ||
      file_->Size() != GetExpectedFileSize()) {
    throw FileErrorException();
  }
  first_record_offset_ = kHeaderSize;
  GetNode(1);  // rejects a file without nodes now, not at the first lookup
}

IndexStructure::~IndexStructure() {
  file_.reset();
  if (remove_on_close_ && !file_name_.empty()) {
    std::remove(file_name_.c_str());
  }
  cache_.clear();
}

std::uint32_t IndexStructure::GetRecordSize() const {
  return 25 + max_segment_length_ + entry_width_;
}

std::uint64_t IndexStructure::GetExpectedFileSize() const {
  return first_record_offset_ +
         static_cast<std::uint64_t>(node_count_) * GetRecordSize();
}

std::uint64_t IndexStructure::RecordOffset(std::uint32_t id) const {
  return first_record_offset_ +
         static_cast<std::uint64_t>(id - 1) * GetRecordSize();
}

RefHandle<IndexNode> IndexStructure::GetNode(std::uint32_t id) {
  if (RefHandle<IndexNode>* cached = cache_.Find(id)) return *cached;
  if (id == 0 || id > node_count_) throw BadNodeIdErrorException();
  if (in_memory_) {
    RefHandle<IndexNode> node(new IndexNode());
    if (!Unstore(id, *node)) throw BadNodeIdErrorException();  // never written
    cache_.Insert(id, node);
    return node;
  }
  char record[kMaxRecordSize];
  const std::uint32_t size = GetRecordSize();
  if (file_->ReadAt(RecordOffset(id), record, size) != size) {
    throw BadNodeIdErrorException();  // the record is cut short
  }
  RefHandle<IndexNode> node(new IndexNode());
  DecodeRecord(id, record, *node);
  cache_.Insert(id, node);
  return node;
}

void IndexStructure::CheckRecords(std::int32_t pos_count,
                                  std::int32_t data_count) {
  const std::uint32_t size = GetRecordSize();
  const std::uint32_t s = max_segment_length_;
  std::vector<char> block(static_cast<std::size_t>(size) * kCheckBlockRecords);
  for (std::uint32_t first = 1; first <= node_count_;
       first += kCheckBlockRecords) {
    const std::uint32_t count =
        std::min(kCheckBlockRecords, node_count_ - first + 1);
    const std::size_t bytes = static_cast<std::size_t>(count) * size;
    if (file_->ReadAt(RecordOffset(first), block.data(), bytes) != bytes) {
      throw BadNodeIdErrorException();
    }
    for (std::uint32_t r = 0; r < count; ++r) {
      const char* record = block.data() + static_cast<std::size_t>(r) * size;
      const std::uint32_t length = GetU32(record + 4);
      if (GetU32(record) != first + r || length < 1 || length > s ||
          GetU32(record + 8 + s) > node_count_ ||
          GetU32(record + 12 + s) > node_count_ ||
          GetU32(record + 16 + s) > node_count_ ||
          GetU32(record + 20 + s) > node_count_) {
        throw BadNodeIdErrorException();
      }
      const char marker = record[24 + s];
      if (marker == 'N') continue;
      if (marker != 'Y') throw BadNodeIdErrorException();
      const char* text = record + 25 + s;
      for (int i = 0; i < 2 * DictionaryEntry::kSlotCount; ++i) {
        const char* group = text + i * kMAXPOSVALUECHARS;
        // Most groups are free slots: -1 is valid in both fields.
        if (group[0] == '_' && group[1] == '-' && group[2] == '1') continue;
        std::int32_t value;
        if (!ReadWrittenValue(group, &value) || value < -1 ||
            value >= (i % 2 == 0 ? pos_count : data_count)) {
          throw BadNodeIdErrorException();
        }
      }
    }
  }
}

RefHandle<IndexNode> IndexStructure::CreateNode() {
  RefHandle<IndexNode> node(new IndexNode());
  node->id_ = ++node_count_;
  cache_.Insert(node->id_, node);
  return node;
}

void IndexStructure::Touch(IndexNode& node, bool modify) {
  stamp_sum_ -= node.stamp_;
  node.stamp_ = ++clock_;
  stamp_sum_ += node.stamp_;
  if (modify) node.modified_ = true;
}

void IndexStructure::TrimCache() {
  if (cache_.size() <= cache_capacity_) return;
  if (!in_memory_) WriteHeader(*file_);
  const std::uint64_t average = stamp_sum_ / cache_.size();
  const std::uint64_t threshold = average + average / 3;

  // Dropped modified nodes are written back in runs of consecutive ids, one
  // write per run.
  const std::uint32_t size = GetRecordSize();
  std::vector<char>& run = trim_run_;
  run.clear();
  std::uint32_t run_first = 0;
  std::uint32_t run_next = 0;
  auto flush = [&]() {
    if (!run.empty())
      file_->WriteAt(RecordOffset(run_first), run.data(), run.size());
    run.clear();
  };

  std::uint64_t kept_sum = 0;
  std::vector<std::uint32_t>& dropped = trim_ids_;
  dropped.clear();
  cache_.ForEach([&](std::uint32_t id, const RefHandle<IndexNode>& node) {
    if (node->stamp_ >= threshold) {
      kept_sum += node->stamp_;
    } else {
      dropped.push_back(id);
    }
  });
  // In id order, runs of consecutive records save write calls on a file; in
  // memory the order makes no difference.
  if (!in_memory_) std::sort(dropped.begin(), dropped.end());
  for (std::uint32_t id : dropped) {
    RefHandle<IndexNode> held = *cache_.Find(id);
    IndexNode& node = *held;
    if (node.modified_ && in_memory_) {
      Store(node);
      node.modified_ = false;
    } else if (node.modified_) {
      if (run.empty() || node.id_ != run_next ||
          run.size() >= kSaveBlockRecords * size) {
        flush();
        run_first = node.id_;
      }
      run.resize(run.size() + size);
      EncodeRecord(node, run.data() + run.size() - size);
      run_next = node.id_ + 1;
      node.modified_ = false;
    }
    cache_.Erase(id);
  }
  flush();
  stamp_sum_ = kept_sum;
}

void IndexStructure::SaveAs(const std::string& file_name) {
  struct stat st;
  if (file_name == file_name_ ||
      (::stat(file_name.c_str(), &st) == 0 && file_->IsSameFile(st))) {
    throw std::runtime_error(
        "Can't save as the same file that is already opened");
  }
  std::unique_ptr<File> target =
      File::Open(file_name, O_RDWR | O_CREAT | O_TRUNC);
  if (!target) target = File::Open(file_name, O_WRONLY | O_CREAT | O_TRUNC);
  if (!target) throw FileErrorException();
  WriteHeader(*target);

  // Block by block: the cached nodes are encoded as they are, the others
  // are checked and copied from one read of the working file.
  const std::uint32_t size = GetRecordSize();
  std::vector<char> in(static_cast<std::size_t>(kSaveBlockRecords) * size);
  std::vector<char> out(in.size());
  const std::vector<std::uint32_t> cached_ids = cache_.Ids();
  auto cached = cached_ids.begin();
  for (std::uint32_t first = 1; first <= node_count_;
       first += kSaveBlockRecords) {
    const std::uint32_t count =
        std::min<std::uint32_t>(kSaveBlockRecords, node_count_ - first + 1);
    const std::size_t available =
        in_memory_ ? 0
                   : file_->ReadAt(RecordOffset(first), in.data(),
                                   static_cast<std::size_t>(count) * size);
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint32_t id = first + k;
      char* record = out.data() + static_cast<std::size_t>(k) * size;
      while (cached != cached_ids.end() && *cached < id) ++cached;
      if (cached != cached_ids.end() && *cached == id) {
        EncodeRecord(**cache_.Find(id), record);
        continue;
      }
      if (in_memory_) {
        IndexNode kept;
        if (!Unstore(id, kept)) throw BadNodeIdErrorException();
        EncodeRecord(kept, record);
        continue;
      }
      const char* stored = in.data() + static_cast<std::size_t>(k) * size;
      if (static_cast<std::size_t>(k + 1) * size > available) {
        throw BadNodeIdErrorException();
      }
      IndexNode check;
      DecodeRecord(id, stored, check);
      std::memcpy(record, stored, size);
    }
    target->WriteAt(RecordOffset(first), out.data(),
                    static_cast<std::size_t>(count) * size);
  }
  target->Close();
}

void IndexStructure::WriteHeader(File& target) {
  char header[kHeaderSize];
  PutU32(header, max_segment_length_);
  PutU32(header + 4, entry_width_);
  PutU32(header + 8, node_count_);
  target.WriteAt(0, header, kHeaderSize);
}

void IndexStructure::Store(const IndexNode& node) {
  static_assert(kStoredSegmentLength == kNewMaxSegmentLength,
                "a stored node holds the segment of a new index");
  if (node.entry_) {
    for (int i = 0; i < DictionaryEntry::kSlotCount; ++i) {
      CheckEntryValue(node.entry_->posIndex[i]);
      CheckEntryValue(node.entry_->dataIndex[i]);
    }
  }
  const std::size_t block = (node.id_ - 1) / kStoredBlockNodes;
  while (stored_.size() <= block)
    stored_.emplace_back(new StoredNode[kStoredBlockNodes]());
  StoredNode& kept = stored_[block][(node.id_ - 1) % kStoredBlockNodes];
  kept.parent = node.parent_;
  kept.lo = node.lo_;
  kept.eq = node.eq_;
  kept.hi = node.hi_;
  kept.length = static_cast<std::uint8_t>(node.segment_.size());
  std::memcpy(kept.segment, node.segment_.data(), node.segment_.size());
  kept.has_entry = node.entry_.has_value();
  if (node.entry_) {
    for (int i = 0; i < DictionaryEntry::kSlotCount; ++i) {
      kept.values[2 * i] = static_cast<std::int16_t>(node.entry_->posIndex[i]);
      kept.values[2 * i + 1] =
          static_cast<std::int16_t>(node.entry_->dataIndex[i]);
    }
  }
}

bool IndexStructure::Unstore(std::uint32_t id, IndexNode& node) const {
  const std::size_t block = (id - 1) / kStoredBlockNodes;
  if (block >= stored_.size()) return false;
  const StoredNode& kept = stored_[block][(id - 1) % kStoredBlockNodes];
  if (kept.length == 0) return false;
  node.id_ = id;
  node.segment_.assign(kept.segment, kept.length);
  node.parent_ = kept.parent;
  node.lo_ = kept.lo;
  node.eq_ = kept.eq;
  node.hi_ = kept.hi;
  if (kept.has_entry) {
    DictionaryEntry& entry = node.entry_.emplace();
    for (int i = 0; i < DictionaryEntry::kSlotCount; ++i) {
      entry.posIndex[i] = kept.values[2 * i];
      entry.dataIndex[i] = kept.values[2 * i + 1];
    }
  }
  return true;
}

void IndexStructure::EncodeRecord(const IndexNode& node, char* record) const {
  const std::uint32_t s = max_segment_length_;
  const std::uint32_t length = static_cast<std::uint32_t>(node.segment_.size());
  PutU32(record, node.id_);
  PutU32(record + 4, length);
  std::memcpy(record + 8, node.segment_.data(), length);
  std::memset(record + 8 + length, ' ', s - length);
  PutU32(record + 8 + s, node.parent_);
  PutU32(record + 12 + s, node.lo_);
  PutU32(record + 16 + s, node.eq_);
  PutU32(record + 20 + s, node.hi_);
  char* text = record + 25 + s;
  if (node.entry_) {
    record[24 + s] = 'Y';
    for (int i = 0; i < DictionaryEntry::kSlotCount; ++i) {
      PutEntryValue(text + i * 2 * kMAXPOSVALUECHARS, node.entry_->posIndex[i]);
      PutEntryValue(text + (i * 2 + 1) * kMAXPOSVALUECHARS,
                    node.entry_->dataIndex[i]);
    }
  } else {
    record[24 + s] = 'N';
    std::memset(text, ' ', entry_width_);
  }
}

void IndexStructure::DecodeRecord(std::uint32_t id, const char* record,
                                  IndexNode& node) const {
  const std::uint32_t s = max_segment_length_;
  const std::uint32_t length = GetU32(record + 4);
  if (GetU32(record) != id || length < 1 || length > s) {
    throw BadNodeIdErrorException();  // a damaged record
  }
  node.id_ = id;
  node.segment_.assign(record + 8, length);
  node.parent_ = GetU32(record + 8 + s);
  node.lo_ = GetU32(record + 12 + s);
  node.eq_ = GetU32(record + 16 + s);
  node.hi_ = GetU32(record + 20 + s);
  if (record[24 + s] == 'Y') {
    const char* text = record + 25 + s;
    DictionaryEntry& entry = node.entry_.emplace();
    for (int i = 0; i < DictionaryEntry::kSlotCount; ++i) {
      entry.posIndex[i] = GetEntryValue(text + i * 2 * kMAXPOSVALUECHARS);
      entry.dataIndex[i] =
          GetEntryValue(text + (i * 2 + 1) * kMAXPOSVALUECHARS);
    }
  }
}

}  // namespace quenlix
