/*
 * Turns a web-view address into a file from the embedded table, with its content type and policy.
 * resolve reduces the address to a relative path and tries candidates through get, which
 * normalizes the name with path_key, finds it in the index and unpacks the stored stream. The key
 * of the file found then decides the content type and, for an HTML page, which script hashes
 * page_policy adds. The provider holds views into the table's data, which has to outlive it.
 */
#include "assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

#include "url.hpp"

namespace vantile::manifest {

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stored) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;
  // Straight into the answer, which grows when the stream says so: a module stored as it is
  // (the largest file) then costs one copy, as reading it from disk does.
  std::vector<std::uint8_t> out(std::max<std::size_t>(stored.size(), 4096));
  const std::uint8_t* next_in = stored.data();
  std::size_t avail_in = stored.size();
  std::size_t produced = 0;
  while (true) {
    // Recomputed on each round, since the resize below may move the buffer. The decoder advances
    // next_in and avail_in itself, so input carries on where it stopped.
    std::uint8_t* next_out = out.data() + produced;
    std::size_t avail_out = out.size() - produced;
    BrotliDecoderResult result = BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in,
                                                               &avail_out, &next_out, nullptr);
    produced = out.size() - avail_out;
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Trailing bytes after the stream make it malformed.
        if (avail_in != 0) return std::nullopt;
        out.resize(produced);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        // Doubling always makes room, as the buffer starts at 4096 bytes or more: 1000 stored
        // bytes that unpack to 10000 go through 4096, 8192 and 16384, then are cut to 10000.
        out.resize(out.size() * 2);
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // every byte was given: it ended early
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

std::string path_key(std::string_view path) {
  std::string key;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    // An empty segment adds nothing, so "a//b/" gives "/a/b"; a path of slashes alone leaves key
    // empty and becomes "/".
    if (j > i) {
      key += '/';
      key.append(path.substr(i, j - i));
    }
    i = j + 1;
  }
  return key.empty() ? "/" : key;
}

// The text after the last dot is compared case-sensitively, so "A.PNG" gets the fallback type, as
// does a name without a dot. The views returned point at literals and don't depend on path.
std::string_view content_type_for(std::string_view path) {
  auto dot = path.rfind('.');
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  if (ext == "html" || ext == "htm") return "text/html";
  if (ext == "js" || ext == "mjs") return "text/javascript";
  if (ext == "css") return "text/css";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  if (ext == "wasm") return "application/wasm";
  if (ext == "ttf" || ext == "otf") return "application/font-sfnt";
  if (ext == "woff2") return "font/woff2";
  if (ext == "json") return "application/json";
  return "application/octet-stream";
}

std::string page_policy(std::string_view policy, const std::vector<std::string>& hashes) {
  std::string out;
  bool has_script_src = false;
  auto append_directive = [&](std::string_view d) {
    std::string directive(d);
    // The space after the name keeps "script-src-elem" from being taken for "script-src".
    if (d.starts_with("script-src ") || d == "script-src") {
      has_script_src = true;
      // Padding with spaces finds 'self' as a whole source, even at the end. "script-src https:"
      // with hash H becomes "script-src https: 'self' H".
      if ((" " + directive + " ").find(" 'self' ") == std::string::npos) directive += " 'self'";
      for (const auto& h : hashes) directive += " " + h;
    }
    if (!out.empty()) out += "; ";
    out += directive;
  };
  std::size_t i = 0;
  while (i <= policy.size()) {
    std::size_t j = policy.find(';', i);
    if (j == std::string_view::npos) j = policy.size();
    std::string_view d = policy.substr(i, j - i);
    while (!d.empty() && d.front() == ' ') d.remove_prefix(1);
    while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
    if (!d.empty()) append_directive(d);
    i = j + 1;
  }
  // A policy without script-src gets one, filled in as above.
  if (!has_script_src) append_directive("script-src");
  return out;
}

std::string without_source(std::string_view policy, std::string_view source) {
  std::string out;
  std::size_t i = 0;
  while (i <= policy.size()) {
    std::size_t j = policy.find(';', i);
    if (j == std::string_view::npos) j = policy.size();
    std::string_view d = policy.substr(i, j - i);
    std::string directive;
    std::size_t k = 0;
    while (k < d.size()) {
      std::size_t e = d.find(' ', k);
      if (e == std::string_view::npos) e = d.size();
      std::string_view token = d.substr(k, e - k);
      // Tokens are compared whole. A directive that loses its last source stays as a bare name:
      // "img-src data:" without "data:" becomes "img-src", which in a content policy permits no
      // source.
      if (!token.empty() && token != source) {
        if (!directive.empty()) directive += ' ';
        directive += token;
      }
      k = e + 1;
    }
    if (!directive.empty()) {
      if (!out.empty()) out += "; ";
      out += directive;
    }
    i = j + 1;
  }
  return out;
}

AssetProvider::AssetProvider(const EmbeddedTable& table) : table_(table) {
  index_.reserve(table_.files.size());
  // The keys are the paths as stored, so one that isn't in path_key form can't be found. Of
  // duplicate paths, emplace keeps the first.
  for (std::size_t i = 0; i < table_.files.size(); ++i) index_.emplace(table_.files[i].path, i);
}

std::optional<std::vector<std::uint8_t>> AssetProvider::get(std::string_view path) const {
  auto it = index_.find(path_key(path));
  if (it == index_.end()) return std::nullopt;
  return brotli_decompress(table_.files[it->second].stored);
}

std::vector<std::string> AssetProvider::script_hashes(std::string_view page) const {
  std::vector<std::string> out(table_.global_hashes.begin(), table_.global_hashes.end());
  std::string key = path_key(page);
  for (const auto& p : table_.pages) {
    // The page name in the table must be in key form to match: "/index.html", not "index.html".
    if (p.page == key) out.insert(out.end(), p.hashes.begin(), p.hashes.end());
  }
  return out;
}

std::optional<AssetResponse> AssetProvider::resolve(std::string_view uri, std::string_view origin,
                                                    std::string_view policy) const {
  // Cut before decoding, so an encoded "%3F" stays part of the file name and doesn't start a
  // query.
  std::string_view path = uri.substr(0, uri.find_first_of("?#"));
  if (path.substr(0, origin.size()) == origin) path.remove_prefix(origin.size());
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded = lossy_utf8(percent_decode(path));
  if (decoded.empty())
    decoded = "index.html";
  else if (decoded.front() == '/')
    decoded.erase(0, 1);

  // "/about" tries "about", "about.html", "about/index.html" and last "index.html". A file that
  // fails to decompress is passed over like a missing one, because get returns nullopt for both.
  for (const std::string& candidate :
       {decoded, decoded + ".html", decoded + "/index.html", std::string("index.html")}) {
    auto bytes = get(candidate);
    if (!bytes) continue;
    AssetResponse r;
    r.path = path_key(candidate);
    r.body = std::move(*bytes);
    r.content_type = content_type_for(r.path);
    // Every document carries the policy: an image or script opened as the top document too.
    r.policy = page_policy(
        policy, r.path.ends_with(".html") ? script_hashes(r.path) : std::vector<std::string>{});
    return r;
  }
  return std::nullopt;
}

}  // namespace vantile::manifest
