/*
 * Counts destructions through a borrowed pointer, which must outlive the last handle.
 */
#include "common/ref_handle_opaque.h"

namespace quenlix {

struct Opaque {
  explicit Opaque(int* deaths) : deaths(deaths) {}
  ~Opaque() { ++*deaths; }
  int* deaths;
};

RefHandle<Opaque> MakeOpaque(int* deaths) {
  return RefHandle<Opaque>(new Opaque(deaths));
}

}  // namespace quenlix
