/*
 * Checks predicates end to end: reading them from text, printing them, comparing, combining and
 * joining them, and what stays reachable once an owner is gone. Most tests walk a table of cases,
 * build predicates through `Read` or `SetPredicateString`, and compare the compact or pretty text
 * with a literal, so printing serves as the main view of the internal state. The fixture gives
 * each test a current test case and an emptied file cache, which script runs inside fillers rely
 * on. Serial numbers and the keep-alive list outlive a single test, so the code here measures
 * serials relative to a starting point and empties the list before counting.
 */
#include "predicates/predicate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "predicates/predicate_fixture.h"

namespace quenlix {
namespace {

using quenlix_test::ExpectThrowsWithMessage;
using quenlix_test::Filler;
using quenlix_test::Read;
using PredicateStringTest = quenlix_test::PredicateTest;

struct PrintCase {
  const char* input;
  const char* compact;
  const char* pretty;  // null: not checked
  bool reread = true;  // both forms read back to an equal predicate
};

// The compact form is a normal form: names in upper case, outer spaces trimmed, pairs ordered by
// role, and the last value kept where a role repeats. A role starting with an underscore binds a
// variable and is not printed, so `_X:JOHN` vanishes. In the pretty form a continuation line
// starts under the first role of its own predicate: for `PTRANS[B:PP[` that is 7 + 2 + 3 = 12
// spaces before `D`.
TEST_F(PredicateStringTest, ReadsAndPrints) {
  const PrintCase cases[] = {
      {"PTRANS[A:JOHN/B:BOOK]", "PTRANS[A:JOHN/B:BOOK]",
       "PTRANS[A:JOHN\n       B:BOOK]"},
      {" ptrans [b:BOOK/ a :JOHN]", "PTRANS[A:JOHN/B:BOOK]", nullptr},
      {"PTRANS[A:JOHN/B:PP[C:BOOK/D:RED]]", "PTRANS[A:JOHN/B:PP[C:BOOK/D:RED]]",
       "PTRANS[A:JOHN\n"
       "       B:PP[C:BOOK\n"
       "            D:RED]]"},
      {"PP[A:OR[VALUE1:PP[B:1/C:2]/VALUE2:X]/D:Y]",
       "PP[A:OR[VALUE1:PP[B:1/C:2]/VALUE2:X]/D:Y]",
       "PP[A:OR[VALUE1:PP[B:1\n"
       "                  C:2]\n"
       "        VALUE2:X]\n"
       "   D:Y]"},
      {"PP[A:'x/y']", "PP[A:'x/y']", nullptr},
      {"PP[A:'[x'/B:2]", "PP[A:'[x'/B:2]", "PP[A:'[x'\n   B:2]"},
      {"PP[A:B:C]", "PP[A:B:C]", nullptr},
      {"PP[A:1/]", "PP[A:1]", "PP[A:1]"},
      {"PP[A:1\nB:2]", "PP[A:1/B:2]", "PP[A:1\n   B:2]"},
      {"PP[A:1/A:2]", "PP[A:2]", nullptr},
      // Trimmed, the literal reads back as a nested predicate.
      {"PTRANS[A:PP[B:1] ]", "PTRANS[A:PP[B:1]]", nullptr, false},
      {"PP[A:3.5]", "PP[A:3.5]", nullptr},
      {"PP[A: x ; y ]", "PP[A:x;y]", nullptr},
      {"unset [A:1]", "UNSET[A:1]", nullptr},
      {"AND[VALUE1:CAT/VALUE2:!DOG]", "AND[VALUE1:CAT/VALUE2:!DOG]", nullptr},
      {"PP[_X:JOHN/A:{X}]", "PP[A:{X}]", nullptr},
      {"PP[A:NOT[VALUE:PP[B:{DEFINED}]]]", "PP[A:NOT[VALUE:PP[B:{DEFINED}]]]",
       nullptr},
      {"DO[A:x]y]", "DO[A:x]y]", nullptr},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.input);
    RefHandle<CPredicate> p = Read(c.input);
    EXPECT_EQ(c.compact, p->ToString(false));
    if (c.pretty != nullptr) {
      EXPECT_EQ(c.pretty, p->ToString(true));
    }
    // The flag is compared, not merely consulted: a case marked false must read back as an unequal
    // predicate, so a change that made the two agree would fail here too.
    EXPECT_EQ(c.reread, p->IsEqual(Read(p->ToString(false))));
    EXPECT_EQ(c.reread, p->IsEqual(Read(p->ToString(true))));
  }
}

// A value set as a filler only may hold what a construction string cannot
// hold unquoted. It prints quoted, inner quotes doubled; that text reads and
// prints again as itself, so later readings (replaceAll, copies through
// text) keep working. The quoted literal keeps its quotes when read.
TEST_F(PredicateStringTest, LiteralsThatWouldBreakThePairListPrintQuoted) {
  // Quoting depends on the content. A value that is already one quoted literal, such as `'a'`, or
  // that reads as a predicate, such as `PP[B:1]`, prints as it stands. `'a'/'b'` begins and ends
  // with quotes but has a bare slash between, so it is wrapped and its four quotes are doubled.
  const struct {
    const char* value;
    const char* compact;
  } cases[] = {
      {"a/b", "PP[A:'a/b'/Z:1]"},
      {"it's", "PP[A:'it''s'/Z:1]"},
      {"[x]/y", "PP[A:'[x]/y'/Z:1]"},
      {"PP[B:1]", "PP[A:PP[B:1]/Z:1]"},
      {"'a'/'b'", "PP[A:'''a''/''b'''/Z:1]"},
      {"'a'", "PP[A:'a'/Z:1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    RefHandle<CPredicate> p = Read("PP[Z:1]");
    // With replace set, the value goes in as a filler and never passes through the pair reader,
    // which would have split `a/b` at the slash.
    p->SetRoleFillerPair("A", Filler(p.get(), c.value), true, AND);
    // The filler keeps the raw value; quotes are added only when the predicate is printed.
    EXPECT_EQ(c.value, p->GetFiller("A")->GetText());
    EXPECT_EQ(c.compact, p->ToString(false));
    RefHandle<CPredicate> again = Read(p->ToString(false));
    EXPECT_EQ(c.compact, again->ToString(false));
    EXPECT_EQ(c.compact, Read(p->ToString(true))->ToString(false));
    // The awkward value under `A` must not disturb the replacement: exactly one match is counted
    // in each case, also where `A` holds a nested predicate.
    std::int32_t count = 0;
    RefHandle<CPredicate> replaced =
        p->ReplaceAll("PP[Z:1]", "PP[Z:2]", &count);
    EXPECT_EQ(1, count);
  }
}

TEST_F(PredicateStringTest, NestedPredicatesAndLiterals) {
  // Three near misses side by side: the blank before the slash makes `A` a literal although its
  // trimmed text looks like a predicate, `B` is a true nested predicate, and `C` has the right
  // brackets but a pair without a separator.
  RefHandle<CPredicate> p = Read("PTRANS[A:PP[B:1] /B:PP[C:BOOK]/C:PP[x]]");
  EXPECT_EQ(FillerKind::Literal, p->GetFiller("A")->GetKind());
  EXPECT_EQ("PP[B:1]", p->GetFiller("A")->GetText());
  ASSERT_EQ(FillerKind::Predicate, p->GetFiller("B")->GetKind());
  // A plain pointer is enough here, because `p` holds the filler and the filler holds the nested
  // predicate for the rest of the test.
  CPredicate* nested = p->GetFiller("B")->GetSubPredicate().get();
  EXPECT_EQ(PP, nested->GetPrimitive());
  // The parent link of a nested predicate leads straight to the enclosing predicate, the same
  // object that owns the filler between them.
  EXPECT_EQ(p.get(), nested->parent());
  EXPECT_EQ(p.get(), p->GetFiller("B")->owner());
  EXPECT_EQ(p, nested->GetRoot());
  EXPECT_EQ(p, nested->GetParent());
  EXPECT_FALSE(p->GetParent());
  // A nested attempt that fails becomes a literal.
  EXPECT_EQ(FillerKind::Literal, p->GetFiller("C")->GetKind());
  EXPECT_EQ("PP[x]", p->GetFiller("C")->GetText());
}

// The order of the checks decides the message. `PTRANS` has neither bracket, yet the missing
// suffix is what gets reported. The primitive is trimmed and put in upper case before it is
// quoted, so ` foo ` appears as `FOO`. An empty pair between two slashes is an error, whereas a
// single trailing slash is accepted when reading `PP[A:1/]`. A variable binding alone does not
// count as a pair.
TEST_F(PredicateStringTest, Misconstructions) {
  const struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"", "The predicate construction string cannot be empty."},
      {"PTRANS[A:",
       "The predicate construction string 'PTRANS[A:' does not end with a "
       "role-filler pairs suffix."},
      {"PTRANS",
       "The predicate construction string 'PTRANS' does not end with a "
       "role-filler pairs suffix."},
      {"A:1]",
       "The predicate construction string does not include a role-filler "
       "pairs prefix."},
      {"FOO[A:1]", "FOO is not a primitive."},
      {" foo [A:1]", "FOO is not a primitive."},
      {"[A:1]", " is not a primitive."},
      {"PP[A]", "The role-filler pair A is misconstructed (no separator)."},
      {"PP[A:1//B:2]",
       "The role-filler pair  is misconstructed (no separator)."},
      {"PP[]", "A valid predicate needs at least one role-filler pair."},
      {"PP[_X:1]", "A valid predicate needs at least one role-filler pair."},
      {"AND[VALUE1:!DOG/VALUE2:DOG]",
       "AND[VALUE1:!DOG/VALUE2:DOG] predicate contradiction, a DOG cannot be "
       "not a DOG at the same time."},
      {"AND[VALUE1:DOG/VALUE2:!DOG]",
       "AND[VALUE1:DOG/VALUE2:!DOG] predicate contradiction, a DOG cannot be "
       "not a DOG at the same time."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    RefHandle<CPredicate> p(new CPredicate());
    ExpectThrowsWithMessage<CPredicate::CMisconstructedPredicateString>(
        [&] { p->SetPredicateString(c.input); }, c.message);
  }
}

// A malformed filler raises its own exception type, and reading does not convert it. This holds at
// depth too: in `PP[A:PP[B:]]` the inner fault reaches the caller, while a misconstructed inner
// predicate would have turned into a literal.
TEST_F(PredicateStringTest, FillerFaultsPassThrough) {
  const struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"PP[A:]", "The filler content is empty."},
      {"PP[A:1;]", "The filler content is empty."},
      {"PP[A:{X]", "The variable filler is not enclosed in {} appropriately."},
      {"PP[A:PP[B:]]", "The filler content is empty."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    RefHandle<CPredicate> p(new CPredicate());
    ExpectThrowsWithMessage<CFiller::CMisconstructedFiller>(
        [&] { p->SetPredicateString(c.input); }, c.message);
  }
}

