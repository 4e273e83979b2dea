// The grant commands: single files outside the local data folder opened to the file-system
// service for the rest of the run.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantile::commands {

inline constexpr std::array<std::string_view, 5> kImageExtensions{"png", "jpg", "jpeg", "webp",
                                                                  "gif"};

// Grants one exact path; throws with the file-system service's text when it refuses it.
using Granter = std::function<void(const std::string& path)>;

// Each answers nothing on success, else the command's message. The project file's temporary
// sibling goes through `grant_temporary` (`grant` when none is given).
[[nodiscard]] std::optional<std::string> allow_project_file(const Granter& grant,
                                                            const std::string& path,
                                                            const Granter& grant_temporary = {});
[[nodiscard]] std::optional<std::string> allow_image_file(const Granter& grant,
                                                          const std::string& path);
[[nodiscard]] std::optional<std::string> allow_export_file(const Granter& grant,
                                                           const std::string& path);

}  // namespace vantile::commands
