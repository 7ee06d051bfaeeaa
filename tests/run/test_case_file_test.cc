/*
 * Feeds small texts to the test case reader through a temporary file and checks the contexts that
 * come back, in the order in which their blocks close. ReadFrom writes, reads and deletes the
 * file, and RecordingSink logs the reader's callbacks with their line numbers. The last test hands
 * such contexts to an engine and moves its index, since CurrentContext looks up the running test
 * case there.
 */
#include "run/test_case_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "run/engine.h"

namespace quenlix {
namespace {

using Cases = std::vector<RefHandle<CalculationContext>>;

Cases ReadFrom(const std::string& content, TestCaseFileSink* sink = nullptr) {
  // Tests run in parallel processes: one file name per test.
  const std::string name =
      testing::TempDir() + "quenlix_" +
      testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  {
    // Binary mode keeps line ends as written, so the tests with \r\n reach the reader unchanged on
    // any platform.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << content;
  }
  Cases cases = ReadTestCases(name, sink);
  std::remove(name.c_str());
  return cases;
}

std::vector<std::string> Ids(const Cases& cases) {
  std::vector<std::string> ids;
  for (const auto& c : cases) ids.push_back(c->GetID());
  return ids;
}

// Settings outside a block apply to the blocks that follow, while those inside end with it: the
// first block's CONTENT is not seen by the second. POSTPROCESSING adds to a list, so C gets "one"
// and "two" and D, opened after C closed, just "one".
TEST(ReadTestCasesTest, BlocksInheritTheSettingsAroundThem) {
  Cases cases = ReadFrom(
      "ID = A\n{\nCONTENT = x\n}\n{\nID = B\n}\n"
      "ENABLED = FALSE\nPOSTPROCESSING = one\n{\nID = C\n"
      "POSTPROCESSING = two\n}\n{\nID = D\nENABLED = TRUE\n}\n");
  ASSERT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), Ids(cases));
  EXPECT_EQ("x", cases[0]->GetContent());
  EXPECT_EQ("", cases[1]->GetContent());
  EXPECT_TRUE(cases[0]->IsEnabled());
  EXPECT_FALSE(cases[2]->IsEnabled());
  EXPECT_TRUE(cases[3]->IsEnabled());
  EXPECT_EQ((std::vector<std::string>{"one", "two"}),
            cases[2]->GetPostProcessing());
  EXPECT_EQ(std::vector<std::string>{"one"}, cases[3]->GetPostProcessing());
}

// A block takes the settings around it at the moment it opens. TIMER stands before the inner block
// and reaches it; CONTENT = late comes after that block closed and stays with the outer one.
TEST(ReadTestCasesTest, NestedBlocksAreEmittedInnerFirst) {
  Cases cases = ReadFrom(
      "{\r\nID = outer\r\nTIMER = TRUE\r\n{\r\nID = inner\r\n}\r\n"
      "CONTENT = late\r\n}\r\n");
  ASSERT_EQ((std::vector<std::string>{"inner", "outer"}), Ids(cases));
  EXPECT_TRUE(cases[0]->GetTimer());
  EXPECT_EQ("", cases[0]->GetContent());
  EXPECT_EQ("late", cases[1]->GetContent());
}

// A setting needs blanks around its equals sign, so TIMER=TRUE is ignored, and the first such sign
// splits the line, which leaves "a = b" whole. Flags take the exact word TRUE. Numbers are read up
// to the first other character: 12abc gives 12 and x9 gives 0.
TEST(ReadTestCasesTest, LineFormAndTrimming) {
  Cases cases = ReadFrom(
      "{\n\tID = 7 \nCONTENT = a = b\nTIMER=TRUE\nOUTPUTTOKENS = true\n"
      "OUTPUTPREDICATES = TRUE\nMAXSYNTAXPERMUTATIONS =  -1\n"
      "MAXCONCEPTUALANALYSIS = x9\nPARSING = multi-dim-earley\n"
      "UNKNOWN = 1\njust text\n}\n{\nPARSING = earley\n"
      "MAXSYNTAXPERMUTATIONS = 12abc\n\t {\n}\n}");
  ASSERT_EQ(2u, cases.size());
  const auto& c = cases[0];
  EXPECT_EQ("7", c->GetID());
  EXPECT_EQ("a = b", c->GetContent());
  EXPECT_FALSE(c->GetTimer());
  EXPECT_FALSE(c->GetOutputTokens());
  EXPECT_TRUE(c->GetOutputPredicates());
  EXPECT_EQ(-1, c->GetMaxSyntaxPermutations());
  EXPECT_EQ(0, c->GetMaxConceptualAnalysis());
  EXPECT_EQ(1, c->GetParsing());
  // "\t {" is no block opener, so the block closes at the first "}"; the
  // last "}" has no line break and is not read.
  EXPECT_EQ(0, cases[1]->GetParsing());
  EXPECT_EQ(12, cases[1]->GetMaxSyntaxPermutations());
}

TEST(ReadTestCasesTest, DefaultsAndTargetPOS) {
  Cases cases = ReadFrom("{\n}\n{\nTARGETPOS = NP\n}\n");
  ASSERT_EQ(2u, cases.size());
  const auto& d = cases[0];
  EXPECT_EQ("NONE", d->GetID());
  EXPECT_TRUE(d->IsEnabled());
  EXPECT_FALSE(d->GetTimer());
  EXPECT_EQ(0, d->GetParsing());
  EXPECT_EQ(200, d->GetMaxSyntaxPermutations());
  EXPECT_EQ(200, d->GetMaxConceptualAnalysis());
  EXPECT_EQ("SENTENCE", d->GetTargetPOS().name());
  EXPECT_EQ("FALSE", d->GetFailureReason());
  EXPECT_EQ("NP", cases[1]->GetTargetPOS().name());
}

