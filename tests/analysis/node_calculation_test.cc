// The calculation of a node's predicates, on small trees with real script
// files in a scratch working directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/script_run_fixture.h"
#include "common/calculation_context.h"
#include "common/output.h"
#include "predicates/predicate.h"
#include "scratch_dir.h"
#include "script/javascript_host.h"
#include "script/script_library.h"
#include "syntax/pos_node.h"

namespace quenlix {
namespace {

using quenlix_test::ScratchDir;
using Node = RefHandle<POSNode>;
using PredicateList = std::vector<RefHandle<CPredicate>>;

// Reads a tree written as "(S:RULE (NP the/DET dog/NOUN) runs/VERB)": an
// inner node is a bracket with its part of speech, optionally ":" and its
// rule, then its children; a token is spelling/POS. Tokens get word indexes
// and positions in order.
class TreeReader {
 public:
  explicit TreeReader(const std::string& text) : text_(text) {}
  // Reads the text from its start, then prepares the finished tree from its root. The reading
  // place is not set back afterwards, so a reader serves for one call, and Tree makes a new one
  // each time.
  Node Read() {
    Node root = Next();
    root->PrepareTree(nullptr, false);
    root->CountNodesUnder();
    return root;
  }

 private:
  // Skips blanks and takes everything up to the next blank or bracket, leaving at_ on that
  // character. The skipping loop needs no check for the end: a std::string read at its size gives
  // a null character, which is not a blank.
  std::string Word() {
    while (text_[at_] == ' ') ++at_;
    std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] != ' ' && text_[at_] != ')' &&
           text_[at_] != '(') {
      ++at_;
    }
    return text_.substr(start, at_ - start);
  }
  // Reads one subtree by recursive descent and leaves at_ just behind it. Whatever does not begin
  // with an opening bracket is taken as a token.
  Node Next() {
    while (text_[at_] == ' ') ++at_;
    if (text_[at_] != '(') {
      const std::string word = Word();
      // Every token must have a slash, since its place gives the length of the spelling. The first
      // slash splits the word, so a spelling cannot contain one.
      const std::size_t slash = word.find('/');
      const std::int32_t start = position_;
      // Moves on by the spelling and one blank. In "the/DET dog/NOUN" the first token starts at 0,
      // ends at 2 and is followed by position 4; "dog" then gets 4, 6 and 8.
      position_ += static_cast<std::int32_t>(slash) + 1;
      Node token(new POSNode(POSEntry(word.substr(slash + 1)),
                             word.substr(0, slash), start, position_ - 2,
                             position_, ""));
      token->SetWordIndex(words_++);
      return token;
    }
    ++at_;
    const std::string head = Word();
    const std::size_t colon = head.find(':');
    // Without a colon, substr(0, npos) takes the whole head as the part of speech, and the node
    // gets no rule.
    Node node(new POSNode(POSEntry(head.substr(0, colon)), "", 0, 0, 0, ""));
    if (colon != std::string::npos) {
      node->SetConstructionLine(head.substr(colon + 1));
    }
    // Only a closing bracket ends this loop, so the brackets in a test's tree must balance.
    for (;;) {
      while (text_[at_] == ' ') ++at_;
      if (text_[at_] == ')') break;
      Node child = Next();
      node->AddChild(child.get());
    }
    ++at_;
    // The node was built with an empty spelling and zero positions because its children were not
    // known yet. This has to wait until the last child has been added.
    node->UpdateFromChildren();
    return node;
  }

  std::string text_;
  std::size_t at_ = 0;
  // Both counters run on through the recursion, so tokens in different brackets are still numbered
  // as one sentence.
  std::int32_t position_ = 0;
  std::int32_t words_ = 0;
};

Node Tree(const std::string& text) { return TreeReader(text).Read(); }

std::vector<std::string> Texts(const PredicateList& list) {
  std::vector<std::string> texts;
  for (const RefHandle<CPredicate>& p : list) {
    texts.push_back(p->ToString(false));
  }
  return texts;
}

