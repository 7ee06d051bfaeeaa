// Entry sequence: log, script environment, dictionary, test cases, run.
#include "run/entry.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

#include "common/calculation_context.h"
#include "common/data_files.h"
#include "common/output.h"
#include "common/ref_handle.h"
#include "predicates/predicate_script.h"
#include "run/dictionary_setup.h"
#include "run/engine.h"
#include "run/test_case_file.h"
#include "script/javascript_host.h"

namespace quenlix {
namespace {

// Tests by opening, so a file that exists but cannot be read counts as missing.
bool CanRead(const char* name) {
  std::FILE* f = std::fopen(name, "r");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// Reached only after a successful run; it returns at once when standard input is already at its
// end.
void WaitForEndOfInput() {
  while (std::fgetc(stdin) != EOF) {
  }
}

}  // namespace

void WithRunEnvironment(
    const char* program_path,
    const std::function<void(Quenlix& engine, StackBasedContext* run_context)>&
        body) {
  InitializeJavascript(program_path);
  RegisterGlobalFunctions(PredicateGlobalFunctions());
  v8::Isolate* isolate = JavascriptIsolate();
  v8::HandleScope handle_scope(isolate);
  // The run context and the engine are never released: the process idles
  // with them until it is ended from outside.
  auto* run_context = new RefHandle<StackBasedContext>(new StackBasedContext());
  v8::Local<v8::Context> context =
      v8::Context::New(isolate, nullptr, GlobalTemplate());
  (*run_context)->SetContext(isolate, context);
  v8::Context::Scope context_scope(context);

  const std::string source = SelectDictionarySource();
  auto* engine = new RefHandle<Quenlix>(
      CreateEngine(source, kDictionaryName, kSyntaxTransformFile, false));
  (*engine)->SetTestCases(ReadTestCases(kTestCaseFile));
  SetRunContext(run_context->get());
  body(**engine, run_context->get());
}

std::string ChosenDictionarySource() {
  return CanRead(kPreferredSourceFile) ? kPreferredSourceFile
                                       : kFallbackSourceFile;
}

std::string SelectDictionarySource() {
  const std::string source = ChosenDictionarySource();
  if (source == kPreferredSourceFile) {
    // The dictionary goes first: a run ended between the two removals then
    // still finds the marker and removes the dictionary again.
    if (CanRead(kFallbackMarkerFile) &&
        (std::remove(kDictionaryName) == 0 || !CanRead(kDictionaryName))) {
      std::remove(kFallbackMarkerFile);
    }
    return source;
  }
  // The marker only tells a later run with "streams.txt" to rebuild; a
  // marker that cannot be made costs that rebuild, not this run.
  if (std::FILE* f = std::fopen(kFallbackMarkerFile, "w")) std::fclose(f);
  return source;
}

int RunProgram(const char* program_path) {
  try {
    SetOutputFile(kOutputLogFile);
    WithRunEnvironment(program_path,
                       [](Quenlix& engine, StackBasedContext* run_context) {
                         engine.RunTestCases(run_context);
                       });
    Output("\nDone.\n");
  } catch (const std::exception& e) {
    Output("\nFatal: %s\n", e.what());
    return 1;
  } catch (const std::exception* e) {
    Output("\nFatal: %s\n", e->what());
    delete e;
    return 1;
  } catch (...) {
    Output("\nFatal: unknown exception\n");
    return 1;
  }
  WaitForEndOfInput();
  return 0;
}

}  // namespace quenlix
