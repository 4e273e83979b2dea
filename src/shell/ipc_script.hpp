// The page-side bridge object, embedded from ipc.js at build time.
#pragma once

#include <string_view>

namespace vantile::shell {

[[nodiscard]] std::string_view ipc_script();

}  // namespace vantile::shell