// File puts folder, name and ".js" together without a separator, so the folders must end in a
// slash. kHooks is already a whole path and goes straight to ScratchDir::Write.
const char kPOS[] = "Conceptual Analysis/POS scripts/";
const char kRule[] = "Conceptual Analysis/Permutation scripts/";
const char kWord[] = "Conceptual Analysis/";
const char kHooks[] = "Conceptual Analysis/Functions/Hooks.js";

// The usual junction for these tests: both interpretations, in the order
// the function receives them.
const char kOrHooks[] =
    "function entityJunction(current, previous) {\n"
    "  return 'OR[VALUE1:' + current + '/VALUE2:' + previous + ']';\n"
    "}\n";

// The search goes on one character after each match, so overlapping matches would count too. The
// parts counted here cannot overlap themselves.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1))
    ++n;
  return n;
}

class NodeCalculationTest : public quenlix_test::ScriptRunTest {
 protected:
  // The test case ID and the sequence number together decide whether a FAILUREREASON setting such
  // as "T1:2" applies. The number is set outside the fixture object, so the destructor puts it
  // back to 0 for the tests that follow.
  NodeCalculationTest() {
    SetCurrentSequenceNumber(1);
    Setting("ID", "T1");
  }
  ~NodeCalculationTest() override { SetCurrentSequenceNumber(0); }

  static void File(const std::string& folder, const std::string& name,
                   const std::string& text) {
    ScratchDir::Write(folder + name + ".js", text);
  }

  // The results of `node` for `text`, as texts; `printed` receives what the
  // calculation wrote.
  static std::vector<std::string> Calculate(const Node& node,
                                            std::string* printed,
                                            const std::string& text = "") {
    // The calculation writes straight to standard output, so the capture must surround the call
    // and be fetched before the texts are compared.
    testing::internal::CaptureStdout();
    PredicateList results = node->CalculatePredicates(text);
    *printed = testing::internal::GetCapturedStdout();
    return Texts(results);
  }
  static std::vector<std::string> Calculate(const Node& node,
                                            const std::string& text = "") {
    std::string printed;
    return Calculate(node, &printed, text);
  }
};

using Strings = std::vector<std::string>;

// It is enough that the script runs. "var x = 1;" sets no predicate, and still neither the rule
// script nor the word script is asked, so the result is empty.
TEST_F(NodeCalculationTest, APartOfSpeechScriptThatRunsEndsTheCalculation) {
  Node np = Tree("(NP:R1 dog/NOUN)");
  File(kRule, "R1", "curPredicate.setPredicate('PP[FROM:RULE]');");
  File(kWord, "dog", "curPredicate.setPredicate('PP[FROM:WORD]');");
  File(kPOS, "NP", "var x = 1;");
  EXPECT_EQ(Strings{}, Calculate(np));
  // The first NP script is still in the file cache. Without clearing it, the text written next
  // would not be read.
  ClearFileCache();
  File(kPOS, "NP", "curPredicate.setPredicate('PP[FROM:POS]');");
  np = Tree("(NP:R1 dog/NOUN)");
  EXPECT_EQ(Strings{"PP[FROM:POS]"}, Calculate(np));
  EXPECT_TRUE(np->IsProcessed());
  EXPECT_EQ(0, np->GetCalculationStage());
}

// The throw moves the calculation on by one step only: the rule script answers, and the word
// script's predicate does not show up beside it.
TEST_F(NodeCalculationTest, AFailingPartOfSpeechScriptGoesOnToTheRule) {
  Node np = Tree("(NP:R1 dog/NOUN)");
  File(kPOS, "NP", "throw new Error('no');");
  File(kRule, "R1", "curPredicate.setPredicate('PP[FROM:RULE]');");
  File(kWord, "dog", "curPredicate.setPredicate('PP[FROM:WORD]');");
  EXPECT_EQ(Strings{"PP[FROM:RULE]"}, Calculate(np));
}