TEST_F(PredicateStringTest, FaultsKeepWhatWasRead) {
  RefHandle<CPredicate> p = Read("PP[Z:9]");
  p->SetVariable("V", "1");
  // Pairs are stored as they are read, so the fault at `B` comes after the primitive and `A:1` are
  // in place.
  EXPECT_THROW(p->SetPredicateString("MOVE[A:1/B]"),
               CPredicate::CMisconstructedPredicateString);
  // A failed read is not rolled back: the old `Z:9` is gone and the new primitive and first pair
  // remain. Variables are not reset by reading, so `V` survives. A caller that needs the former
  // state has to save it beforehand.
  EXPECT_EQ(MOVE, p->GetPrimitive());
  EXPECT_EQ("MOVE[A:1]", p->ToString(false));
  EXPECT_EQ(1u, p->GetVariableMap().count("V"));
  // A failed nested attempt keeps the count its filler raised; reading the
  // text as a filler then raises it once more.
  RefHandle<CPredicate> q = Read("PP[A:PP[B:x;y/C]]");
  EXPECT_EQ(FillerKind::Literal, q->GetFiller("A")->GetKind());
  // Once the nested attempt is given up, the semicolon splits the whole text, so the filler's own
  // value ends in front of it, at `PP[B:x`.
  EXPECT_EQ("PP[B:x", q->GetFiller("A")->GetText());
  EXPECT_EQ(2, q->GetInferenceCount());
}

