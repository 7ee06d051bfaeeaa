// The part-of-speech registry: two maps kept in step.
#include "common/pos_entry.h"

#include <map>

namespace quenlix {
namespace {

// Numbers part-of-speech names and finds a name again from its code. The name constructor fills
// both maps together, so they stay equal in size and codes have no gaps. FromCode bypasses them,
// so an entry can hold a code without a name.
struct Registry {
  std::map<std::string, std::int32_t> code_of_name;
  std::map<std::int32_t, std::string> name_of_code;
};

Registry& TheRegistry() {
  static auto* registry = new Registry();
  return *registry;
}

}  // namespace

POSEntry::POSEntry(const std::string& name) {
  Registry& r = TheRegistry();
  auto it = r.code_of_name.find(name);
  if (it != r.code_of_name.end()) {
    code_ = it->second;
    return;
  }
  // Taken before the insertion: with two names registered, the third gets 2.
  code_ = static_cast<std::int32_t>(r.code_of_name.size());
  r.code_of_name.emplace(name, code_);
  r.name_of_code.emplace(code_, name);
}

POSEntry POSEntry::FromCode(std::int32_t code) {
  POSEntry entry;
  entry.code_ = code;
  return entry;
}

std::string POSEntry::NameOfCode(std::int32_t code) {
  const Registry& r = TheRegistry();
  auto it = r.name_of_code.find(code);
  return it == r.name_of_code.end() ? std::string() : it->second;
}

std::int32_t POSEntry::RegisteredCount() {
  return static_cast<std::int32_t>(TheRegistry().code_of_name.size());
}

void POSEntry::ClearRegistry() {
  // Existing entries keep their codes, which later registrations may give to other names.
  TheRegistry().code_of_name.clear();
  TheRegistry().name_of_code.clear();
}

}  // namespace quenlix