// The word scripts would offer an initializer and a partner that adds to it, so a calculation that
// went on to the children would give other results. The empty initializer list at the end shows
// that the script of "dog" left nothing behind.
TEST_F(NodeCalculationTest, ARuleScriptsResultIsTheOnlyOne) {
  Node np = Tree("(NP:R1 big/ADJ dog/NOUN)");
  File(kRule, "R1", "curPredicate.setPredicate('PP[FROM:RULE]');");
  File(kWord, "dog",
       "curNode.addInitializer('PP[CLASS:DOG]');\n"
       "curPredicate.setPredicate('PP[FROM:WORD]');");
  File(kWord, "big", "curPredicate.setRoleFillerPair('SIZE', 'BIG');");
  EXPECT_EQ(Strings{"PP[FROM:RULE]"}, Calculate(np));
  EXPECT_TRUE(np->GetChild(1)->GetInitializers().empty());
}

TEST_F(NodeCalculationTest, TokensGetWhatTheirWordScriptSetsOrNothing) {
  Node dog = Tree("dog/NOUN");
  EXPECT_EQ(Strings{}, Calculate(dog));
  Node cat = Tree("cat/NOUN");
  File(kWord, "cat", "var untouched = curPredicate;");
  EXPECT_EQ(Strings{}, Calculate(cat));  // the empty fresh one is not added
  Node cow = Tree("cow/NOUN");
  File(kWord, "cow", "curPredicate.setPredicate('PP[CLASS:COW]');");
  EXPECT_EQ(Strings{"PP[CLASS:COW]"}, Calculate(cow));
}

// This script leaves curPredicate alone, so what the tests below get comes from the initializers
// only.
const char kTwoInitializers[] =
    "curNode.addInitializer('PP[CLASS:DOG]');\n"
    "curNode.addInitializer('PP[CLASS:ANIMAL]');\n";

// Each initializer is a result of its own, and the junction of both follows as a third. The hook
// gets the later sense as its first argument, which is why ANIMAL stands in VALUE1 and DOG in
// VALUE2.
TEST_F(NodeCalculationTest, OneChildWithTwoInitializersAndHooks) {
  Node np = Tree("(NP dog/NOUN)");
  File(kWord, "dog", kTwoInitializers);
  ScratchDir::Write(kHooks, kOrHooks);
  EXPECT_EQ((Strings{"PP[CLASS:DOG]", "PP[CLASS:ANIMAL]",
                     "OR[VALUE1:PP[CLASS:ANIMAL]/VALUE2:PP[CLASS:DOG]]"}),
            Calculate(np));
}

TEST_F(NodeCalculationTest, WithoutHooksTheJunctionIsAnAnd) {
  Node np = Tree("(NP dog/NOUN)");
  File(kWord, "dog", kTwoInitializers);
  EXPECT_EQ((Strings{"PP[CLASS:DOG]", "PP[CLASS:ANIMAL]",
                     "AND[VALUE1:PP[CLASS:ANIMAL]/VALUE2:PP[CLASS:DOG]]"}),
            Calculate(np));
  // A Hooks script that fails falls back the same way, with the texts from
  // before the failed reading.
  Node again = Tree("(NP dog/NOUN)");
  // 'PP[' cannot be read as a predicate, so the hook's answer is unusable. The cache must be
  // cleared because the first calculation already looked for the Hooks file, and a missing file is
  // remembered as well.
  ScratchDir::Write(kHooks, "function entityJunction(a, b) { return 'PP['; }");
  ClearFileCache();
  EXPECT_EQ((Strings{"PP[CLASS:DOG]", "PP[CLASS:ANIMAL]",
                     "AND[VALUE1:PP[CLASS:ANIMAL]/VALUE2:PP[CLASS:DOG]]"}),
            Calculate(again));
}

