#include <gtest/gtest.h>

#include <string>

#include "common/pos_entry.h"
#include "script/javascript_host.h"
#include "syntax/pos_node.h"

namespace quenlix {
namespace {

using Node = RefHandle<POSNode>;

class POSNodeScriptTest : public testing::Test {
 protected:
  POSNodeScriptTest()
      : isolate_(JavascriptIsolate()),
        scope_(isolate_),
        context_(v8::Context::New(isolate_, nullptr, GlobalTemplate())) {}

  v8::Local<v8::Value> Run(const std::string& source) {
    return ExecuteScript(context_, source, "test", true);
  }
  std::string Text(const std::string& source) {
    return ValueToString(Run(source), 0);
  }

  v8::Isolate* isolate_;
  v8::HandleScope scope_;
  v8::Local<v8::Context> context_;
};

TEST_F(POSNodeScriptTest, NodeObjectsShowTheirClassAndLabel) {
  Node node(new POSNode(POSEntry("NOUN"), "dog", 0, 2, 4, ""));
  node->SetConstructionLine("NP -> NOUN");
  SetJavascriptVariable(context_, "n", node.get());
  SetJavascriptVariable<POSNode>(context_, "none", nullptr);
  EXPECT_EQ("[object POSNode]", ToNativeString(Run("String(n)")));
  EXPECT_EQ("[object POSNode]", ToNativeString(Run("'' + none")));
  EXPECT_EQ("[NOUN & \"dog\"], NP -> NOUN", Text("n"));
  EXPECT_EQ("NULL", Text("none"));
  EXPECT_EQ(node.get(), POSNode::Unwrap(isolate_, Run("n")));
  EXPECT_EQ(node.get(), GetJavascriptVariable<POSNode>(context_, "n"));
}

TEST_F(POSNodeScriptTest, TraceHeadingOmitsAnEmptyConstructionLine) {
  Node node(new POSNode(POSEntry("NOUN"), "dog", 0, 2, 4, ""));
  EXPECT_EQ("[NOUN & \"dog\"]", node->TraceHeading());
  EXPECT_EQ("[NOUN & \"dog\"], ", node->ScriptText(0));
  node->SetConstructionLine("R1");
  EXPECT_EQ("[NOUN & \"dog\"], R1", node->TraceHeading());
}

}  // namespace
}  // namespace quenlix
