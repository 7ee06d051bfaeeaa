// A class that ref_handle_test.cc knows only by name, as a calculation
// context knows the predicate it holds. Its definition and the one place
// that makes handles of it are in ref_handle_opaque.cc.
#ifndef QUENLIX_TESTS_COMMON_REF_HANDLE_OPAQUE_H_
#define QUENLIX_TESTS_COMMON_REF_HANDLE_OPAQUE_H_

#include "common/ref_handle.h"

namespace quenlix {

struct Opaque;

// A new Opaque whose destructor adds one to `*deaths`.
RefHandle<Opaque> MakeOpaque(int* deaths);

}  // namespace quenlix

#endif  // QUENLIX_TESTS_COMMON_REF_HANDLE_OPAQUE_H_
