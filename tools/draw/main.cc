// quenlix-draw: the token lattice and the candidate trees of one test case
// of the working directory, drawn by Graphviz as one SVG picture.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/calculation_context.h"
#include "common/output.h"
#include "run/entry.h"
#include "syntax/transform_rules.h"
#include "tools/common/sentence.h"
#include "tools/common/tool_main.h"
#include "tools/draw/drawing.h"

namespace {

const char kUsage[] =
    "usage: quenlix-draw [-o FILE] [-n TREES] [--dot] ID\n"
    "Draws the tokens and candidate trees of the test case ID of the working\n"
    "directory into FILE (default: ID.svg) with Graphviz's dot, at most TREES\n"
    "trees; --dot prints the Graphviz input instead.\n";

struct Arguments {
  std::string id;
  std::string output;
  int trees = -1;  // no limit of our own
  bool dot_only = false;
};

// Accepts options and the ID in any order. An -o or -n without a value falls through to the test
// for a leading dash and fails, as does a second ID; an ID that itself starts with a dash cannot
// be given.
bool ReadArguments(int argc, char* argv[], Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dot") == 0) {
      args.dot_only = true;
    } else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      args.output = argv[++i];
    } else if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      // Text after the digits, as in "3x", is refused. The upper bound also catches a number too
      // large for long and keeps the cast to int exact.
      if (*end != '\0' || n < 0 || n > 100000) return false;
      args.trees = static_cast<int>(n);
    } else if (argv[i][0] == '-' || !args.id.empty()) {
      return false;
    } else {
      args.id = argv[i];
    }
  }
  return !args.id.empty();
}

// A file name made of the ID, with characters that a file name cannot hold
// replaced.
std::string DefaultOutput(const std::string& id) {
  // The ID a/b gives a_b.svg, so a slash does not point into another directory.
  std::string name;
  for (char c : id) name += (c == '/' || c == '\0') ? '_' : c;
  return name + ".svg";
}

// Makes one shell word, since popen hands the command to a shell. Inside single quotes only the
// quote itself is special, so it closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs dot on `graph`; true when it wrote `output`.
bool RunDot(const std::string& graph, const std::string& output) {
  const std::string command = "dot -Tsvg -o " + Quoted(output);
  std::FILE* dot = popen(command.c_str(), "w");
  if (dot == nullptr) return false;
  std::fwrite(graph.data(), 1, graph.size(), dot);
  // pclose waits for dot to end and gives its exit status, which is also nonzero when the shell
  // finds no such program.
  return pclose(dot) == 0;
}

// Builds the graph and the summary as plain strings inside the run environment, then puts standard
// output back and only afterwards prints the graph or runs dot.
int Draw(const char* program, const Arguments& args) {
  std::string graph;
  std::string summary;
  bool found = false;
  // The program's own messages (a dictionary build) go to standard error,
  // so that standard output holds only the drawing's.
  const int saved_stdout = dup(1);
  // Redirecting the descriptor and not just the stream also catches output that bypasses stdio.
  dup2(2, 1);
  quenlix::SetOutputFile("");
  quenlix::WithRunEnvironment(
      program,
      [&](quenlix::Quenlix& engine, quenlix::StackBasedContext* run_context) {
        const int index = quenlix::FindTestCase(engine, args.id);
        // Leaves found false; the message is written once standard output is restored.
        if (index < 0) return;
        found = true;
        // Must be set before the parse, which works on the engine's current test case.
        engine.currentTestCase = index;
        quenlix::RefHandle<quenlix::RuleSet> rules(new quenlix::RuleSet());
        quenlix::LoadTransformRules(*rules, engine.flatFileName);
        quenlix::ParsedSentence parsed =
            quenlix::ParseCurrentTestCase(engine, rules);
        // Cutting the list before the predicates are calculated saves the script runs of the
        // dropped trees. The option can only lower the number that MAXCONCEPTUALANALYSIS let
        // through; the default of -1 leaves it alone.
        if (args.trees >= 0 &&
            parsed.trees.size() > static_cast<std::size_t>(args.trees)) {
          parsed.trees.resize(args.trees);
        }
        quenlix::CalculateTreePredicates(parsed, run_context);
        quenlix::RefHandle<quenlix::CalculationContext> context =
            quenlix::CurrentContext();
        graph = quenlix::DrawParse(
            "ID " + context->GetID() + ": " + context->GetContent(),
            *parsed.lattice, parsed.trees);
        summary = quenlix::FormatString(
            "%d tokens and nodes, %zu tree%s", parsed.lattice->count(),
            parsed.trees.size(), parsed.trees.size() == 1 ? "" : "s");
      });
  // Buffered messages must be flushed while descriptor 1 still leads to standard error; after the
  // next call they would end up in the drawing's output.
  std::fflush(stdout);
  dup2(saved_stdout, 1);
  close(saved_stdout);
  if (!found) {
    std::fprintf(stderr, "quenlix-draw: no test case has the ID \"%s\"\n",
                 args.id.c_str());
    return 1;
  }
  if (args.dot_only) {
    std::fputs(graph.c_str(), stdout);
    return 0;
  }
  const std::string output =
      args.output.empty() ? DefaultOutput(args.id) : args.output;
  if (!RunDot(graph, output)) {
    std::fprintf(stderr,
                 "quenlix-draw: dot could not write %s (is Graphviz "
                 "installed?)\n",
                 output.c_str());
    return 1;
  }
  std::printf("%s: %s\n", output.c_str(), summary.c_str());
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  Arguments args;
  if (!ReadArguments(argc, argv, args)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // RunTool never returns, so args, captured by reference, lives as long as the body needs it.
  // Wrong usage ends with status 2 above, a failed drawing with 1.
  quenlix::RunTool("quenlix-draw", [&] { return Draw(argv[0], args); });
}