// The junction's value is read as its plain text, so a Predicate object
// returned is "[object Predicate]", which fails: the AND is taken.
// Senses are joined into one AND per sense until the chain is as deep as a
// predicate may nest; one sense more and the chain is given up, while the
// senses themselves stay results.
TEST_F(NodeCalculationTest, JunctionsChainAsDeepAsAPredicateMayNest) {
  // A chain of n senses has n - 1 ANDs around the innermost PP and so is n levels deep. That makes
  // kMaxNesting the last number of senses that still gives a junction.
  const int deepest = CPredicate::kMaxNesting;
  for (int senses : {deepest, deepest + 1}) {
    SCOPED_TRACE(senses);
    Node np = Tree("(NP dog/NOUN)");
    File(kWord, "dog",
         "for (var i = 0; i < " + std::to_string(senses) +
             "; ++i) curNode.addInitializer('PP[CLASS:D' + i + ']');");
    // Both rounds write the same dog.js, so the second would otherwise run with the first round's
    // number of senses.
    ClearFileCache();
    Strings expected;
    std::string chain = "PP[CLASS:D0]";
    for (int i = 0; i < senses; ++i) {
      const std::string sense = "PP[CLASS:D" + std::to_string(i) + "]";
      expected.push_back(sense);
      // The newest sense goes outside. After three senses the chain is
      // AND[VALUE1:D2/VALUE2:AND[VALUE1:D1/VALUE2:D0]], each D standing for its whole PP.
      if (i > 0) chain = "AND[VALUE1:" + sense + "/VALUE2:" + chain + "]";
    }
    if (senses == deepest) expected.push_back(chain);
    // Compared as a plain truth value, so a failure does not print the long nested texts.
    EXPECT_TRUE(expected == Calculate(np));
  }
}

TEST_F(NodeCalculationTest, AJunctionReturningAnObjectFallsBack) {
  Node np = Tree("(NP dog/NOUN)");
  File(kWord, "dog", kTwoInitializers);
  // The OR text is put together as in kOrHooks. The difference is that it goes to new_predicate
  // and the resulting object is returned instead of the text.
  ScratchDir::Write(
      kHooks,
      "function entityJunction(a, b) {\n"
      "  return new_predicate('OR[VALUE1:' + a + '/VALUE2:' + b + "
      "']');\n}\n");
  EXPECT_EQ((Strings{"PP[CLASS:DOG]", "PP[CLASS:ANIMAL]",
                     "AND[VALUE1:PP[CLASS:ANIMAL]/VALUE2:PP[CLASS:DOG]]"}),
            Calculate(np));
}

// Forty senses of one word nest forty levels of AND and one role combined
// forty times as many: both well past the bound of function calls, which
// they do not touch.
TEST_F(NodeCalculationTest, ManyInitializersAndCombinationsNestDeeply) {
  Node np = Tree("(NP dog/NOUN)");
  File(kWord, "dog",
       "for (var i = 0; i < 40; ++i) {\n"
       "  curNode.addInitializer('PP[CLASS:C' + i + ']');\n"
       "}\n");
  const std::vector<std::string> results = Calculate(np);
  // Forty senses and one junction: index 39 holds the last sense and index 40 the AND over all of
  // them, in which each sense must appear once.
  ASSERT_EQ(41u, results.size());
  EXPECT_EQ("PP[CLASS:C39]", results[39]);
  EXPECT_EQ(40u, Count(results[40], "PP[CLASS:C"));
  Node cat = Tree("(NP cat/NOUN)");
  // All forty fillers go to the same role, so the first fills it and the other 39 each add an AND.
  // They sit in a single initializer, so there is nothing to join and only one result.
  File(kWord, "cat",
       "var p = new_predicate();\n"
       "p.setPredicate('PP[CLASS:CAT]');\n"
       "for (var i = 0; i < 40; ++i) p.setRoleFillerPair('SEEN', 'T' + i, 0);\n"
       "curNode.addInitializer(p.desc);\n");
  const std::vector<std::string> one = Calculate(cat);
  ASSERT_EQ(1u, one.size());
  EXPECT_EQ(39u, Count(one[0], "AND[VALUE1:"));  // the first one is new
}

