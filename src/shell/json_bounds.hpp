// JSON from outside the process, read with a nesting bound so that nothing recursive (copying,
// writing out, destroying) ever runs on unbounded input.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace vantile::shell {

// Far above anything the editor sends or stores; far below what the stack can take.
inline constexpr std::size_t kMaxJsonDepth = 256;

// True when no array or object of `text` is nested deeper than `max_depth`. A linear scan that
// skips strings; it does not check that the text is JSON.
[[nodiscard]] bool json_depth_within(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

// The parsed value, or nullopt for text that is not JSON or is nested too deep.
[[nodiscard]] std::optional<nlohmann::json> parse_bounded_json(std::string_view text);

// The nesting depth of a parsed value, counted without recursion; stops once past `limit`.
[[nodiscard]] std::size_t json_depth(const nlohmann::json& value,
                                     std::size_t limit = kMaxJsonDepth);

}  // namespace vantile::shell
