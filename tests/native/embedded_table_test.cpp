// The generated table against the editor build it was made from.
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "assets.hpp"
#include "config.hpp"

using namespace vantile::manifest;
namespace fs = std::filesystem;

namespace {

// The map sorts by path, the order the table is checked against below. Keys get a leading "/" and
// forward slashes so that they equal the table's paths.
std::map<std::string, std::string> dist_files() {
  std::map<std::string, std::string> out;
  for (const auto& f : fs::recursive_directory_iterator(VANTILE_DIST_DIR)) {
    if (!f.is_regular_file()) continue;
    std::ifstream in(f.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string key = "/";
    key += fs::relative(f.path(), VANTILE_DIST_DIR).generic_string();
    out[key] = s.str();
  }
  return out;
}

std::string sha256_source(const std::string& data) {
  unsigned char d[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(d, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  // 32 digest bytes give 44 characters plus the closing NUL, so 64 is enough. With "'sha256-" and
  // the last quote the source is 8 + 44 + 1 = 53 characters long.
  char b64[64];
  sodium_bin2base64(b64, sizeof b64, d, sizeof d, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64) + "'";
}

TEST(EmbeddedTable, HoldsEveryBuiltFileInPathOrderAsOneBrotliStream) {
  auto files = dist_files();
  const EmbeddedTable& table = embedded_table();
  // Must stop on a difference: the loop advances the iterator once for each table entry and would
  // otherwise run past the last file.
  ASSERT_EQ(table.files.size(), files.size());
  auto it = files.begin();
  std::vector<std::string> expected_hashes;
  for (const auto& entry : table.files) {
    ASSERT_EQ(entry.path, it->first);
    auto bytes = brotli_decompress(entry.stored);
    ASSERT_TRUE(bytes) << entry.path;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), it->second) << entry.path;
    // Leaves room for the stream's own overhead when a file does not compress: up to 15 bytes more
    // than the original.
    EXPECT_LT(entry.stored.size(), it->second.size() + 16) << entry.path;
    // The length test comes first because size() - 3 would wrap around for shorter paths.
    if (entry.path.size() > 3 && entry.path.substr(entry.path.size() - 3) == ".js") {
      expected_hashes.push_back(sha256_source(it->second));
    }
    ++it;
  }
  // Scripts are hashed in path order, so the order of the hashes counts too.
  ASSERT_EQ(std::vector<std::string>(table.global_hashes.begin(), table.global_hashes.end()),
            expected_hashes);
  for (const auto& h : table.global_hashes) EXPECT_EQ(h.size(), 53u);
}

TEST(EmbeddedTable, ThePageIsServedWithItsScriptHashesAndTheSkiaModuleAsWasm) {
  AssetProvider assets(embedded_table());
  auto page = assets.resolve("vantile://localhost/", kAppOrigin, kProductionPolicy);
  ASSERT_TRUE(page);
  std::string html(page->body.begin(), page->body.end());
  EXPECT_NE(html.find("<html lang=\"es\">"), std::string::npos);
  EXPECT_NE(html.find("<div id=\"root\"></div>"), std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  for (const auto& h : embedded_table().global_hashes) {
    EXPECT_NE(page->policy->find(std::string(h)), std::string::npos);
  }
  bool wasm = false;
  for (const auto& entry : embedded_table().files) {
    if (entry.path.size() > 5 && entry.path.substr(entry.path.size() - 5) == ".wasm") {
      auto r = assets.resolve(std::string("vantile://localhost") + std::string(entry.path),
                              kAppOrigin, kProductionPolicy);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->content_type, "application/wasm");
      // The exact unpacked size of the module; a build with another one has to change this number.
      EXPECT_EQ(r->body.size(), 8242911u);
      wasm = true;
    }
  }
  // Without this the test would pass if the table held no .wasm file at all.
  EXPECT_TRUE(wasm);
  auto icon = assets.resolve("vantile://localhost/vantile.svg", kAppOrigin, kProductionPolicy);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->content_type, "image/svg+xml");
}

}  // namespace
