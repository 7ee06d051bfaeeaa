// The memory budget of one parse: the bound that ends a parse which would
// otherwise grow until the system kills the process.
//
// Neither parser has a natural end on every grammar: a left-recursive rule
// on a sentence that never completes builds constituents for ever, an
// ambiguity that doubles with every phrase builds them faster than any
// analysis could use them, and a lattice with many readings of one stretch
// multiplies the bottom-up parser's chains. Counting constituents would cut
// long legitimate parses of large grammars as well, so the bound is the
// memory the parse holds, which is what actually runs out.
//
// What is counted is an estimate from the sizes of what the parse keeps:
// each built node with its spelling and child links, and in the Earley
// parser the capacity of its item pool, agenda and waiting lists. It is the
// same for the same parse on every run, so a parse under the budget gives
// exactly the result it would give without one.
#ifndef QUENLIX_SYNTAX_PARSE_BUDGET_H_
#define QUENLIX_SYNTAX_PARSE_BUDGET_H_

#include <cstdint>

#include "syntax/pos_node.h"

namespace quenlix {

// The default budget: a quarter of the machine's physical memory, at least
// 1 GB and at most 8 GB. A quarter leaves room for what the estimate does
// not see (allocator overhead, the lattice's own indexes, the analysis that
// follows) and for the other programs of the machine; the cap keeps one
// runaway sentence from taking minutes before it stops.
std::uint64_t DefaultParseMemoryBudget();

// The budget of the parses that start from now on, in bytes.
std::uint64_t ParseMemoryBudget();

// Sets the budget of later parses; 0 restores the default. Tests use it to
// reach the bound with small inputs.
void SetParseMemoryBudget(std::uint64_t bytes);

// The bytes a built node is counted for once it is kept.
std::uint64_t BuiltNodeBytes(const POSNode& node);

// Prints, through Output and on a line of its own, that the parse stopped
// at the budget with `constituents` built and is incomplete. The caller
// erases its progress line first.
void ReportParseBudgetReached(std::uint64_t budget, std::uint64_t constituents);

}  // namespace quenlix

#endif  // QUENLIX_SYNTAX_PARSE_BUDGET_H_