// "PP[A:" repeated `depth` times around "1", closed again.
std::string Nested(int depth) {
  std::string s = "1";
  // Wraps from the inside out: `Nested(2)` gives `PP[A:PP[A:1]]`. Depth 0 would give the bare `1`,
  // which is not a predicate.
  for (int i = 0; i < depth; ++i) s = "PP[A:" + s + "]";
  return s;
}

// Plain nesting is bounded by a generous depth of its own; the bound of
// function calls does not count it.
TEST_F(PredicateStringTest, NestingIsBounded) {
  // The bound is inclusive: exactly `kMaxNesting` levels still read and print back unchanged.
  RefHandle<CPredicate> deep = Read(Nested(CPredicate::kMaxNesting));
  EXPECT_EQ(Nested(CPredicate::kMaxNesting), deep->ToString(false));
  RefHandle<CPredicate> p(new CPredicate());
  // This fault has the same type as the ones that make a nested attempt fall back to a literal,
  // but it must reach the caller instead of being absorbed at some level on the way out.
  ExpectThrowsWithMessage<CPredicate::CMisconstructedPredicateString>(
      [&] { p->SetPredicateString(Nested(CPredicate::kMaxNesting + 1)); },
      "Predicate nesting too deep.");
  // The reader is usable again afterwards.
  EXPECT_EQ("PP[A:PP[A:1]]", Read(Nested(2))->ToString(false));
}

