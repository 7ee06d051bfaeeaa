// The "POSNode" script class: what scripts read from a node and call on it.
//
// A script object made for no node (curNode where a script has no node)
// throws a TypeError from every property and method, so the script run
// fails instead of reaching a null node.
#include <cstdint>
#include <string>
#include <vector>

#include "predicates/predicate.h"
#include "predicates/predicate_script.h"
#include "predicates/provenance.h"
#include "script/javascript_host.h"
#include "syntax/node_description.h"
#include "syntax/pos_node.h"

namespace quenlix {
namespace {

// Connects node objects in scripts to the native POSNode behind them. DefineScriptMembers
// registers the getters and methods on the class template, and script calls then arrive at the
// callbacks above it. Methods resolve their receiver through NodeOf first and return at once when
// it gives null, leaving the return value unset; getters are handed the node as a reference.
// Results go back as script strings, integers, or wrapped nodes and predicates. The two text
// methods at the end describe a node by its label and construction line.
POSNode* NodeOf(const v8::FunctionCallbackInfo<v8::Value>& info) {
  return POSNode::Holder(info.GetIsolate(), info.This());
}

v8::Local<v8::Value> ConstructionLine(v8::Isolate* isolate, POSNode& node) {
  return ToScriptString(isolate, node.GetConstructionLine());
}

v8::Local<v8::Value> Spelling(v8::Isolate* isolate, POSNode& node) {
  return ToScriptString(isolate, node.Render(0));
}

v8::Local<v8::Value> Data(v8::Isolate* isolate, POSNode& node) {
  return ToScriptString(isolate, node.GetData());
}

v8::Local<v8::Value> PosType(v8::Isolate* isolate, POSNode& node) {
  return ToScriptString(isolate, node.GetPOSEntry().name());
}

v8::Local<v8::Value> WordIndex(v8::Isolate* isolate, POSNode& node) {
  return v8::Integer::New(isolate, node.GetWordIndex());
}

// The handle from GetParent lives until the end of the full expression, so the raw pointer stays
// valid while ValueOf runs.
v8::Local<v8::Value> Parent(v8::Isolate* isolate, POSNode& node) {
  return POSNode::ValueOf(isolate, node.GetParent().get());
}

void NavigateMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  POSNode* node = NodeOf(info);
  if (node == nullptr) return;
  // Stays null unless a second argument is passed. The brackets are added here, so a script passes
  // NP and the parser receives [NP].
  RefHandle<POSNode> filter;
  if (info.Length() >= 2) {
    filter = ParseNodeDescription("[" + ToNativeString(info[1]) + "]");
  }
  std::uint32_t direction = 0;
  // Converting the argument can run script code, such as its valueOf, and can throw. To then
  // returns false, and the method leaves with the exception pending instead of navigating.
  if (!info[0]->Uint32Value(isolate->GetCurrentContext()).To(&direction)) {
    return;
  }
  info.GetReturnValue().Set(
      POSNode::ValueOf(isolate, node->Navigate(direction, filter.get()).get()));
}

void DebugMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  if (NodeOf(info) == nullptr) return;
  ToNativeString(info[0]);
  info.GetReturnValue().Set(0);
}

void AddInitializerMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  POSNode* node = NodeOf(info);
  if (node == nullptr) return;
  // The size is compared because the list may not grow; only growth shows that back() is the new
  // initializer. From 2 to 3 the third is recorded; staying at 2 records nothing, so an older one
  // is not recorded again.
  const std::size_t before = node->GetInitializers().size();
  node->AddInitializer(ToNativeString(info[0]));
  if (node->GetInitializers().size() > before) {
    RecordScriptPairs(*node->GetInitializers().back());
  }
  info.GetReturnValue().Set(0);
}

void ToPredicateMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  POSNode* node = NodeOf(info);
  if (node == nullptr) return;
  const std::vector<RefHandle<CPredicate>> predicates =
      node->CalculatePredicates(OptionalText(info, 0));
  // No predicate gives the number 0, which a script can test as false; otherwise only the first is
  // returned, however many were calculated.
  if (predicates.empty()) {
    info.GetReturnValue().Set(0);
    return;
  }
  info.GetReturnValue().Set(
      PredicateValue(isolate, predicates.front().get(), true));
}

struct DirectionName {
  const char* name;
  NavigationDirection value;
};

// Each name becomes a property of node objects, so a script can write node.navigate(node.eParent).
const DirectionName kDirections[] = {
    {"eSibling", eSibling},
    {"eSiblingLeft", eSiblingLeft},
    {"eSiblingRight", eSiblingRight},
    {"eFirstSibling", eFirstSibling},
    {"eLastSibling", eLastSibling},
    {"eNextSibling", eNextSibling},
    {"ePreviousSibling", ePreviousSibling},
    {"eAncestre", eAncestre},
    {"eParent", eParent},
    {"eTopParent", eTopParent},
    {"eChild", eChild},
    {"eFirstChild", eFirstChild},
    {"eLastChild", eLastChild},
    {"eDescendant", eDescendant},
    {"ePreviousWord", ePreviousWord},
    {"eNextWord", eNextWord},
    {"eFirstWord", eFirstWord},
    {"eLastWord", eLastWord},
};

}  // namespace

void POSNode::DefineScriptMembers(v8::Isolate* isolate,
                                  v8::Local<v8::FunctionTemplate> tmpl) {
  static const Method kMethods[] = {
      {"navigate", &NavigateMethod},
      {"debug", &DebugMethod},
      {"addInitializer", &AddInitializerMethod},
      {"toPredicate", &ToPredicateMethod},
      {"trace", &TraceAsNode},
  };
  static const Property kProperties[] = {
      {"constructionLine", &ConstructionLine, nullptr},
      {"spelling", &Spelling, nullptr},
      {"data", &Data, nullptr},
      {"posType", &PosType, nullptr},
      {"wordIndex", &WordIndex, nullptr},
      {"parent", &Parent, nullptr},
  };
  DefineMembers(isolate, tmpl, kMethods, kProperties);
  v8::Local<v8::ObjectTemplate> instance = tmpl->InstanceTemplate();
  // Values set on the instance template become own properties of each object made from it, and
  // ReadOnly keeps script assignments from changing them.
  for (const DirectionName& d : kDirections) {
    instance->Set(ToScriptString(isolate, d.name),
                  v8::Integer::NewFromUnsigned(isolate, d.value), v8::ReadOnly);
  }
}

// The separator is written even when the construction line is empty: label NP gives "NP, " here
// but plain "NP" in TraceHeading. The argument is ignored.
std::string POSNode::ScriptText(int) const {
  return GetLabel() + ", " + construction_line_;
}

std::string POSNode::TraceHeading() const {
  if (construction_line_.empty()) return GetLabel();
  return GetLabel() + ", " + construction_line_;
}

}  // namespace quenlix
