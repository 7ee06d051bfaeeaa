// Part-of-speech codes. A POSEntry carries the code of a part-of-speech name;
// one process-wide registry gives out codes from 0 in order of first use.
#ifndef QUENLIX_COMMON_POS_ENTRY_H_
#define QUENLIX_COMMON_POS_ENTRY_H_

#include <cstdint>
#include <string>

namespace quenlix {

class POSEntry {
 public:
  // The entry of `name`, registering the name with the next free code if it
  // is new. Names are compared exactly.
  explicit POSEntry(const std::string& name);
  explicit POSEntry(const char* name) : POSEntry(std::string(name)) {}
  POSEntry(const POSEntry& other) = default;
  POSEntry& operator=(const POSEntry& other) = default;
  virtual ~POSEntry() = default;

  // An entry for a code read back from a stored file; registers nothing.
  static POSEntry FromCode(std::int32_t code);

  std::int32_t code() const { return code_; }
  // The registered name of the code, or "" for an unknown code.
  std::string name() const { return NameOfCode(code_); }

  bool operator==(const POSEntry& o) const { return code_ == o.code_; }
  bool operator!=(const POSEntry& o) const { return code_ != o.code_; }
  bool operator<(const POSEntry& o) const { return code_ < o.code_; }

  // The name of `code`, or "" when it is negative or not registered.
  static std::string NameOfCode(std::int32_t code);
  // Number of registered names.
  static std::int32_t RegisteredCount();
  // Empties the registry; the next name gets code 0.
  static void ClearRegistry();

 private:
  POSEntry() : code_(-1) {}
  std::int32_t code_;
};

}  // namespace quenlix

#endif  // QUENLIX_COMMON_POS_ENTRY_H_