// After C++ and script escapes the second name is a\b"+"c. Pasted between double quotes into a
// script's source, its quotes would close and reopen the string and the backslash would start an
// escape, so the expected text shows that the arguments arrive unchanged.
TEST_F(NodeCalculationTest, TheJunctionGetsQuotesAndBackslashesAsTheyAre) {
  Node np = Tree("(NP dog/NOUN)");
  File(kWord, "dog",
       "curNode.addInitializer('PP[NAME:O\"B]');\n"
       "curNode.addInitializer('PP[NAME:a\\\\b\"+\"c]');\n");
  ScratchDir::Write(kHooks, kOrHooks);
  const std::vector<std::string> results = Calculate(np);
  ASSERT_EQ(3u, results.size());
  EXPECT_EQ("PP[NAME:O\"B]", results[0]);
  EXPECT_EQ("PP[NAME:a\\b\"+\"c]", results[1]);
  EXPECT_EQ("OR[VALUE1:PP[NAME:a\\b\"+\"c]/VALUE2:PP[NAME:O\"B]]", results[2]);
}

TEST_F(NodeCalculationTest, ASecondCallReturnsTheCacheWithoutScripts) {
  Node np = Tree("(NP big/ADJ dog/NOUN)");
  File(kWord, "dog",
       "print('dog ran\\n'); curNode.addInitializer('PP[CLASS:DOG]');");
  // The check of initialized() tells the two runs of this script apart. In the first no
  // initializer has been found yet and it only prints; in the second it gets the predicate of
  // "dog" and adds SIZE. Hence "big ran" comes before and after "dog ran".
  File(kWord, "big",
       "print('big ran\\n');\n"
       "if (curPredicate.initialized())\n"
       "  curPredicate.setRoleFillerPair('SIZE', 'BIG');");
  std::string printed;
  const std::vector<std::string> first = Calculate(np, &printed);
  EXPECT_EQ(Strings{"PP[CLASS:DOG/SIZE:BIG]"}, first);
  EXPECT_EQ("big ran\ndog ran\nbig ran\n", printed);
  const PredicateList cached = np->GetResultPredicates();
  EXPECT_EQ(first, Calculate(np, &printed));
  EXPECT_EQ("", printed);
  // The pointers are compared, so the second call must hand out the very same predicate and not an
  // equal one.
  EXPECT_EQ(cached[0].get(), np->CalculatePredicates("")[0].get());
}

// With a text there is no search for an initializer: the predicate read from it goes through the
// children's scripts, and each adds its own role. CLASS:X from the text is therefore still in the
// result.
TEST_F(NodeCalculationTest, ATextPassesThroughEveryChild) {
  Node np = Tree("(NP:R1 the/DET big/ADJ dog/NOUN)");
  const char kAddSpelling[] =
      "curPredicate.setRoleFillerPair(curNode.spelling.toUpperCase(), "
      "'1');";
  for (const char* word : {"the", "big", "dog"})
    File(kWord, word, kAddSpelling);
  // Neither a child marked as processed nor a result already on the node may cut this calculation
  // short, and OLD:1 must not turn up in what it returns.
  np->GetChild(2)->MarkProcessed();
  RefHandle<CPredicate> old(new CPredicate());
  old->SetPredicateString("PP[OLD:1]");
  np->AddResultPredicate(old, false);
  EXPECT_EQ(Strings{"PP[BIG:1/CLASS:X/DOG:1/THE:1]"},
            Calculate(np, "PP[CLASS:X]"));
}