// The serial number the next predicate made will have.
unsigned long NextSerial() {
  // The probe takes a serial number itself, so runs that are to be compared must call this equally
  // often.
  RefHandle<CPredicate> probe(new CPredicate());
  // `sizeof` counts the terminating null, which makes up for the blank after the word: 23
  // characters plus 1 gives offset 24, the first digit. `stoul` then stops at the colon.
  return std::stoul(
      probe->Inspect(0).substr(sizeof("Inspection of Predicate")));
}

unsigned long SerialOf(const CPredicate& p) {
  return std::stoul(p.Inspect(0).substr(sizeof("Inspection of Predicate")));
}

std::string VariablesOf(const CPredicate& p) {
  std::string out;
  for (const auto& [name, values] : p.GetVariableMap()) {
    out += name + "=";
    // Every value is followed by a comma, a null one included, so the number of values stays
    // visible: one value `1` under `V` gives `V=1,`.
    for (const auto& v : values) out += (v ? v->ToString(false) : "") + ",";
  }
  return out;
}

// What a reader of the predicate could tell apart: both texts, inference
// counts and variables of it and of its two values, the serial numbers the
// join used and gave the second value.
std::string Observed(const CPredicate& p, unsigned long before) {
  std::string out = p.ToString(false) + "\n" + p.ToString(true) + "\n" +
                    std::to_string(p.GetInferenceCount()) + " " +
                    VariablesOf(p) + "\n";
  for (const char* role : {"VALUE1", "VALUE2"}) {
    RefHandle<CFiller> f = p.GetFiller(role);
    // A predicate that was not joined has no such roles, and a value may also be a plain literal;
    // neither has a nested predicate to describe.
    if (!f || !f->NestedPredicate()) continue;
    const CPredicate& v = *f->NestedPredicate();
    // The serial is given as a distance from `before`, since the two ways of joining run one after
    // the other and can never share absolute numbers.
    out += std::string(role) + " " + std::to_string(v.GetInferenceCount()) +
           " " + VariablesOf(v) + " " + std::to_string(v.NestingDepth()) +
           " serial+" + std::to_string(SerialOf(v) - before) + "\n";
  }
  return out + "used " + std::to_string(NextSerial() - before);
}

