// The script view of predicates: the "Predicate" class (its members are
// defined in predicate_script.cc, in one table) and the global functions
// new_predicate, setResultPredicate and getResultPredicate.
//
// A script object does not own its predicate. Predicates that reach scripts
// are held elsewhere: by the caller that passed them in, by the current test
// case (the result predicate), or by the KeepAlive list (new_predicate and
// every predicate a method hands out that nothing else holds).
//
// Methods that catch the failures of their native work print
// "Javascript exception in <name>: <message>" when the current test case
// has JAVASCRIPTTRACE set, and return their failure value. The other methods
// and the primitive setter let failures end the script run.
#ifndef QUENLIX_PREDICATES_PREDICATE_SCRIPT_H_
#define QUENLIX_PREDICATES_PREDICATE_SCRIPT_H_

#include <v8.h>

#include <exception>

#include "common/ref_handle.h"
#include "predicates/predicate.h"
#include "script/javascript_host.h"

namespace quenlix {

// The three global functions of the predicate side, for
// RegisterGlobalFunctions before the global template is first built.
GlobalFunctionTable PredicateGlobalFunctions();

// The predicate a method is called on. Throws a script TypeError and gives
// null when `info.This()` is not a Predicate object or holds no predicate.
CPredicate* ThisPredicate(const v8::FunctionCallbackInfo<v8::Value>& info);

// A predicate argument that may be a Predicate object or a construction
// string. A string is read into a new predicate without parent that only
// the returned handle holds. Any other value, script objects of other
// classes included, gives a null handle. Reading a string may throw as
// SetPredicateString does.
RefHandle<CPredicate> PredicateArgument(v8::Isolate* isolate,
                                        v8::Local<v8::Value> value);

// A new Predicate object for `predicate`, or the integer 0 for null. With
// `keep`, the predicate is also put on the KeepAlive list, so the object
// stays valid when the tree it was taken from is rebuilt.
v8::Local<v8::Value> PredicateValue(v8::Isolate* isolate, CPredicate* predicate,
                                    bool keep);

// Prints "Javascript exception in <method>: <what>\n" when the current test
// case has its JavaScript trace setting on.
void ReportMethodFailure(const char* method, const std::exception& failure);

}  // namespace quenlix

#endif  // QUENLIX_PREDICATES_PREDICATE_SCRIPT_H_
