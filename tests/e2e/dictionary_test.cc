// End-to-end runs that build, load and rebuild the dictionary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "e2e/harness.h"

namespace quenlix_test {
namespace {

// Two words give three word and part-of-speech pairs, because run appears twice with different
// parts. The third colon field may carry a datum in parentheses, here 3RD. Names are coded in
// order of first appearance, so VERB is 0 and NOUN is 1, and the expected index depends on that
// order.
const char kSource[] = "run:x:VERB\r\nruns:x:VERB(3RD)\r\nrun:y:NOUN\r\n";

// The settings before the braces make the comma and the full stop tokens of their own with part of
// speech P, although neither is in the dictionary source.
const char kTestCases[] =
    "PUNCTUATIONPOS = P\r\nDETECTPUNCTUATION = ,.\r\n"
    "{\r\nID = 1\r\nCONTENT = Run, runs.\r\nOUTPUTTOKENS = TRUE\r\n}\r\n";

// The expected size follows from the index layout: a 12-byte header plus 61 bytes for each node,
// so 12 + 2 * 61 = 134. RUNS shares the node of RUN and adds one for its last letter, hence two
// nodes for two words.
const char kReport[] =
    "Unless you explicitely instruct otherwise, this should happen only "
    "once.\nBuilding dictionary...\n"
    "\nDictionary built with 2 words (3 parts-of-speech) into 2 nodes.\n"
    "Expected size is 134.\n"
    "\nComposition is as following:\n\n"
    "\tVERB : 2\n\tNOUN : 1\n"
    "\nSaving dictionary...\nDictionary saved.\n\n";

// Positions count characters from 0 and include both ends. In each row but the last token's,
// bridge is where the next token starts: the comma at 3 is followed by a space, so it bridges to
// 5. The last token has 0. Both readings of RUN share index 0, since they cover the same text.
const char kEvaluation[] =
    "\nEvaluating: \"Run, runs.\" (ID:1)\n"
    "\nTokens before syntactic analysis:\n\n"
    "[VERB & \"RUN\"], from 0, to: 2, bridge: 3, index: 0\n"
    "[NOUN & \"RUN\"], from 0, to: 2, bridge: 3, index: 0\n"
    "[P & \",\"], from 3, to: 3, bridge: 5, index: 1\n"
    "[VERB & \"RUNS\"], from 5, to: 8, bridge: 9, index: 2\n"
    "[P & \".\"], from 9, to: 9, bridge: 0, index: 3\n"
    "\nDone.\n";

// Writes the value as four bytes, lowest first, whatever the byte order of the machine: 134
// becomes 86 00 00 00 in hexadecimal. The mask keeps one byte at a time.
std::string U32(unsigned v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

// The index of RUN (VERB, NOUN) and RUNS (VERB with datum 0), record by
// record: id, segment length, padded segment, parent, lo, eq, hi, marker and
// entry text.
std::string ExpectedIndex() {
  // The header holds the segment width 6, the entry text width 30 and the node count 2. The entry
  // text is ten fields of three characters, padded with underscores and read as pairs of
  // part-of-speech code and datum code, where -1 means none. RUN has 0 with -1 and 1 with -1; RUNS
  // has 0 with 0, which is VERB with 3RD.
  return U32(6) + U32(30) + U32(2) +                     //
         U32(1) + U32(3) + "RUN   " + U32(0) + U32(0) +  //
         U32(2) + U32(0) + "Y" + "__0_-1__1_-1_-1_-1_-1_-1_-1_-1" + U32(2) +
         U32(1) + "S     " + U32(1) + U32(0) +  //
         U32(0) + U32(0) + "Y" + "__0__0_-1_-1_-1_-1_-1_-1_-1_-1";
}

// Overwrites bytes of the saved index at `offset`.
void Patch(const Workdir& dir, std::size_t offset, const std::string& bytes) {
  // Replaces as many bytes as it is given, so the file keeps its length. The damage must then be
  // noticed from the contents, not from the size.
  std::string index = dir.Read("POSDictionary");
  index.replace(offset, bytes.size(), bytes);
  dir.Write("POSDictionary", index);
}

// Writes the preferred source and the test cases, but no grammar. That is why kEvaluation goes
// from the tokens straight to Done.
void Prepare(const Workdir& dir) {
  dir.Write("streams.txt", kSource);
  dir.Write("TestCases/SimpleTestCases.txt", kTestCases);
}

// The first run must report, evaluate and save; the second must print the evaluation alone.
// Comparing the whole output, not a part of it, is what shows that no second build took place.
TEST(DictionaryRunTest, FirstRunBuildsLaterRunsLoad) {
  Workdir dir;
  Prepare(dir);
  RunResult first = dir.Run();
  EXPECT_EQ(0, first.status);
  EXPECT_EQ(std::string(kReport) + kEvaluation, first.out);
  // Console and log are equal here because the source is short enough to show no progress word,
  // which would appear on the console only.
  EXPECT_EQ(first.out, dir.Read("QuenlixOutput.txt"));
  EXPECT_EQ(ExpectedIndex(), dir.Read("POSDictionary"));
  // A name's place in this file is its code in the index: the first line is code 0, the second
  // code 1. The data file works the same way for datum codes.
  EXPECT_EQ("VERB\r\nNOUN\r\n", dir.Read("POSDictionary_POSDesc.txt"));
  EXPECT_EQ("3RD\r\n", dir.Read("POSDictionary_POSData.txt"));
  EXPECT_FALSE(dir.Exists("_article_testcases_streams"));

  // A changed source is not looked at while the saved dictionary loads.
  dir.Write("streams.txt", "other:x:ADJ\n");
  RunResult second = dir.Run();
  EXPECT_EQ(0, second.status);
  EXPECT_EQ(kEvaluation, second.out);
  // The log holds the second run alone, so each run starts it afresh and does not append.
  EXPECT_EQ(kEvaluation, dir.Read("QuenlixOutput.txt"));
}

// The marker file records that the saved dictionary came from the fallback source. While it
// exists, the appearance of streams.txt forces a new build; without it, a saved dictionary is
// loaded and streams.txt is not consulted, as the test above shows.
TEST(DictionaryRunTest, MarkerRoundTripBetweenSources) {
  Workdir dir;
  dir.Write("article_testcases_streams.txt", kSource);
  dir.Write("TestCases/SimpleTestCases.txt", kTestCases);
  RunResult fallback = dir.Run();
  EXPECT_EQ(std::string(kReport) + kEvaluation, fallback.out);
  EXPECT_TRUE(dir.Exists("_article_testcases_streams"));
  EXPECT_EQ(kEvaluation, dir.Run().out);  // the fallback build is reused

  // The new source differs from the fallback in size and names, so the counts and the description
  // file prove which of the two was read.
  dir.Write("streams.txt", "run:x:NOUN\n");
  RunResult preferred = dir.Run();
  EXPECT_FALSE(dir.Exists("_article_testcases_streams"));
  EXPECT_EQ(0u, preferred.out.find("Unless you explicitely"));
  EXPECT_NE(std::string::npos,
            preferred.out.find("Dictionary built with 1 words (1 "
                               "parts-of-speech) into 1 nodes.\n"));
  // The old names are gone, not added to. The source line ended in a bare line feed, yet the saved
  // file uses a carriage return and line feed.
  EXPECT_EQ("NOUN\r\n", dir.Read("POSDictionary_POSDesc.txt"));
}

TEST(DictionaryRunTest, ProgressWordShownOnConsoleAndErasedInLog) {
  Workdir dir;
  std::string source;
  // The words run from w0 to w3000, so the 3000th line holds w2999 and one more line follows it
  // before the build ends.
  for (int i = 0; i < 3001; ++i) source += "w" + std::to_string(i) + ":x:N\n";
  dir.Write("streams.txt", source);
  RunResult r = dir.Run();
  // The 3000th line shows its word on the console only; the end of the
  // build erases it on the console and in the log.
  const std::string erase = "\b \b\b \b\b \b\b \b\b \b";
  // The erase text is five groups of backspace, space, backspace, one for each character of W2999.
  // A progress word of another length would need another number of groups.
  const std::string built = "\nDictionary built with 3001 words";
  EXPECT_NE(std::string::npos,
            r.out.find("once.\nBuilding dictionary...\nW2999" + erase + built));
  EXPECT_NE(std::string::npos,
            dir.Read("QuenlixOutput.txt")
                .find("Building dictionary...\n" + erase + built));
}

// Each case spoils one thing in a good set of files and expects the full build report, the same
// evaluation and a restored index. A loader that accepted the damage would print the evaluation
// only and fail the comparison of the output.
TEST(DictionaryRunTest, DamagedDictionaryIsBuiltAnew) {
  struct Damage {
    const char* what;
    void (*apply)(const Workdir&);
  };
  // Only the first few cases can be told by file size. The patched ones keep 134 bytes, so each
  // needs its own check of the contents. In a record the id is at 0, the length at 4, the segment
  // at 8, the four links from 14, the marker at 30 and the entry text at 31. For the first record
  // that puts the entry text at 12 + 31 = 43.
  const Damage damages[] = {
      {"truncated index",
       [](const Workdir& d) {
         d.Write("POSDictionary", d.Read("POSDictionary").substr(0, 100));
       }},
      {"longer index",
       [](const Workdir& d) {
         d.Write("POSDictionary", d.Read("POSDictionary") + "x");
       }},
      {"segment length beyond the maximum",
       [](const Workdir& d) {
         std::string bytes = d.Read("POSDictionary");
         // This is the low byte of the first record's segment length, which turns 3 into 40 where
         // the header allows 6.
         bytes[12 + 4] = 40;
         d.Write("POSDictionary", bytes);
       }},
      {"no index", [](const Workdir& d) { d.Remove("POSDictionary"); }},
      {"empty description file",
       [](const Workdir& d) { d.Write("POSDictionary_POSDesc.txt", ""); }},
      {"index without nodes",
       [](const Workdir& d) {
         d.Write("POSDictionary", U32(6) + U32(30) + U32(0));
       }},
      // Records are 61 bytes from offset 12; record 2 starts at 73.
      {"id of the second record",
       [](const Workdir& d) { Patch(d, 73, U32(9)); }},
      {"link beyond the node count",
       [](const Workdir& d) { Patch(d, 73 + 8 + 6, U32(3)); }},
      {"entry marker", [](const Workdir& d) { Patch(d, 73 + 24 + 6, "X"); }},
      {"letter in an entry text",
       [](const Workdir& d) { Patch(d, 12 + 25 + 6 + 4, "v"); }},
      {"sign without digits",
       [](const Workdir& d) { Patch(d, 12 + 25 + 6 + 3, "__-"); }},
      {"part-of-speech code without a name",
       [](const Workdir& d) { Patch(d, 12 + 25 + 6, "__2"); }},
      {"description file cut short",
       [](const Workdir& d) {
         d.Write("POSDictionary_POSDesc.txt", "VERB\r\nNO");
       }},
      {"data file without the datum in use",
       [](const Workdir& d) { d.Write("POSDictionary_POSData.txt", ""); }},
  };
  for (const Damage& damage : damages) {
    // A fresh directory for each case keeps one kind of damage from hiding another. The first run
    // makes the good files that are then spoiled.
    Workdir dir;
    Prepare(dir);
    dir.Run();
    damage.apply(dir);
    RunResult r = dir.Run();
    EXPECT_EQ(0, r.status) << damage.what;
    EXPECT_EQ(std::string(kReport) + kEvaluation, r.out) << damage.what;
    EXPECT_EQ(ExpectedIndex(), dir.Read("POSDictionary")) << damage.what;
  }
}

// Only the final name counts as a saved dictionary. A partial file of 70 bytes under the temporary
// name must neither be loaded nor get in the way of the new build, and must be gone afterwards.
TEST(DictionaryRunTest, InterruptedBuildIsNotLoaded) {
  Workdir dir;
  Prepare(dir);
  dir.Run();
  // A build killed while saving leaves its files under temporary names and
  // the old dictionary already removed.
  dir.Write("POSDictionary.saving", dir.Read("POSDictionary").substr(0, 70));
  dir.Remove("POSDictionary");
  RunResult r = dir.Run();
  EXPECT_EQ(std::string(kReport) + kEvaluation, r.out);
  EXPECT_EQ(ExpectedIndex(), dir.Read("POSDictionary"));
  EXPECT_FALSE(dir.Exists("POSDictionary.saving"));
  EXPECT_EQ(kEvaluation, dir.Run().out);
}

TEST(DictionaryRunTest, EntryValueTooWideStopsTheBuildSilently) {
  Workdir dir;
  // Part-of-speech code 1000 does not fit the three characters of a record.
  std::string source;
  // The bound is inclusive: 1001 names take the codes 0 to 1000, and only the last needs four
  // characters.
  for (int i = 0; i <= 1000; ++i) {
    source += "w" + std::to_string(i) + ":x:P" + std::to_string(i) + "\n";
  }
  dir.Write("streams.txt", source);
  dir.Write("TestCases/SimpleTestCases.txt",
            "{\nCONTENT = w1000\nOUTPUTTOKENS = TRUE\n}\n");
  RunResult r = dir.Run();
  EXPECT_EQ(0, r.status);
  // The save fails: nothing after it is done or printed, and the run goes
  // on with the index in memory.
  EXPECT_NE(std::string::npos,
            r.out.find("Saving dictionary...\n\nEvaluating: \"w1000\" "
                       "(ID:NONE)\n\nTokens before syntactic analysis:\n\n"
                       "[P1000 & \"W1000\"], from 0, to: 4, bridge: 0, "
                       "index: 0\n\nDone.\n"));
  // This failure is silent, unlike a stream failure, which the next test expects to be announced
  // on the console.
  EXPECT_EQ(std::string::npos, r.out.find("Failure exception caught"));
  EXPECT_FALSE(dir.Exists("POSDictionary"));
  EXPECT_FALSE(dir.Exists("POSDictionary_POSDesc.txt"));
  // So the next run builds again.
  EXPECT_EQ(0u, dir.Run().out.find("Unless you explicitely"));
}

TEST(DictionaryRunTest, StreamFailureWhileSavingIsShownOnTheConsoleOnly) {
  Workdir dir;
  Prepare(dir);
  // The index is saved under a temporary name first; a full disk there.
  ASSERT_EQ(
      0, symlink("/dev/full", (dir.path() + "/POSDictionary.saving").c_str()));
  // Opening /dev/full works and writing to it fails for lack of space, so the error arises during
  // the save and not when the file is opened.
  RunResult r = dir.Run();
  EXPECT_EQ(0, r.status);
  const std::size_t failure =
      r.out.find("Saving dictionary...\nFailure exception caught: ");
  ASSERT_NE(std::string::npos, failure) << r.out;
  // The search starts at the failure message, so the evaluation has to come after it: the run goes
  // on with the dictionary in memory.
  EXPECT_NE(std::string::npos, r.out.find(kEvaluation, failure));
  const std::string log = dir.Read("QuenlixOutput.txt");
  EXPECT_EQ(std::string::npos, log.find("Failure exception caught"));
  EXPECT_NE(std::string::npos,
            log.find(std::string("Saving dictionary...\n") + kEvaluation));
  EXPECT_FALSE(dir.Exists("POSDictionary"));
}

// An empty datum gives a token the same empty data as no datum, and the
// data file has no empty line, which a load would take for damage: the
// dictionary built is loaded by the next run.
TEST(DictionaryRunTest, EmptyDatumIsNoDatum) {
  Workdir dir;
  Prepare(dir);
  dir.Write("streams.txt",
            "run:x:VERB()\r\nruns:x:VERB(3RD)\r\nrun:y:NOUN\r\n");
  RunResult built = dir.Run();
  EXPECT_EQ(0, built.status);
  EXPECT_EQ(std::string(kReport) + kEvaluation, built.out);
  EXPECT_EQ(ExpectedIndex(), dir.Read("POSDictionary"));
  EXPECT_EQ("3RD\r\n", dir.Read("POSDictionary_POSData.txt"));
  EXPECT_EQ(kEvaluation, dir.Run().out);
}

TEST(DictionaryRunTest, SourceLinesThatCannotBeStoredAreSkipped) {
  // Each line, put first, last and between the others, leaves the build as
  // if it were not there: no word, pair, name or datum of it is kept.
  const char* const lines[] = {
      ":x:NOUN",      ":x:NOUN(D)", "a:x:(D)", "a:x:A & B",
      "a:x:A | B(D)", "a:x: & ",    "a:x: | ",
  };
  for (const char* line : lines) {
    const std::string bad = std::string(line) + "\r\n";
    Workdir dir;
    Prepare(dir);
    dir.Write("streams.txt", bad + "run:x:VERB\r\n" + bad +
                                 "runs:x:VERB(3RD)\r\nrun:y:NOUN\r\n" + bad);
    RunResult r = dir.Run();
    EXPECT_EQ(0, r.status) << line;
    EXPECT_EQ(std::string(kReport) + kEvaluation, r.out) << line;
    EXPECT_EQ(ExpectedIndex(), dir.Read("POSDictionary")) << line;
    EXPECT_EQ("VERB\r\nNOUN\r\n", dir.Read("POSDictionary_POSDesc.txt"))
        << line;
    EXPECT_EQ("3RD\r\n", dir.Read("POSDictionary_POSData.txt")) << line;
    EXPECT_EQ(kEvaluation, dir.Run().out) << line;
  }
}

TEST(DictionaryRunTest, RunEndedWhileLeavingTheFallbackBuildsFromTheSource) {
  Workdir dir;
  dir.Write("article_testcases_streams.txt", "other:x:ADJ\n");
  dir.Write("TestCases/SimpleTestCases.txt", kTestCases);
  dir.Run();
  ASSERT_TRUE(dir.Exists("_article_testcases_streams"));
  // A run ended after removing the fallback dictionary but before the
  // marker: the marker still tells the next run to leave the fallback.
  dir.Write("streams.txt", kSource);
  dir.Remove("POSDictionary");
  RunResult r = dir.Run();
  EXPECT_EQ(std::string(kReport) + kEvaluation, r.out);
  EXPECT_FALSE(dir.Exists("_article_testcases_streams"));
  EXPECT_EQ(kEvaluation, dir.Run().out);
}

// The grammar files are written after the dictionary is saved. The first run therefore shows the
// complete report before the fatal message, and the second loads the dictionary and shows the
// message alone, with status 1 both times.
TEST(DictionaryRunTest, FlatGrammarThatCannotBeWrittenIsFatal) {
  const char* const files[] = {"temp.txt", "POSDictionary_flat.txt"};
  for (const char* file : files) {
    const std::string fatal = std::string("\nFatal: Could not write ") + file +
                              ": No space left on device\n";
    Workdir dir;
    Prepare(dir);
    dir.Write("SyntaxTransform.txt", "[VERB] -> SENTENCE\n");
    ASSERT_EQ(0, symlink("/dev/full", (dir.path() + "/" + file).c_str()));
    RunResult built = dir.Run();
    EXPECT_EQ(1, built.status) << file;
    EXPECT_EQ(std::string(kReport) + fatal, built.out) << file;
    // A saved dictionary is not built again for it.
    RunResult loaded = dir.Run();
    EXPECT_EQ(1, loaded.status) << file;
    EXPECT_EQ(fatal, loaded.out) << file;
    EXPECT_EQ(fatal, dir.Read("QuenlixOutput.txt")) << file;
  }
}

// The skipped lines are named as an editor numbers them, whatever the line
// ends.
TEST(DictionaryRunTest, LongGrammarLinesAndTheRuleLimit) {
  std::string optional, alternatives, both = "([VERB])";
  for (int i = 0; i < 13; ++i) optional += "([VERB])";
  for (int i = 0; i < 13; ++i) alternatives += "[VERB | NOUN]";
  for (int i = 0; i < 12; ++i) both += "[VERB | NOUN]";
  std::string wide;
  for (int i = 0; i < 300000; ++i) wide += "[VERB]";
  for (const std::string end : {"\n", "\r\n"}) {
    Workdir dir;
    Prepare(dir);
    dir.Write("SyntaxTransform.txt", "# first" + end + optional + " -> X" +
                                         end + alternatives + " -> X" + end +
                                         both + " -> X" + end + wide + " -> Y" +
                                         end + "[VERB] -> SENTENCE" + end);
    RunResult r = dir.Run();
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(std::string(kReport) +
                  "Line 2 of SyntaxTransform.txt gives more than 4096 rules; "
                  "it is skipped.\n"
                  "Line 3 of SyntaxTransform.txt gives more than 4096 rules; "
                  "it is skipped.\n"
                  "Line 4 of SyntaxTransform.txt gives more than 4096 rules; "
                  "it is skipped.\n" +
                  kEvaluation,
              r.out)
        << (end.size() == 2 ? "CR LF" : "LF");
    EXPECT_EQ(wide + " -> Y\r\n[VERB] -> SENTENCE\r\n",
              dir.Read("POSDictionary_flat.txt"));
  }
}

TEST(DictionaryRunTest, LogThatCannotBeWrittenIsToldOnce) {
  Workdir dir;
  Prepare(dir);
  ASSERT_EQ(0,
            symlink("/dev/full", (dir.path() + "/QuenlixOutput.txt").c_str()));
  RunResult r = dir.Run();
  EXPECT_EQ(0, r.status);
  const std::string told =
      "Could not write QuenlixOutput.txt: No space left on device\n";
  // The first message reaches the console before its log write fails.
  const std::string report = kReport;
  // The search finds the two line feeds before Dictionary built, and the split falls between them.
  // The notice is expected there, after the first message and before the next one, and nowhere
  // else in the output.
  const std::size_t first = report.find("\n\nDictionary built");
  EXPECT_EQ(report.substr(0, first + 1) + told + report.substr(first + 1) +
                kEvaluation,
            r.out);
}

// The marker only records where the saved dictionary came from: when it
// cannot be made, the run goes on with the fallback source.
TEST(DictionaryRunTest, FallbackMarkerThatCannotBeCreatedIsPassedOver) {
  Workdir dir;
  dir.Write("article_testcases_streams.txt", kSource);
  dir.Write("TestCases/SimpleTestCases.txt", kTestCases);
  dir.Write("_article_testcases_streams/x", "");
  RunResult r = dir.Run();
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(std::string(kReport) + kEvaluation, r.out);
  EXPECT_EQ(kEvaluation, dir.Run().out);  // the fallback build is reused
}

TEST(DictionaryRunTest, MissingSourceGivesEmptyDictionaryAndFatalTokenizing) {
  Workdir dir;
  dir.Write("TestCases/SimpleTestCases.txt", kTestCases);
  RunResult r = dir.Run();
  // Without nodes the tree has no root to start a walk from.
  EXPECT_EQ(1, r.status);
  // With no nodes only the header is left: 12 + 0 * 61 = 12 bytes.
  EXPECT_NE(std::string::npos,
            r.out.find("\nDictionary built with 0 words (0 parts-of-speech) "
                       "into 0 nodes.\nExpected size is 12.\n"));
  EXPECT_NE(std::string::npos,
            r.out.find("\nEvaluating: \"Run, runs.\" (ID:1)\n\nFatal: Bad "
                       "node id.\n"));
  // The empty index is still saved. The next run would not load it, since an index without nodes
  // counts as damaged.
  EXPECT_EQ(U32(6) + U32(30) + U32(0), dir.Read("POSDictionary"));
}

}  // namespace
}  // namespace quenlix_test
