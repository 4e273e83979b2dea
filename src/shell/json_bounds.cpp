/*
 * Puts a nesting bound on JSON from outside before anything recursive touches it. Text is scanned
 * flat and reaches the parser only if its depth passes, while a value already parsed is walked
 * with a heap-held stack, so neither check uses call stack in proportion to the input.
 */
#include "json_bounds.hpp"

#include <utility>
#include <vector>

namespace vantile::shell {

bool json_depth_within(std::string_view text, std::size_t max_depth) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Steps over the escaped character, so the quote in \" does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

std::optional<nlohmann::json> parse_bounded_json(std::string_view text) {
  if (!json_depth_within(text)) return std::nullopt;
  // With exceptions off, a syntax error comes back as a discarded value instead of a throw.
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::size_t json_depth(const nlohmann::json& value, std::size_t limit) {
  std::size_t deepest = 0;
  std::vector<std::pair<const nlohmann::json*, std::size_t>> stack{{&value, 0}};
  while (!stack.empty()) {
    auto [v, d] = stack.back();
    stack.pop_back();
    if (!v->is_structured()) continue;
    std::size_t here = d + 1;
    if (here > deepest) deepest = here;
    // A scalar counts 0, [] counts 1 and [[1]] counts 2. Depth grows by one per level, so a value
    // past the limit returns exactly limit + 1.
    if (deepest > limit) return deepest;
    for (const auto& child : *v) stack.emplace_back(&child, here);
  }
  return deepest;
}

}  // namespace vantile::shell
