// UTF-8 checks shared by the commands and what they run: paths, request lines and secrets must be
// valid text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vantile::base {

// Decodes the code point at `text[pos]`, advancing `pos`; nothing for an invalid sequence
// (overlong forms, surrogates and values above U+10FFFF included).
[[nodiscard]] std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos);

[[nodiscard]] bool valid_utf8(std::string_view text);

// Code units the text takes in UTF-16; `text` must be valid UTF-8.
[[nodiscard]] std::size_t utf16_length(std::string_view text);

// Unicode's White_Space property.
[[nodiscard]] bool is_unicode_space(char32_t c);

}  // namespace vantile::base