// The calls without a text must give the same predicate as the first one. X:1 comes only from that
// first call's text, so they can match it only by returning what it left on the node.
TEST_F(NodeCalculationTest, ToPredicateWithATextFromAScript) {
  Node s = Tree("(S (NP big/ADJ dog/NOUN) runs/VERB)");
  File(kWord, "big", "curPredicate.setRoleFillerPair('SIZE', 'BIG');");
  File(kWord, "dog", "curPredicate.setRoleFillerPair('CLASS', 'DOG');");
  File(kWord, "runs",
       "var np = curNode.navigate(curNode.eSiblingLeft);\n"
       "var a = np.toPredicate('PP[X:1]');\n"
       "var b = np.toPredicate(undefined);\n"
       "var c = np.toPredicate();\n"
       "curNode.addInitializer('PP[SEEN:' + a.desc + ']');\n"
       "curNode.addInitializer('PP[SAME:' + (b.desc == a.desc && "
       "c.desc == a.desc) + ']');\n");
  Calculate(s);
  EXPECT_EQ((Strings{"PP[SEEN:PP[CLASS:DOG/SIZE:BIG/X:1]]", "PP[SAME:true]"}),
            Texts(s->GetChild(1)->GetInitializers()));
}

// The setting names sequence 2 while the fixture starts with 1, so the first calculation fails
// silently. The same tree calculated under number 2 prints its reason.
TEST_F(NodeCalculationTest, FailureReasonsForTheWantedSequence) {
  Node np = Tree("(NP big/ADJ dog/NOUN)");
  File(kWord, "dog", "curNode.addInitializer('PP[CLASS:DOG]');");
  // Running without an error is not enough for a partner. It was given PP[CLASS:DOG] and did
  // nothing with it, which counts as a refusal and drops the initializer.
  File(kWord, "big", "var refuse = 1;");
  Setting("FAILUREREASON", "T1:2");
  std::string printed;
  EXPECT_EQ(Strings{}, Calculate(np, &printed));
  EXPECT_EQ("", printed);

  SetCurrentSequenceNumber(2);
  np = Tree("(NP big/ADJ dog/NOUN)");
  EXPECT_EQ(Strings{}, Calculate(np, &printed));
  EXPECT_EQ(
      "FAILURE REASON (potential): The node 'big' aborted (or did not "
      "populate curPredicate) when called with predicate PP[CLASS:DOG].\n",
      printed);

  // Neither word has a script, so there is no predicate to begin with. One calculation writes the
  // line twice.
  Node bare = Tree("(NP red/ADJ cow/NOUN)");
  EXPECT_EQ(Strings{}, Calculate(bare, &printed));
  const std::string none =
      "FAILURE REASON (potential): No initializer was found while "
      "calculating the node red cow.\n";
  EXPECT_EQ(none + none, printed);

  // The message of the reading error, then the line's own full stop.
  EXPECT_EQ(Strings{}, Calculate(bare, &printed, "PP[A:"));
  EXPECT_EQ(
      "FAILURE REASON: Exception: The predicate construction string 'PP[A:' "
      "does not end with a role-filler pairs suffix..\n",
      printed);
  // The reading error is turned into a printed line and an empty result, and the stage and the
  // node stack must be back where they were before the call.
  EXPECT_EQ(0, bare->GetCalculationStage());
  EXPECT_EQ(nullptr, TopNode());
}

TEST_F(NodeCalculationTest, TheScriptTraceSettingAlsoPrintsFailureReasons) {
  Node np = Tree("(NP big/ADJ dog/NOUN)");
  File(kWord, "dog", "curNode.addInitializer('PP[CLASS:DOG]');");
  File(kWord, "big", "var refuse = 1;");
  Setting("JAVASCRIPTTRACE", "TRUE");
  std::string printed;
  Calculate(np, &printed);
  // The trace may write other lines too, so the message is searched for and not compared with the
  // whole output.
  EXPECT_NE(std::string::npos,
            printed.find("FAILURE REASON (potential): The node 'big' aborted "
                         "(or did not populate curPredicate) when called with "
                         "predicate PP[CLASS:DOG].\n"))
      << printed;
}

