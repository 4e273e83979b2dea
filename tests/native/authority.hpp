// The shipped permission list, parsed once per test program.
#pragma once

#include "permissions.hpp"

namespace vantile::support {

inline const manifest::Authority& authority() {
  static const manifest::Authority a(manifest::permission_list());
  return a;
}

}  // namespace vantile::support
