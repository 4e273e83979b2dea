// What the native host and the editor share, kept once in shared.json and compiled in: the
// permission list, the scopes and their test cases, the refusal texts, the window label and
// the program version.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vantile::manifest {

// The text of shared.json, embedded by the build.
extern const std::string_view kSharedJson;

// shared.json, parsed on first use.
[[nodiscard]] const nlohmann::json& shared_data();

// The refusal text `name` of shared.json with `subject` in its placeholder.
[[nodiscard]] std::string refusal(std::string_view name, std::string_view subject);

}  // namespace vantile::manifest
