// The "POSNode" script class: what scripts read from a node and call on it.
//
// A script object made for no node (curNode where a script has no node)
// throws a TypeError from every property and method, so the script run
// fails instead of reaching a null node.
#include <cstdint>
#include <string>
#include <vector>

#include "common/exceptions.h"
#include "predicates/predicate.h"
#include "predicates/provenance.h"
#include "script/javascript_host.h"
#include "syntax/node_description.h"
#include "syntax/pos_node.h"

namespace quenlix {
namespace {

// The node of `holder`; null after throwing the TypeError.
POSNode* NodeOf(v8::Isolate* isolate, v8::Local<v8::Object> holder) {
  POSNode* node = POSNode::Unwrap(isolate, holder);
  if (node == nullptr) {
    isolate->ThrowException(v8::Exception::TypeError(
        ToScriptString(isolate, "This POSNode object holds no node.")));
  }
  return node;
}

// The script value for `node`: a new object, or 0 when there is no node.
v8::Local<v8::Value> NodeValue(v8::Isolate* isolate, POSNode* node) {
  if (node == nullptr) return v8::Integer::New(isolate, 0);
  v8::Local<v8::Object> wrapper;
  if (!POSNode::Wrap(isolate->GetCurrentContext(), node).ToLocal(&wrapper)) {
    throw CMathematicalError("Could not make the script object of a node");
  }
  return wrapper;
}

template <class Read>
void Property(const v8::PropertyCallbackInfo<v8::Value>& info, Read read) {
  v8::Isolate* isolate = info.GetIsolate();
  RunNative(isolate, [&] {
    POSNode* node = NodeOf(isolate, info.Holder());
    if (node != nullptr) info.GetReturnValue().Set(read(isolate, *node));
  });
}

void ConstructionLine(v8::Local<v8::String>,
                      const v8::PropertyCallbackInfo<v8::Value>& info) {
  Property(info, [](v8::Isolate* isolate, POSNode& node) {
    return ToScriptString(isolate, node.GetConstructionLine()).As<v8::Value>();
  });
}

void Spelling(v8::Local<v8::String>,
              const v8::PropertyCallbackInfo<v8::Value>& info) {
  Property(info, [](v8::Isolate* isolate, POSNode& node) {
    return ToScriptString(isolate, node.Render(0)).As<v8::Value>();
  });
}

void Data(v8::Local<v8::String>,
          const v8::PropertyCallbackInfo<v8::Value>& info) {
  Property(info, [](v8::Isolate* isolate, POSNode& node) {
    return ToScriptString(isolate, node.GetData()).As<v8::Value>();
  });
}

void PosType(v8::Local<v8::String>,
             const v8::PropertyCallbackInfo<v8::Value>& info) {
  Property(info, [](v8::Isolate* isolate, POSNode& node) {
    return ToScriptString(isolate, node.GetPOSEntry().name()).As<v8::Value>();
  });
}

void WordIndex(v8::Local<v8::String>,
               const v8::PropertyCallbackInfo<v8::Value>& info) {
  Property(info, [](v8::Isolate* isolate, POSNode& node) {
    return v8::Integer::New(isolate, node.GetWordIndex()).As<v8::Value>();
  });
}

void Parent(v8::Local<v8::String>,
            const v8::PropertyCallbackInfo<v8::Value>& info) {
  Property(info, [](v8::Isolate* isolate, POSNode& node) {
    return NodeValue(isolate, node.GetParent().get());
  });
}

void NavigateMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  POSNode* node = NodeOf(isolate, info.This());
  if (node == nullptr) return;
  RefHandle<POSNode> filter;
  if (info.Length() >= 2) {
    filter = ParseNodeDescription("[" + ToNativeString(info[1]) + "]");
  }
  std::uint32_t direction = 0;
  if (!info[0]->Uint32Value(isolate->GetCurrentContext()).To(&direction)) {
    return;
  }
  info.GetReturnValue().Set(
      NodeValue(isolate, node->Navigate(direction, filter.get()).get()));
}

void DebugMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  if (NodeOf(info.GetIsolate(), info.This()) == nullptr) return;
  ToNativeString(info[0]);
  info.GetReturnValue().Set(0);
}

void AddInitializerMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  POSNode* node = NodeOf(info.GetIsolate(), info.This());
  if (node == nullptr) return;
  const std::size_t before = node->GetInitializers().size();
  node->AddInitializer(ToNativeString(info[0]));
  if (node->GetInitializers().size() > before) {
    RecordScriptPairs(*node->GetInitializers().back());
  }
  info.GetReturnValue().Set(0);
}

void ToPredicateMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  POSNode* node = NodeOf(isolate, info.This());
  if (node == nullptr) return;
  const std::vector<RefHandle<CPredicate>> predicates =
      node->CalculatePredicates(OptionalText(info, 0));
  if (predicates.empty()) {
    info.GetReturnValue().Set(0);
    return;
  }
  CPredicate* first = predicates.front().get();
  first->KeepAlive();
  v8::Local<v8::Object> wrapper;
  if (!CPredicate::Wrap(isolate->GetCurrentContext(), first)
           .ToLocal(&wrapper)) {
    throw CMathematicalError("Could not make the script object of a predicate");
  }
  info.GetReturnValue().Set(wrapper);
}

void TraceMethod(const v8::FunctionCallbackInfo<v8::Value>& info) {
  POSNode* node = NodeOf(info.GetIsolate(), info.This());
  if (node == nullptr) return;
  StartScriptTrace();
  AddToScriptTrace(OptionalText(info, 0), nullptr, node);
  info.GetReturnValue().Set(0);
}

struct DirectionName {
  const char* name;
  NavigationDirection value;
};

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
  v8::Local<v8::ObjectTemplate> instance = tmpl->InstanceTemplate();
  const struct {
    const char* name;
    v8::AccessorGetterCallback getter;
  } properties[] = {
      {"constructionLine", &ConstructionLine},
      {"spelling", &Spelling},
      {"data", &Data},
      {"posType", &PosType},
      {"wordIndex", &WordIndex},
      {"parent", &Parent},
  };
  for (const auto& p : properties) {
    instance->SetAccessor(ToScriptString(isolate, p.name), p.getter, nullptr,
                          v8::Local<v8::Value>(), v8::DEFAULT, v8::ReadOnly);
  }
  for (const DirectionName& d : kDirections) {
    instance->Set(ToScriptString(isolate, d.name),
                  v8::Integer::NewFromUnsigned(isolate, d.value), v8::ReadOnly);
  }
  v8::Local<v8::ObjectTemplate> prototype = tmpl->PrototypeTemplate();
  const struct {
    const char* name;
    v8::FunctionCallback callback;
  } methods[] = {
      {"navigate", &NavigateMethod},
      {"debug", &DebugMethod},
      {"addInitializer", &AddInitializerMethod},
      {"toPredicate", &ToPredicateMethod},
      {"trace", &TraceMethod},
  };
  for (const auto& m : methods) {
    prototype->Set(ToScriptString(isolate, m.name),
                   NewNativeFunction(isolate, m.callback));
  }
}

std::string POSNode::ScriptText(int) const {
  return GetLabel() + ", " + construction_line_;
}

std::string POSNode::TraceHeading() const {
  if (construction_line_.empty()) return GetLabel();
  return GetLabel() + ", " + construction_line_;
}

}  // namespace quenlix