// A bare number gets the block's ID at that point as its prefix: 2 under T9 becomes T9:2. A value
// with a colon and the word TRUE stay as given, a blank ID adds no prefix, and a number set before
// ID = X still meets the default, giving NONE:3.
TEST(ReadTestCasesTest, FailureReasonRule) {
  Cases cases = ReadFrom(
      "{\nID = T9\nFAILUREREASON = 2\n}\n{\nID = T9\nFAILUREREASON = T9:2\n}\n"
      "{\nFAILUREREASON = TRUE\n}\n{\nID = \t\nFAILUREREASON = 3\n}\n"
      "{\nFAILUREREASON = 3\nID = X\n}\n");
  ASSERT_EQ(5u, cases.size());
  EXPECT_EQ("T9:2", cases[0]->GetFailureReason());
  EXPECT_EQ("T9:2", cases[1]->GetFailureReason());
  EXPECT_EQ("TRUE", cases[2]->GetFailureReason());
  EXPECT_EQ("3", cases[3]->GetFailureReason());
  EXPECT_EQ("NONE:3", cases[4]->GetFailureReason());
}

TEST(ReadTestCasesTest, StrayClosingBraceAndMissingFile) {
  Cases cases = ReadFrom("}\nID = base\n{\n}\n");
  EXPECT_EQ(std::vector<std::string>{"base"}, Ids(cases));
  EXPECT_TRUE(ReadTestCases("no/such/file.txt").empty());
}

// Everything the reader tells, one line each.
class RecordingSink : public TestCaseFileSink {
 public:
  std::vector<std::string> told;

  void BlockOpened(int line) override { Tell(line, "open"); }
  void BlockClosed(int line, const CalculationContext& test_case) override {
    Tell(line, "close " + test_case.GetID());
  }
  void StrayBrace(int line) override { Tell(line, "stray"); }
  void SettingLine(int line, const std::string& key, const std::string& value,
                   const CalculationContext& block) override {
    Tell(line, "set " + key + "=" + value + " in " + block.GetID());
  }
  void IgnoredLine(int line, const std::string& text) override {
    Tell(line, "ignored [" + text + "]");
  }
  void UnterminatedLine(int line, const std::string& text) override {
    Tell(line, "unterminated [" + text + "]");
  }
  void UnclosedBlock(int line) override { Tell(line, "unclosed"); }

 private:
  void Tell(int line, const std::string& what) {
    told.push_back(std::to_string(line) + ": " + what);
  }
};

TEST(ReadTestCasesTest, SinkIsToldEveryLineWithItsEditorNumber) {
  RecordingSink sink;
  Cases cases = ReadFrom(
      "}\r\nID = A\r\n\t {\r\n{\r\nID = B\r\n\r\nKEY=1\r\n}\r\n"
      "{\nUNKNOWN = x\n{\n} ",
      &sink);
  EXPECT_EQ(std::vector<std::string>{"B"}, Ids(cases));
  EXPECT_EQ((std::vector<std::string>{
                "1: stray", "2: set ID=A in NONE", "3: ignored [ {]", "4: open",
                "5: set ID=B in A", "7: ignored [KEY=1]", "8: close B",
                "9: open", "10: set UNKNOWN=x in A", "11: open",
                "12: unterminated [} ]", "9: unclosed", "11: unclosed"}),
            sink.told);
}

TEST(CurrentContextTest, FollowsTheEngineIndexAndFailsOutOfRange) {
  auto expect_out_of_range = [] {
    try {
      CurrentContext();
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ("Context out of range.", e.what());
    }
  };
  expect_out_of_range();  // no engine
  RefHandle<Quenlix> engine(new Quenlix());
  expect_out_of_range();  // no test cases
  engine->SetTestCases(ReadFrom("{\nID = T9\nFAILUREREASON = 2\n}\n"));
  // A second call appends to the test cases and does not replace them, so the list holds two
  // afterwards.
  engine->SetTestCases(ReadFrom("{\nID = second\n}\n"));
  ASSERT_EQ(2u, engine->testCases.size());
  EXPECT_EQ("T9", CurrentContext()->GetID());
  SetCurrentSequenceNumber(2);
  EXPECT_EQ("T9:2", CurrentSequenceKey());
  EXPECT_EQ("T9:2", SequenceKey("T9", 2));
  EXPECT_EQ("a:b:-1", SequenceKey("a:b", -1));
  EXPECT_TRUE(CurrentContext()->IsFailureReasonWanted());
  // The failure reason asked for is T9:2, so it matches while the sequence number is 2 and no
  // longer at 3.
  SetCurrentSequenceNumber(3);
  EXPECT_FALSE(CurrentContext()->IsFailureReasonWanted());
  engine->currentTestCase = 1;
  EXPECT_EQ("second", CurrentContext()->GetID());
  engine->currentTestCase = 2;
  expect_out_of_range();
  engine->currentTestCase = -1;
  expect_out_of_range();
  SetCurrentSequenceNumber(0);
}

}  // namespace
}  // namespace quenlix