// Joining interpretations one after the other gives what reading the text
// AND[VALUE1:current/VALUE2:previous] gives at each step, also where the
// texts do not read back as they are (the join then reads them).
TEST_F(PredicateStringTest, JoiningAsAndIsReadingTheJoinedText) {
  // The cases without `change` vary what the texts contain. The later ones alter the predicate
  // after it was read, which puts in things its text cannot carry as they are, such as an unquoted
  // slash, or does not show at all, such as a variable.
  const struct {
    const char* name;
    std::vector<std::string> items;
    // Done to the current interpretation before each join, as a partner
    // script might.
    void (*change)(CPredicate& acc);
  } cases[] = {
      {"plain", {"PP[A:0]", "PP[A:1]", "PP[A:2]", "PP[A:3]"}, nullptr},
      {"alternatives",
       {"PP[A:x;y/B:PP[C:1;2]]", "PP[A:z]", "PP[D:u;v;w]"},
       nullptr},
      {"bound variables", {"PP[_V:1/A:x]", "PP[_W:2/A:y]", "PP[A:z]"}, nullptr},
      {"bracket closed early",
       {"PP[B:0]", "PP[A:x]y]", "PP[C:2]", "PP[D:3]"},
       nullptr},
      {"quoted", {"PP[A:'a/b']", "PP[A:'c'/B:1]", "PP[A:2]"}, nullptr},
      {"nested falls back",
       {"PP[A:PP[B:x;y/C]]", "PP[A:1]", "PP[A:2]"},
       nullptr},
      {"numbers", {"PP[A:1.5]", "PP[A:2.5/B:MOVE[C:x]]", "PP[A:3]"}, nullptr},
      {"split literal set",
       {"PP[A:0]", "PP[A:1]", "PP[A:2]"},
       [](CPredicate& acc) {
         acc.SetRoleFillerPair("S", Filler(&acc, "'a'/'b'"), true, AND);
       }},
      {"slash set",
       {"PP[A:0]", "PP[A:1]", "PP[A:2]"},
       [](CPredicate& acc) {
         acc.SetRoleFillerPair("S", Filler(&acc, "x/y"), true, AND);
       }},
      {"variable set",
       {"PP[A:0]", "PP[A:1]", "PP[A:2]"},
       [](CPredicate& acc) { acc.SetVariable("X", "SEEN"); }},
      {"binding role set",
       {"PP[A:0]", "PP[A:1]", "PP[A:2]"},
       [](CPredicate& acc) {
         acc.SetRoleFillerPair("_R", Filler(&acc, "v"), true, AND);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two accumulators go through the same items: `text` is rebuilt from a string at each step,
    // `joined` reuses pairs through the chain. Both objects live across all steps, because
    // variables and inference counts pile up on them and are part of the comparison.
    RefHandle<CPredicate> text(new CPredicate());
    RefHandle<CPredicate> joined(new CPredicate());
    CPredicate::AndChain chain;
    for (std::size_t k = 0; k < c.items.size(); ++k) {
      SCOPED_TRACE(k);
      unsigned long before = NextSerial();
      // Has to be captured now, as reading the next item into the same object discards its pairs.
      const std::string previous =
          k > 0 ? text->ToString(false) : std::string();
      text->SetPredicateString(c.items[k]);
      if (c.change != nullptr) c.change(*text);
      if (k > 0) {
        // The newest item becomes `VALUE1` and everything before it nests in `VALUE2`. After three
        // plain items the text is `AND[VALUE1:PP[A:2]/VALUE2:AND[VALUE1:PP[A:1]/VALUE2:PP[A:0]]]`.
        text->SetPredicateString("AND[VALUE1:" + text->ToString(false) +
                                 "/VALUE2:" + previous + "]");
      }
      const std::string expected = Observed(*text, before);

      // Measured afresh, so that the serials used by the text route do not count against the
      // joining route.
      before = NextSerial();
      // The pairs must be taken out before the next read replaces them; the chain holds them until
      // the join puts them under `VALUE2`. The first item has nothing before it and is not joined.
      if (k > 0) chain.previous = joined->TakePairs();
      joined->SetPredicateString(c.items[k]);
      if (c.change != nullptr) c.change(*joined);
      if (k > 0) {
        ASSERT_TRUE(joined->JoinAsAnd(joined->ToString(false), chain));
      }
      EXPECT_EQ(expected, Observed(*joined, before));
    }
  }
}

// A chain may nest as deep as a text may: the join that would go one level
// deeper refuses, where reading the joined text fails.
TEST_F(PredicateStringTest, JoiningStopsWhereReadingWould) {
  RefHandle<CPredicate> acc(new CPredicate());
  CPredicate::AndChain chain;
  acc->SetPredicateString("PP[A:0]");
  // Starts at 1 because `PP[A:0]` is already one level deep. Each join adds a level, so
  // `kMaxNesting - 1` joins reach the limit exactly.
  for (int k = 1; k < CPredicate::kMaxNesting; ++k) {
    chain.previous = acc->TakePairs();
    acc->SetPredicateString("PP[A:1]");
    ASSERT_TRUE(acc->JoinAsAnd(acc->ToString(false), chain)) << k;
  }
  EXPECT_EQ(CPredicate::kMaxNesting, acc->NestingDepth());
  const std::string deepest = acc->ToString(false);
  EXPECT_EQ(deepest, Read(deepest)->ToString(false));
  ExpectThrowsWithMessage<CPredicate::CMisconstructedPredicateString>(
      [&] { Read("AND[VALUE1:PP[A:1]/VALUE2:" + deepest + "]"); },
      "Predicate nesting too deep.");
  chain.previous = acc->TakePairs();
  acc->SetPredicateString("PP[A:1]");
  // At the limit the join reports false instead of throwing and leaves the current interpretation
  // as it was read, so a caller must check the result.
  EXPECT_FALSE(acc->JoinAsAnd(acc->ToString(false), chain));
  EXPECT_EQ("PP[A:1]", acc->ToString(false));
}

// `PrimitiveFromString` is stricter than the predicate reader: it neither trims nor changes case,
// and it refuses `UNSET`, although `PrimitiveToString` produces that name and `unset [A:1]` reads
// as a predicate.
TEST_F(PredicateStringTest, Primitives) {
  RefHandle<CPredicate> p(new CPredicate());
  EXPECT_EQ(PTRANS, p->PrimitiveFromString("PTRANS"));
  EXPECT_EQ(DO, p->PrimitiveFromString("DO"));
  for (const char* bad : {"UNSET", "ptrans", " PP", "", "XYZ"}) {
    SCOPED_TRACE(bad);
    ExpectThrowsWithMessage<CPredicate::CMisconstructedPredicateString>(
        [&] { p->PrimitiveFromString(bad); }, "Unknown primitive string.");
  }
  EXPECT_EQ("UNSET", p->PrimitiveToString(UNSET));
  EXPECT_EQ("SPEAK", p->PrimitiveToString(SPEAK));
  for (int bad : {-1, 17}) {
    ExpectThrowsWithMessage<CPredicate::CMisconstructedPredicateString>(
        [&] { p->PrimitiveToString(bad); }, "A primitive is not handled.");
  }
}

TEST_F(PredicateStringTest, Accessors) {
  RefHandle<CPredicate> p = Read("PP[B:2/A:1]");
  std::string role = "untouched";
  RefHandle<CFiller> filler;
  // An index outside the pairs returns false and leaves both output arguments untouched; with two
  // pairs the valid indexes are 0 and 1.
  EXPECT_FALSE(p->GetRoleFillerPair(-1, role, filler));
  EXPECT_FALSE(p->GetRoleFillerPair(2, role, filler));
  EXPECT_EQ("untouched", role);
  EXPECT_FALSE(filler);
  // Indexes follow role order, not the order of writing: `B` was written first but comes second.
  ASSERT_TRUE(p->GetRoleFillerPair(1, role, filler));
  EXPECT_EQ("B", role);
  EXPECT_EQ("2", filler->GetText());
  // Lookup is case-sensitive. Reading from text raises roles to upper case, so a lower-case name
  // finds nothing here.
  EXPECT_FALSE(p->GetFiller("a"));

  p->SetRoleOperation("A", ">");
  // Setting an operation on a role that does not exist is silently ignored and creates no pair.
  p->SetRoleOperation("Q", ">");
  EXPECT_EQ("PP[A:>1/B:2]", p->ToString(false));
  p->SetRoleOperation("A", "?");
  EXPECT_EQ(FillerKind::Literal, p->GetFiller("A")->GetKind());

  p->SetVariable("X", "1");
  p->Abort();
  p->AddInference();
  // `Clear` resets primitive, pairs and variables only. The aborted flag and the inference count
  // stay, and the flag needs its own `ClearAborted`.
  p->Clear();
  EXPECT_EQ(UNSET, p->GetPrimitive());
  EXPECT_TRUE(p->GetPairs().empty());
  EXPECT_TRUE(p->GetVariableMap().empty());
  EXPECT_TRUE(p->IsAborted());
  EXPECT_EQ(1, p->GetInferenceCount());
  p->ClearAborted();
  EXPECT_FALSE(p->IsAborted());
  // Any number is stored as given; the range is checked when a primitive is turned into its name.
  p->SetPrimitive(99);
  EXPECT_EQ(99, p->GetPrimitive());
}

// Equality looks at the primitive and the pairs, after case and order have been evened out by
// reading. Two variable fillers are equal whatever their names, so `{X}` equals `{Y}`, and bound
// variables play no part.
TEST_F(PredicateStringTest, Equality) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"PP[A:1/B:2]", "pp[b:2/a:1]", true},
      {"PP[A:1]", "PP[A:1/B:2]", false},
      {"PP[A:1]", "DO[A:1]", false},
      {"PP[A:1]", "PP[B:1]", false},
      {"PP[A:{X}]", "PP[A:{Y}]", true},
      {"PP[A:PP[B:1]]", "PP[A:PP[B:2]]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(c.equal, Read(c.a)->IsEqual(Read(c.b)));
  }
  RefHandle<CPredicate> with_variable = Read("PP[_X:1/A:1]");
  EXPECT_TRUE(with_variable->IsEqual(Read("PP[A:1]")));
  // A null handle is a valid argument and compares unequal.
  EXPECT_FALSE(with_variable->IsEqual(RefHandle<CPredicate>()));
}

