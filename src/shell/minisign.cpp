#include "minisign.hpp"

#include <sodium.h>

#include <sstream>

namespace vantile::shell {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> base64_decode(const std::string& text) {
  if (sodium_init() < 0) throw SignatureError("no se pudo preparar la comprobación de firmas");
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t len = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), "\r\n", &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    throw SignatureError("firma o clave mal escrita");
  }
  out.resize(len);
  return out;
}

void verify_minisign(const std::vector<std::uint8_t>& data, const std::string& signature,
                     const std::string& public_key) {
  auto key_lines = lines_of(public_key);
  if (key_lines.size() < 2) throw SignatureError("clave pública mal escrita");
  auto key = base64_decode(key_lines[1]);
  if (key.size() != 42 || key[0] != 'E' || key[1] != 'd') {
    throw SignatureError("clave pública mal escrita");
  }
  auto sig_lines = lines_of(signature);
  const std::string trusted_prefix = "trusted comment: ";
  if (sig_lines.size() < 4 || !sig_lines[2].starts_with(trusted_prefix)) {
    throw SignatureError("firma incompleta");
  }
  auto sig = base64_decode(sig_lines[1]);
  auto global = base64_decode(sig_lines[3]);
  if (sig.size() != 74 || global.size() != crypto_sign_BYTES || sig[0] != 'E' ||
      (sig[1] != 'd' && sig[1] != 'D')) {
    throw SignatureError("firma incompleta");
  }
  if (!std::equal(sig.begin() + 2, sig.begin() + 10, key.begin() + 2)) {
    throw SignatureError("la firma es de otra clave");
  }
  const unsigned char* pk = key.data() + 10;
  const unsigned char* raw = sig.data() + 10;
  bool ok = false;
  if (sig[1] == 'D') {
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, data.data(), data.size(), nullptr, 0);
    ok = crypto_sign_verify_detached(raw, hash, sizeof hash, pk) == 0;
  } else {
    ok = crypto_sign_verify_detached(raw, data.data(), data.size(), pk) == 0;
  }
  if (!ok) throw SignatureError("la firma del paquete no es válida");
  std::string comment = sig_lines[2].substr(trusted_prefix.size());
  std::vector<std::uint8_t> signed_comment(raw, raw + crypto_sign_BYTES);
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global.data(), signed_comment.data(), signed_comment.size(),
                                  pk) != 0) {
    throw SignatureError("el comentario de la firma no es válido");
  }
}

}  // namespace vantile::shell
