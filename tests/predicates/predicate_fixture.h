// Shared set-up of the predicate tests: predicates read from text, and a
// current test case, since every script run reads its trace setting.
#ifndef QUENLIX_TESTS_PREDICATES_PREDICATE_FIXTURE_H_
#define QUENLIX_TESTS_PREDICATES_PREDICATE_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/calculation_context.h"
#include "predicates/predicate.h"
#include "script/script_library.h"

namespace quenlix_test {

using quenlix::CFiller;
using quenlix::CPredicate;
using quenlix::RefHandle;

inline RefHandle<CPredicate> Read(const std::string& text,
                                  CPredicate* parent = nullptr) {
  RefHandle<CPredicate> p(new CPredicate(parent));
  p->SetPredicateString(text);
  return p;
}

inline RefHandle<CFiller> Filler(CPredicate* owner, const std::string& text) {
  return RefHandle<CFiller>(new CFiller(owner, text));
}

// Runs `call`, which must throw an `E` whose text is `message`. An exception
// of another type escapes, failing the test.
template <class E, class Call>
void ExpectThrowsWithMessage(Call&& call, const char* message) {
  try {
    call();
    ADD_FAILURE() << "no exception";
  } catch (const E& e) {
    EXPECT_STREQ(message, e.what());
  }
}

class PredicateTest : public testing::Test {
 protected:
  void SetUp() override {
    quenlix::ClearFileCache();
    cases_.emplace_back(new quenlix::CalculationContext());
    quenlix::SetCurrentTestCases(&cases_, &index_);
  }
  void TearDown() override {
    quenlix::SetCurrentTestCases(nullptr, nullptr);
    quenlix::ClearFileCache();
  }

 private:
  std::vector<RefHandle<quenlix::CalculationContext>> cases_;
  std::int32_t index_ = 0;
};

}  // namespace quenlix_test

#endif  // QUENLIX_TESTS_PREDICATES_PREDICATE_FIXTURE_H_
