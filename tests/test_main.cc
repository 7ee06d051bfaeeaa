// Test entry: V8 is started once for the whole test binary, with the
// program's global functions and node calculator, one handle scope and an
// entered context, as in the program.
#include <gtest/gtest.h>

#include "analysis/node_calculation.h"
#include "predicates/predicate_script.h"
#include "script/javascript_host.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  quenlix::InitializeJavascript(argv[0]);
  quenlix::RegisterGlobalFunctions(quenlix::PredicateGlobalFunctions());
  // As the engine does; tests of nodes often run without one.
  quenlix::SetNodeCalculator(&quenlix::ScriptedNodeCalculator());
  v8::Isolate* isolate = quenlix::JavascriptIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context =
      v8::Context::New(isolate, nullptr, quenlix::GlobalTemplate());
  v8::Context::Scope context_scope(context);
  return RUN_ALL_TESTS();
}
