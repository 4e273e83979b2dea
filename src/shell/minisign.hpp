// Checking minisign signatures (Ed25519, plain or over the BLAKE2b-512 hash of the file).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantile::shell {

class SignatureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws SignatureError unless `signature` (the text of a .minisig file) signs the `size`
// bytes at `data` with `public_key` (the text of a minisign public key file) and its trusted
// comment verifies too. Returns that comment.
std::string verify_minisign(const std::uint8_t* data, std::size_t size,
                            const std::string& signature, const std::string& public_key);
inline std::string verify_minisign(const std::vector<std::uint8_t>& data,
                                   const std::string& signature, const std::string& public_key) {
  return verify_minisign(data.data(), data.size(), signature, public_key);
}

// The trusted comment of `signature`, once it verifies with `public_key`; the signed file is
// not needed for that. Throws SignatureError otherwise.
[[nodiscard]] std::string trusted_comment(const std::string& signature,
                                          const std::string& public_key);

// Standard base64 to bytes; throws SignatureError when it is not base64.
[[nodiscard]] std::vector<std::uint8_t> base64_decode(const std::string& text);

}  // namespace vantile::shell
