// The grant commands: single files outside the local data folder opened to the file-system
// service for the rest of the run.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "../../manifest/scopes.hpp"

namespace vantile::commands {

inline constexpr std::array<std::string_view, 5> kImageExtensions{"png", "jpg", "jpeg", "webp",
                                                                  "gif"};

// Each answers nothing on success, else the command's message. Grants go to `scope`.
[[nodiscard]] std::optional<std::string> allow_project_file(manifest::FsScope& scope,
                                                            const std::string& path);
[[nodiscard]] std::optional<std::string> allow_image_file(manifest::FsScope& scope,
                                                          const std::string& path);
[[nodiscard]] std::optional<std::string> allow_export_file(manifest::FsScope& scope,
                                                           const std::string& path);

}  // namespace vantile::commands
