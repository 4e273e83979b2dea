/*
 * Compiles a pattern into two parallel byte strings, the characters and their wildcard flags, then
 * walks them against a text, which has to match as a whole.
 */
#include "glob.hpp"

#include <stdexcept>

namespace vantile::manifest {

Glob Glob::compile(std::string_view pattern) {
  if (pattern.empty()) throw std::invalid_argument("patrón vacío");
  Glob g;
  g.text_ = std::string(pattern);
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\\') {
      if (i + 1 == pattern.size()) {
        throw std::invalid_argument("patrón con «\\» final: " + std::string(pattern));
      }
      // Flag 0 makes an escaped "*" or "?" match only itself.
      g.tokens_.push_back(pattern[++i]);
      g.wild_.push_back(0);
    } else if (c == '*' || c == '?') {
      g.tokens_.push_back(c);
      g.wild_.push_back(1);
      g.literal_ = false;
    } else {
      g.tokens_.push_back(c);
      g.wild_.push_back(0);
    }
  }
  return g;
}

bool Glob::matches(std::string_view text) const {
  // Iterative matcher with one backtrack point for the latest "*": linear in practice.
  size_t p = 0;
  size_t t = 0;
  size_t star_p = std::string::npos;
  size_t star_t = 0;
  while (t < text.size()) {
    if (p < tokens_.size() && wild_[p] != 0 && tokens_[p] == '*') {
      star_p = p++;
      star_t = t;
    } else if (p < tokens_.size() &&
               ((wild_[p] != 0 && tokens_[p] == '?') || (wild_[p] == 0 && tokens_[p] == text[t]))) {
      ++p;
      ++t;
    } else if (star_p != std::string::npos) {
      // The latest "*" takes one more byte and matching resumes after it. For "a*b" on "abxb", the
      // "*" first takes nothing, then "b", then "bx", and the last "b" completes the match.
      p = star_p + 1;
      t = ++star_t;
    } else {
      return false;
    }
  }
  while (p < tokens_.size() && wild_[p] != 0 && tokens_[p] == '*') ++p;
  return p == tokens_.size();
}

}  // namespace vantile::manifest
