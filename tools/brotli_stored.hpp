// A brotli stream (RFC 7932) that holds its bytes as they are, in uncompressed meta-blocks:
// decoding it is a copy, so the web view's largest files are served at the speed of memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantile::tools {

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}

  void put(std::uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (used_ == 0) out_.push_back('\0');
      if (((value >> i) & 1U) != 0) out_.back() = static_cast<char>(out_.back() | (1 << used_));
      used_ = (used_ + 1) % 8;
    }
  }

  // The rest of the current byte stays zero, as the format asks of padding.
  void align() { used_ = 0; }

 private:
  std::string& out_;
  int used_ = 0;
};

// Longest uncompressed meta-block: MLEN - 1 fits six nibbles.
inline constexpr std::size_t kStoredBlock = std::size_t{1} << 24;

inline std::string brotli_stored(std::string_view data) {
  std::string out;
  out.reserve(data.size() + 8 + 4 * (data.size() / kStoredBlock));
  BitWriter bits(out);
  bits.put(0, 1);  // WBITS 16: an uncompressed block needs no back-references
  for (std::size_t at = 0; at < data.size(); at += kStoredBlock) {
    std::size_t len = std::min(kStoredBlock, data.size() - at);
    auto value = static_cast<std::uint32_t>(len - 1);
    // The fewest nibbles that hold MLEN - 1, but at least four (a longer field whose last
    // nibble is zero is invalid).
    int nibbles = 4;
    while (nibbles < 6 && (value >> (4 * nibbles)) != 0) ++nibbles;
    bits.put(0, 1);                                        // ISLAST
    bits.put(static_cast<std::uint32_t>(nibbles - 4), 2);  // MNIBBLES
    bits.put(value, 4 * nibbles);                          // MLEN - 1
    bits.put(1, 1);                                        // ISUNCOMPRESSED
    bits.align();
    out.append(data.substr(at, len));
  }
  bits.put(1, 1);  // ISLAST
  bits.put(1, 1);  // ISLASTEMPTY
  return out;
}

}  // namespace vantile::tools