// Without replace, the old and new values are wrapped in a new predicate of the given primitive,
// the old one as `VALUE1`. With replace, the primitive has no effect on the result.
TEST_F(PredicateStringTest, SetRoleFillerPairCombines) {
  const struct {
    const char* first;
    const char* second;
    bool replace;
    std::int32_t primitive;
    const char* result;
  } cases[] = {
      {"1", "2", true, AND, "PP[A:2]"},
      {"1", "2", false, AND, "PP[A:AND[VALUE1:1/VALUE2:2]]"},
      {"1", "2", false, OR, "PP[A:OR[VALUE1:1/VALUE2:2]]"},
      // The first value's alternative lives on inside VALUE1 only.
      {"1;X", "2", false, AND, "PP[A:AND[VALUE1:1;X/VALUE2:2]]"},
      {"PP[B:1/C:2]", "3", false, AND,
       "PP[A:AND[VALUE1:PP[B:1/C:2]/VALUE2:3]]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    RefHandle<CPredicate> p = Read("PP[A:" + std::string(c.first) + "]");
    // Kept to show that combining changes the filler in place: whoever already holds this handle
    // sees the combined value afterwards.
    RefHandle<CFiller> existing = p->GetFiller("A");
    p->SetRoleFillerPair("A", Filler(p.get(), c.second), c.replace,
                         c.primitive);
    EXPECT_EQ(c.result, p->ToString(false));
    if (!c.replace) {
      // The filler object stays; it now holds the combination.
      EXPECT_EQ(existing, p->GetFiller("A"));
      EXPECT_EQ(p.get(), p->GetFiller("A")->GetSubPredicate()->parent());
    }
  }
  RefHandle<CPredicate> p = Read("PP[A:DOG]");
  try {
    p->SetRoleFillerPair("A", Filler(p.get(), "!DOG"), false, AND);
    ADD_FAILURE() << "no exception";
  } catch (const CPredicate::CMisconstructedPredicateString& e) {
    EXPECT_STREQ(
        "AND[VALUE1:DOG/VALUE2:!DOG] predicate contradiction, a DOG cannot be "
        "not a DOG at the same time.",
        e.what());
  }
  // A role written in lower case is kept as written.
  p->SetRoleFillerPair("b", Filler(p.get(), "x"), false, AND);
  // The refused combination left `A` as `DOG`, so a contradiction is found before the existing
  // filler is changed. `b` had no earlier value and is simply added; it sorts after the upper-case
  // roles.
  EXPECT_EQ("PP[A:DOG/b:x]", p->ToString(false));
  EXPECT_FALSE(p->GetFiller("B"));
}

TEST_F(PredicateStringTest, Inspection) {
  RefHandle<CPredicate> p = Read("PP[A:PP[B:1/C:2]/_X:Q]");
  // Adds a second value to `X`, which the `_X:Q` pair already bound to `Q`, so that a variable
  // with several values is covered.
  p->ImportVariables({{"X", {Filler(p.get(), "R")}}});
  const std::string text = p->Inspect(1);
  const std::string head = "Inspection of Predicate ";
  ASSERT_EQ(0u, text.find(head));
  // The header contains a serial number that depends on what ran earlier, so only the text after
  // the colon and line break is compared literally.
  const std::size_t colon = text.find(":\n");
  ASSERT_NE(std::string::npos, colon);
  // The count is of variable names, while the heading is repeated for each value: `X` counts once
  // but is listed twice, both times as number 1. The nested value is printed in pretty form with
  // its own indentation, not shifted to the list's tabs.
  EXPECT_EQ(
      "\tPrimitive: PP\n"
      "\tRole-filler pairs count: 1\n"
      "\t\t1. A: PP[B:1\n"
      "   C:2]\n"
      "\tVariables count: 1\n"
      "\t\t1. X\n"
      "\t\t\tQ\n"
      "\t\t1. X\n"
      "\t\t\tR\n",
      text.substr(colon + 2));
  // Identity numbers differ between live predicates.
  RefHandle<CPredicate> other = Read("PP[A:1]");
  EXPECT_NE(text.substr(0, colon), other->Inspect(0).substr(0, colon));
  EXPECT_EQ(0u, other->Inspect(0).find(head));
}

TEST_F(PredicateStringTest, KeepAliveHoldsUntilReleased) {
  // The list is shared by the whole process, so anything left by earlier tests has to go before
  // the counts mean something.
  CPredicate::ReleaseKeptAlive();
  RefHandle<CPredicate> p(new CPredicate());
  p->KeepAlive();
  p->KeepAlive();
  // One reference is `p`, and each `KeepAlive` adds another; the same predicate is entered twice,
  // not merged.
  EXPECT_EQ(3, p.use_count());
  EXPECT_EQ(2u, CPredicate::KeptAliveCount());
  CPredicate::ReleaseKeptAlive();
  EXPECT_EQ(1, p.use_count());
  EXPECT_EQ(0u, CPredicate::KeptAliveCount());
}

// Extra roles in the instance do no harm, but a role only the pattern has gives MAYBE, and a
// different primitive gives NO. For an OR instance the answer is YES when both values match, MAYBE
// when one does and NO when neither does. `{NULL}` demands that the role be absent, `{DEFINED}`
// that it be present.
TEST_F(PredicateStringTest, IsAAnswers) {
  const struct {
    const char* instance;
    const char* pattern;
    MatchResult expected;
  } cases[] = {
      {"PTRANS[A:JOHN/B:BOOK]", "PTRANS[A:JOHN]", YES},
      {"PTRANS[A:JOHN/B:BOOK]", "PTRANS[A:JOHN/C:X]", MAYBE},
      {"PTRANS[A:JOHN/B:BOOK]", "MTRANS[A:JOHN]", NO},
      {"PP[B:1]", "PP[A:{NULL}]", YES},
      {"PP[A:1]", "PP[A:{NULL}]", NO},
      {"PP[B:1]", "PP[A:{DEFINED}]", NO},
      {"PP[A:1]", "PP[A:{DEFINED}]", YES},
      {"PP[A:{DEFINED}]", "PP[B:1]", NO},
      {"PP[A:{X}]", "PP[A:1]", MAYBE},
      {"PP[A:1]", "PP[A:{X}]", YES},
      {"NOT[VALUE:PP[A:1]]", "PP[A:2]", MAYBE},
      {"PP[A:1]", "NOT[VALUE:PP[A:2]]", YES},
      {"OR[VALUE1:PP[A:1]/VALUE2:PP[A:2]]", "PP[A:1]", MAYBE},
      {"OR[VALUE1:PP[A:1]/VALUE2:PP[A:2]]", "PP[A:3]", NO},
      {"OR[VALUE1:PP[A:1]/VALUE2:PP[A:1/B:2]]", "PP[A:1]", YES},
      {"PP[A:1/B:2]", "AND[VALUE1:PP[A:1]/VALUE2:PP[B:2]]", YES},
      {"AND[VALUE1:PP[A:1]/VALUE2:PP[B:2]]", "PP[A:1]", MAYBE},
      {"AND[VALUE1:PP[A:1]/VALUE2:X]", "PP[A:1]", NO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.instance) + " vs " + c.pattern);
    EXPECT_EQ(c.expected, Read(c.instance)->IsA(Read(c.pattern)));
  }
  RefHandle<CPredicate> instance = Read("PP[A:1]");
  RefHandle<CPredicate> pattern = Read("PP[A:2]");
  SearchResults results;
  EXPECT_EQ(NO, instance->IsA(pattern, &results));
  EXPECT_EQ(YES, instance->IsNotA(pattern));
  EXPECT_EQ(NO, instance->IsNotA(Read("PP[A:1]")));
  ASSERT_EQ(1u, results.size());
  EXPECT_EQ(instance, results[0].matched);
  EXPECT_EQ(pattern, results[0].pattern);
  EXPECT_EQ(NO, results[0].answer);
  // A pattern with another primitive is turned down without adding a result, so the list still
  // holds only the earlier comparison.
  instance->IsA(Read("DO[A:1]"), &results);
  EXPECT_EQ(1u, results.size());
}

