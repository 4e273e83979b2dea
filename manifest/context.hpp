// The application context: everything the shell is built from, assembled once at start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "assets.hpp"
#include "config.hpp"
#include "permissions.hpp"

namespace vantile::manifest {

// The default window icon: 32 × 32 RGBA, row by row from the top (4,096 bytes).
struct WindowIcon {
  int width = 32;
  int height = 32;
  std::span<const std::uint8_t> rgba;
};

// Defined by the generated icon source.
std::span<const std::uint8_t> window_icon_rgba();

struct Context {
  Config config;
  PackageInfo package;
  Authority authority;
  AssetProvider assets;
  WindowIcon icon;
};

// Builds the whole context in memory from the embedded-file table; reads no file and takes no
// lock. Throws when a value parsed here (version, URLs, patterns) does not parse.
[[nodiscard]] std::unique_ptr<Context> build_app_context(const EmbeddedTable& table);

// The body of the start-up thread: calls build_app_context and hands the result back.
[[nodiscard]] std::unique_ptr<Context> context_thread_body(const EmbeddedTable& table);

}  // namespace vantile::manifest
