/*
 * Checks minisign signatures with libsodium. Parsing comes first: it decodes the key and signature
 * texts, checks their sizes and algorithm marks, and makes sure both name the same key id. Only
 * then is the signature over the data verified, followed by the second signature, which covers the
 * first one plus the trusted comment. Each failure throws SignatureError, so a returned comment
 * has passed its own check.
 */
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
    // Accepts files with CRLF line ends; a carriage return left on the comment line would become
    // part of the signed bytes and break the check.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> base64_decode(const std::string& text) {
  // sodium_init() may be called repeatedly: it returns 1 when the library is ready already, and
  // only a negative value is a failure.
  if (sodium_init() < 0) throw SignatureError("no se pudo preparar la comprobación de firmas");
  // Room for full groups of four plus a short last one: the 56 characters of a key reserve 45
  // bytes, and len then cuts them to 42.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t len = 0;
  // Line breaks are skipped. With no end pointer given, any other stray character makes the call
  // fail instead of ending the decoding early.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), "\r\n", &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    throw SignatureError("firma o clave mal escrita");
  }
  out.resize(len);
  return out;
}

namespace {

struct Parsed {
  std::vector<std::uint8_t> key;     // the 42 bytes: algorithm, key id, Ed25519 key
  std::vector<std::uint8_t> sig;     // the 74 bytes: algorithm, key id, signature
  std::vector<std::uint8_t> global;  // over the signature and the trusted comment
  std::string comment;
};

Parsed parse(const std::string& signature, const std::string& public_key) {
  Parsed p;
  auto key_lines = lines_of(public_key);
  if (key_lines.size() < 2) throw SignatureError("clave pública mal escrita");
  p.key = base64_decode(key_lines[1]);
  // 42 is 2 bytes of algorithm, 8 of key id and 32 of key.
  if (p.key.size() != 42 || p.key[0] != 'E' || p.key[1] != 'd') {
    throw SignatureError("clave pública mal escrita");
  }
  auto sig_lines = lines_of(signature);
  const std::string trusted_prefix = "trusted comment: ";
  // Four lines are needed: an untrusted comment, the signature, the trusted comment and the global
  // signature. The first is never looked at.
  if (sig_lines.size() < 4 || !sig_lines[2].starts_with(trusted_prefix)) {
    throw SignatureError("firma incompleta");
  }
  p.sig = base64_decode(sig_lines[1]);
  p.global = base64_decode(sig_lines[3]);
  // 74 is 2 + 8 + 64 bytes. The mark "Ed" means the data itself was signed, "ED" its hash.
  if (p.sig.size() != 74 || p.global.size() != crypto_sign_BYTES || p.sig[0] != 'E' ||
      (p.sig[1] != 'd' && p.sig[1] != 'D')) {
    throw SignatureError("firma incompleta");
  }
  // Bytes 2 to 9 hold the key id on both sides. Comparing them only gives a clearer message; the
  // proof is the verification itself.
  if (!std::equal(p.sig.begin() + 2, p.sig.begin() + 10, p.key.begin() + 2)) {
    throw SignatureError("la firma es de otra clave");
  }
  p.comment = sig_lines[2].substr(trusted_prefix.size());
  return p;
}

void check_comment(const Parsed& p) {
  // Rebuilds the signed message: the 64 raw signature bytes without algorithm and key id, then the
  // comment without its prefix. This binds the comment to that one signature.
  std::vector<std::uint8_t> signed_comment(p.sig.begin() + 10, p.sig.end());
  signed_comment.insert(signed_comment.end(), p.comment.begin(), p.comment.end());
  if (crypto_sign_verify_detached(p.global.data(), signed_comment.data(), signed_comment.size(),
                                  p.key.data() + 10) != 0) {
    throw SignatureError("el comentario de la firma no es válido");
  }
}

}  // namespace

// Proves that the comment belongs to this signature, but says nothing about any file.
std::string trusted_comment(const std::string& signature, const std::string& public_key) {
  Parsed p = parse(signature, public_key);
  check_comment(p);
  return p.comment;
}

std::string verify_minisign(const std::uint8_t* data, std::size_t size,
                            const std::string& signature, const std::string& public_key) {
  Parsed p = parse(signature, public_key);
  const unsigned char* pk = p.key.data() + 10;
  const unsigned char* raw = p.sig.data() + 10;
  bool ok = false;
  if (p.sig[1] == 'D') {
    // The maximum length is 64 bytes, the BLAKE2b-512 size that the prehashed form signs.
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, data, size, nullptr, 0);
    ok = crypto_sign_verify_detached(raw, hash, sizeof hash, pk) == 0;
  } else {
    ok = crypto_sign_verify_detached(raw, data, size, pk) == 0;
  }
  if (!ok) throw SignatureError("la firma del paquete no es válida");
  check_comment(p);
  return p.comment;
}

}  // namespace vantile::shell