// The fault fixture: a nested predicate and a filler outliving the
// predicate that held them (as in search results and shared variables).
TEST_F(PredicateStringTest, BackLinksNeverDangle) {
  RefHandle<CPredicate> nested;
  RefHandle<CFiller> orphan;
  {
    // `root` is the only handle to the outer predicate. When the block ends it is destroyed, while
    // the two handles outside keep its parts alive.
    RefHandle<CPredicate> root = Read("PP[A:PP[B:<'C'/C:1]/D:JOHN]");
    nested = root->GetFiller("A")->GetSubPredicate();
    orphan = root->GetFiller("D");
  }
  // The links must read as null rather than point at the destroyed predicate, and the survivor
  // then counts as its own root.
  EXPECT_EQ(nullptr, nested->parent());
  EXPECT_FALSE(nested->GetParent());
  EXPECT_EQ(nested, nested->GetRoot());
  EXPECT_FALSE(orphan->GetOwner());
  EXPECT_FALSE(orphan->GetRootPredicate());
  // Binding stops at the surviving predicate; an ownerless instance skips
  // binding and cannot prepare a formula.
  nested->SetVariable("X", "1");
  EXPECT_EQ("1", nested->GetVariable("X")->ToString(false));
  // Neither side has an owner, so there is nowhere to bind `{Y}` and nothing to evaluate `<3`
  // against; both comparisons answer NO instead of failing.
  EXPECT_EQ(NO, orphan->Compare("D", Filler(nullptr, "{Y}")));
  EXPECT_EQ(NO, orphan->Compare("D", Filler(nullptr, "<3")));
  EXPECT_EQ("PP[B:<'C'/C:1]", nested->ToString(false));
  EXPECT_EQ(YES, nested->IsA(Read("PP[B:<0]")));
  // Combining a filler of the dead owner makes a predicate without parent.
  nested->CombineAsOr(orphan, Filler(nullptr, "MARY"));
  EXPECT_EQ("OR[VALUE1:JOHN/VALUE2:MARY]", orphan->ToString(false));
  EXPECT_EQ(nullptr, orphan->GetSubPredicate()->parent());
}

}  // namespace
}  // namespace quenlix
