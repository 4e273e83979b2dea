// The interface files carried inside the program and how a web-view request finds one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantile::manifest {

// One stored file: its path ("/assets/x.js") and exactly one brotli stream.
struct EmbeddedFile {
  std::string_view path;
  std::span<const std::uint8_t> stored;
};

// The script hashes of one page's inline scripts.
struct PageHashes {
  std::string_view page;
  std::span<const std::string_view> hashes;
};

// The table the build generates: files in path order, the "'sha256-…'" hash of every ".js"
// file in path order, and the per-page lists.
struct EmbeddedTable {
  std::span<const EmbeddedFile> files;
  std::span<const std::string_view> global_hashes;
  std::span<const PageHashes> pages;
};

// The generated table of this build (defined by the generated source).
const EmbeddedTable& embedded_table();

// Decompresses one brotli stream; nullopt when it is malformed or ends early.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> brotli_decompress(
    std::span<const std::uint8_t> stored);

// "/" followed by the path's segments joined by "/"; "." and ".." are kept, empty segments and
// a trailing "/" dropped. "assets/a.js" and "/assets/a.js" give the same key.
[[nodiscard]] std::string path_key(std::string_view path);

// The content type of a file by its extension.
[[nodiscard]] std::string_view content_type_for(std::string_view path);

// The production policy with the hashes appended to "script-src" (and "'self'" added to it
// when missing); directives joined by "; ".
[[nodiscard]] std::string page_policy(std::string_view policy,
                                      const std::vector<std::string>& hashes);

// `policy` with `source` taken out of every directive.
[[nodiscard]] std::string without_source(std::string_view policy, std::string_view source);

// What the shell sends back for one request under the application's origin.
struct AssetResponse {
  std::string path;  // the key of the file answered
  std::vector<std::uint8_t> body;
  std::string_view content_type;
  std::optional<std::string> policy;  // the Content-Security-Policy header, for pages only
};

// The asset provider of the context: read-only after construction and safe to share between
// threads; every get decompresses afresh.
class AssetProvider {
 public:
  explicit AssetProvider(const EmbeddedTable& table);

  [[nodiscard]] std::optional<std::vector<std::uint8_t>> get(std::string_view path) const;
  [[nodiscard]] std::span<const EmbeddedFile> list() const { return table_.files; }
  [[nodiscard]] std::vector<std::string> script_hashes(std::string_view page) const;

  // Answers a request address such as "vantile://localhost/assets/a.css?v=1". Every request
  // gets a file: what the table lacks falls back to "index.html". Returns nullopt only when
  // the table has no page at all.
  [[nodiscard]] std::optional<AssetResponse> resolve(std::string_view uri, std::string_view origin,
                                                     std::string_view policy) const;

 private:
  EmbeddedTable table_;
  std::unordered_map<std::string_view, std::size_t> index_;
};

}  // namespace vantile::manifest
