/*
 * Assembles the application context from compiled-in values and the given table; an exception from
 * any builder passes through both functions.
 */
#include "context.hpp"

namespace vantile::manifest {

std::unique_ptr<Context> build_app_context(const EmbeddedTable& table) {
  Config config = make_config();
  AssetProvider assets(table);
  PackageInfo package = make_package_info();
  Authority authority(permission_list());
  WindowIcon icon{32, 32, window_icon_rgba()};
  // The context keeps views of the table's data and the icon bytes, so both must outlive it.
  return std::make_unique<Context>(Context{std::move(config), std::move(package),
                                           std::move(authority), std::move(assets), icon});
}

std::unique_ptr<Context> context_thread_body(const EmbeddedTable& table) {
  return build_app_context(table);
}

}  // namespace vantile::manifest