// The script of "big" hands on the predicate that belongs to its sibling "dog", and "red" then
// writes COLOR into it. Without a copy in between, the initializer kept by "dog" would change as
// well, which the checks at the end rule out.
TEST_F(NodeCalculationTest, APartnerReturningAnotherNodesPredicateIsCopied) {
  Node np = Tree("(NP big/ADJ dog/NOUN red/ADJ)");
  File(kWord, "dog", "curNode.addInitializer('PP[CLASS:DOG]');");
  File(kWord, "big",
       "var p = curNode.navigate(curNode.eNextSibling).toPredicate();\n"
       "if (p) curPredicate = p; else curPredicate.abort();");
  File(kWord, "red",
       "if (curPredicate.initialized())\n"
       "  curPredicate.setRoleFillerPair('COLOR', 'RED');");
  EXPECT_EQ(Strings{"PP[CLASS:DOG/COLOR:RED]"}, Calculate(np));
  const PredicateList& kept = np->GetChild(1)->GetInitializers();
  ASSERT_EQ(1u, kept.size());
  EXPECT_EQ("PP[CLASS:DOG]", kept[0]->ToString(false));
  EXPECT_FALSE(kept[0]->IsAborted());
}

// The copy is of the object: the next partner still sees the variables
// the handed-on predicate holds, and a literal that does not read back as
// text stays as it is.
TEST_F(NodeCalculationTest, TheCopyOfAHandedOnPredicateKeepsItsVariables) {
  // The variable X does not show in the predicate's text, so a copy made by writing and reading
  // that text would lose it, and "red" could not put SEEN under GOT.
  Node np = Tree("(NP big/ADJ dog/NOUN red/ADJ)");
  File(kWord, "dog", "curNode.addInitializer('PP[CLASS:DOG]');");
  File(kWord, "big",
       "var p = new_predicate();\n"
       "p.setPredicate('PP[CLASS:DOG]');\n"
       "p.setVariable('X', 'SEEN');\n"
       "p.setRoleFillerPair('PATH', 'a/b', 1);\n"
       "curPredicate = p;");
  File(kWord, "red",
       "curPredicate.setRoleFillerPair('GOT', "
       "String(curPredicate.getVariable('X')), 1);");
  EXPECT_EQ(Strings{"PP[CLASS:DOG/GOT:SEEN/PATH:'a/b']"}, Calculate(np));
}

// Each script asks for the node it is running on. The part of speech script gets the rule script's
// result as INNER; the rule script gets nothing, so its INNER is 0 and DEPTH:3 appears nowhere.
// The nesting therefore ends by itself.
TEST_F(NodeCalculationTest, AskingForItsOwnNodeFourTimesDeep) {
  Node n = Tree("dog/NOUN");
  // The reader gives rules to bracketed nodes only, so a token that needs one gets it here.
  n->SetConstructionLine("R1");
  File(kPOS, "NOUN",
       "var p = curNode.toPredicate();\n"
       "curPredicate.setPredicate('PP[DEPTH:1/INNER:' + (p ? p.desc : 0) + "
       "']');");
  File(kRule, "R1",
       "var p = curNode.toPredicate();\n"
       "curPredicate.setPredicate('PP[DEPTH:2/INNER:' + (p ? p.desc : 0) + "
       "']');");
  File(kWord, "dog",
       "var p = curNode.toPredicate();\n"
       "curPredicate.setPredicate('PP[DEPTH:3]');");
  EXPECT_EQ(Strings{"PP[DEPTH:1/INNER:PP[DEPTH:2/INNER:0]]"}, Calculate(n));
  EXPECT_EQ(0, n->GetCalculationStage());
  EXPECT_EQ(nullptr, TopNode());
  EXPECT_TRUE(n->IsProcessed());
}

TEST_F(NodeCalculationTest, AnErrorLeavingTheCalculationRestoresItsState) {
  Node np = Tree("(NP red/ADJ cow/NOUN)");
  // Without a current test case even the failure handler fails, so the
  // error leaves the calculation.
  SetCurrentTestCases(nullptr, nullptr);
  // Called directly and not through Calculate, which would leave its output capture open when the
  // exception passes through it.
  EXPECT_THROW(np->CalculatePredicates(""), std::runtime_error);
  EXPECT_EQ(0, np->GetCalculationStage());
  EXPECT_EQ(nullptr, TopNode());
}

}  // namespace
}  // namespace quenlix
