// Wildcard patterns for window labels and path segments: "*" any run of characters, "?" one
// character, "\" takes the next character literally.
#pragma once

#include <string>
#include <string_view>

namespace vantile::manifest {

class Glob {
 public:
  // Throws std::invalid_argument for an empty pattern or a dangling "\".
  static Glob compile(std::string_view pattern);

  [[nodiscard]] bool matches(std::string_view text) const;
  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] bool is_literal() const { return literal_; }

 private:
  std::string text_;
  // Tokens: a literal byte is stored as is, '*' and '?' wildcards are marked by `wild_`.
  std::string tokens_;
  std::string wild_;
  bool literal_ = true;
};

}  // namespace vantile::manifest
