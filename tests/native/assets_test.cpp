// Request resolution over a small in-memory table: fall-backs, content types, policy header.
#include "assets.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "brotli_stored.hpp"
#include "config.hpp"

using namespace vantile::manifest;

namespace {

// Packs text into a valid brotli stream in one call, which the tests then use whole, cut short or
// extended.
std::vector<std::uint8_t> brotli(const std::string& text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::vector<std::uint8_t> out(size);
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  // The encoder takes size as the capacity and hands it back as the number of bytes written, so
  // this cuts off the unused tail, which would otherwise count as trailing data.
  out.resize(size);
  return out;
}

// Owns the bytes the table's spans point at.
struct Fixture {
  // A map keeps its entries at fixed addresses, so views into them stay valid, and in path order,
  // which makes /about.html the first file in the table.
  std::map<std::string, std::vector<std::uint8_t>> stored;
  std::vector<EmbeddedFile> files;
  std::vector<std::string_view> global{"'sha256-A='", "'sha256-B='"};
  std::vector<std::string_view> about_hashes{"'sha256-INLINE='"};
  std::vector<PageHashes> pages;
  // Refers to data held by the members above, so the Fixture has to stay alive and in place while
  // the table is in use.
  EmbeddedTable table;

  Fixture() {
    stored["/index.html"] = brotli("<!doctype html><title>Vantile</title>");
    stored["/about.html"] = brotli("<p>acerca</p>");
    stored["/docs/index.html"] = brotli("<p>docs</p>");
    stored["/assets/index-1.css"] = brotli("body{}");
    stored["/assets/deezer-UX.png"] = brotli("PNG");
    stored["/assets/skia-9.wasm"] = brotli(std::string(100000, 'w'));
    stored["/assets/Inter-Bold-X.ttf"] = brotli("TTF");
    stored["/assets/index-2.js"] = brotli("export {}");
    auto broken = brotli("this stream is cut short on purpose, well before its end");
    // Half a stream still sits under a valid path. The entry exists but cannot be decoded, and the
    // tests expect that to act like a missing file: resolve falls back to /index.html and get
    // returns nothing.
    broken.resize(broken.size() / 2);
    stored["/assets/broken.js"] = broken;
    for (auto& [path, bytes] : stored) files.push_back({path, bytes});
    pages.push_back({"/about.html", about_hashes});
    table = EmbeddedTable{files, global, pages};
  }
};

struct ResolveCase {
  const char* uri;
  const char* served;
  const char* type;
  bool page;  // served as a page: its policy carries the script hashes
};

class Resolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, FindsTheFileOrFallsBackToThePage) {
  Fixture f;
  AssetProvider assets(f.table);
  auto r = assets.resolve(GetParam().uri, kAppOrigin, kProductionPolicy);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->path, GetParam().served) << GetParam().uri;
  EXPECT_EQ(r->content_type, GetParam().type) << GetParam().uri;
  // Every file carries the policy, so none opened as the top document escapes it.
  ASSERT_TRUE(r->policy.has_value()) << GetParam().uri;
  // 'sha256-A=' is one of the table's global hashes, so finding it tells a page's policy from the
  // one a stylesheet or image gets.
  EXPECT_EQ(r->policy->find("'sha256-A='") != std::string::npos, GetParam().page) << GetParam().uri;
}

// /about finds /about.html, /docs finds /docs/index.html, and a path that matches nothing ends at
// /index.html. Query, fragment and a trailing slash are dropped, and %2D is decoded before lookup.
// /assets/../assets/index-1.css is the telling dot case: resolving it would serve the stylesheet,
// while keeping the dots gives the index page.
INSTANTIATE_TEST_SUITE_P(
    Cases, Resolve,
    testing::Values(
        ResolveCase{"vantile://localhost/", "/index.html", "text/html", true},
        ResolveCase{"vantile://localhost", "/index.html", "text/html", true},
        ResolveCase{"vantile://localhost/index.html", "/index.html", "text/html", true},
        ResolveCase{"vantile://localhost/assets/index-1.css?v=2#top", "/assets/index-1.css",
                    "text/css", false},
        ResolveCase{"vantile://localhost/assets/index-1.css/", "/assets/index-1.css", "text/css",
                    false},
        ResolveCase{"vantile://localhost/assets/deezer%2DUX.png", "/assets/deezer-UX.png",
                    "image/png", false},
        ResolveCase{"vantile://localhost/assets/skia-9.wasm", "/assets/skia-9.wasm",
                    "application/wasm", false},
        ResolveCase{"vantile://localhost/assets/Inter-Bold-X.ttf", "/assets/Inter-Bold-X.ttf",
                    "application/font-sfnt", false},
        ResolveCase{"vantile://localhost/assets/index-2.js", "/assets/index-2.js",
                    "text/javascript", false},
        ResolveCase{"vantile://localhost/about", "/about.html", "text/html", true},
        ResolveCase{"vantile://localhost/docs", "/docs/index.html", "text/html", true},
        ResolveCase{"vantile://localhost/docs/", "/docs/index.html", "text/html", true},
        ResolveCase{"vantile://localhost/assets/missing.js", "/index.html", "text/html", true},
        ResolveCase{"vantile://localhost/assets/../index.html", "/index.html", "text/html", true},
        ResolveCase{"vantile://localhost/assets/../assets/index-1.css", "/index.html", "text/html",
                    true},  // ".." is not resolved
        ResolveCase{"vantile://localhost/assets/%2e%2e/assets/index-1.css", "/index.html",
                    "text/html", true},
        ResolveCase{"vantile://localhost/assets/broken.js", "/index.html", "text/html", true},
        ResolveCase{"vantile://localhost/%ff%fe", "/index.html", "text/html", true}));

TEST(Resolve, FilesComeBackWholeAndFresh) {
  Fixture f;
  AssetProvider assets(f.table);
  auto a = assets.resolve("vantile://localhost/assets/skia-9.wasm", kAppOrigin, kProductionPolicy);
  auto b = assets.resolve("vantile://localhost/assets/skia-9.wasm", kAppOrigin, kProductionPolicy);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->body, std::vector<std::uint8_t>(100000, 'w'));
  // Both results are alive here, so different addresses prove two separate buffers.
  EXPECT_NE(a->body.data(), b->body.data());
}

TEST(Resolve, PagePolicyAppendsGlobalThenPageHashesToScriptSrc) {
  Fixture f;
  AssetProvider assets(f.table);
  auto index = assets.resolve("vantile://localhost/", kAppOrigin, kProductionPolicy);
  auto about = assets.resolve("vantile://localhost/about.html", kAppOrigin, kProductionPolicy);
  ASSERT_TRUE(index && about);
  std::string expected(kProductionPolicy);
  std::string needle = "'wasm-unsafe-eval'";
  // The expected text is built from the policy itself, so the test follows edits to it as long as
  // 'wasm-unsafe-eval' stays the last script source.
  expected.insert(expected.find(needle) + needle.size(), " 'sha256-A=' 'sha256-B='");
  EXPECT_EQ(*index->policy, expected);
  // The match runs on into '; style-src', which pins the page's own hash behind the global ones
  // and at the very end of script-src.
  EXPECT_NE(about->policy->find("'sha256-B=' 'sha256-INLINE='; style-src"), std::string::npos);
}

// An existing script-src keeps its sources and gets 'self' and then the hash. With no script-src,
// a new directive is added at the end, so default-src 'none' no longer decides for scripts.
TEST(PagePolicy, AddsSelfToAScriptSrcThatLacksIt) {
  EXPECT_EQ(page_policy("default-src 'none'; script-src 'unsafe-eval'", {"'h'"}),
            "default-src 'none'; script-src 'unsafe-eval' 'self' 'h'");
  EXPECT_EQ(page_policy("default-src 'none'", {"'h'"}),
            "default-src 'none'; script-src 'self' 'h'");
}

TEST(AssetProvider, ListsStoredBytesAndHashesPerPage) {
  Fixture f;
  AssetProvider assets(f.table);
  // The cut stream is counted too: listing reports what is stored, while get on that path fails
  // below.
  EXPECT_EQ(assets.list().size(), f.stored.size());
  EXPECT_EQ(assets.list()[0].path, "/about.html");
  EXPECT_EQ(assets.script_hashes("index.html"),
            (std::vector<std::string>{"'sha256-A='", "'sha256-B='"}));
  EXPECT_EQ(assets.script_hashes("/about.html").back(), "'sha256-INLINE='");
  EXPECT_FALSE(assets.get("/nope"));
  EXPECT_FALSE(assets.get("/assets/broken.js"));
}

// Since dot segments stay in the key, /assets/../index.html is not turned into /index.html. Empty
// segments do go, so /assets//a.js/ becomes /assets/a.js, and an empty path becomes a single
// slash.
TEST(PathKey, KeepsDotSegmentsAndDropsEmptyOnes) {
  EXPECT_EQ(path_key(""), "/");
  EXPECT_EQ(path_key("/"), "/");
  EXPECT_EQ(path_key("index.html"), "/index.html");
  EXPECT_EQ(path_key("/assets//a.js/"), "/assets/a.js");
  EXPECT_EQ(path_key("assets/../index.html"), "/assets/../index.html");
  EXPECT_EQ(path_key("./a"), "/./a");
}

TEST(Brotli, RejectsTruncatedTrailingAndEmptyStreams) {
  auto ok = brotli("hola");
  EXPECT_EQ(brotli_decompress(ok), (std::vector<std::uint8_t>{'h', 'o', 'l', 'a'}));
  auto trailing = ok;
  // One byte after a complete stream is enough for refusal, so reaching the end of the stream is
  // not sufficient: the input must be used up too.
  trailing.push_back(0);
  EXPECT_FALSE(brotli_decompress(trailing));
  EXPECT_FALSE(brotli_decompress({}));
  std::vector<std::uint8_t> junk{1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(brotli_decompress(junk));
}

TEST(Brotli, CompressedStreamsDecodeWhateverTheyGrowTo) {
  // From a few bytes to thousands of times their size, and a stream cut short inside.
  for (std::size_t size : {std::size_t{4095}, std::size_t{4097}, std::size_t{3} << 20}) {
    std::string data(size, 'a');
    // Breaks the run of 'a' every 1000 bytes with a letter from 'b' to 'h', so shifted output
    // would show: position 0 gets 'b', position 1000 gets 'h' because 1000 % 7 is 6.
    for (std::size_t i = 0; i < size; i += 1000) data[i] = static_cast<char>('b' + i % 7);
    auto packed = brotli(data);
    ASSERT_LT(packed.size(), size / 10) << size;
    auto bytes = brotli_decompress(packed);
    ASSERT_TRUE(bytes) << size;
    EXPECT_TRUE(std::string(bytes->begin(), bytes->end()) == data) << size;
    packed.resize(packed.size() - 1);
    EXPECT_FALSE(brotli_decompress(packed)) << size;
  }
}

// A meta-block writes its length minus one in four to six nibbles: 65536 is the most four can
// hold, 65537 needs five, and 1 << 20 is the most five can hold. One block ends at 1 << 24 bytes,
// so the last size leaves 3 bytes for a second.
TEST(Brotli, StoredStreamsDecodeToTheirBytesAtEverySize) {
  // Empty, one byte, the edges of the nibble counts and a file that needs two meta-blocks.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{65537},
                           std::size_t{1} << 20, (std::size_t{1} << 24) + 3}) {
    std::string data(size, '\0');
    // i * 131 alone repeats every 256 bytes in the low byte. Mixing in i >> 9 makes neighbouring
    // 512-byte blocks differ (byte 0 is 0, byte 512 is 1), so swapping them would show.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131) ^ (i >> 9));
    std::string stored = vantile::tools::brotli_stored(data);
    EXPECT_LT(stored.size(), size + 16) << size;
    auto bytes = brotli_decompress(
        std::span(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()));
    ASSERT_TRUE(bytes) << size;
    EXPECT_TRUE(std::string(bytes->begin(), bytes->end()) == data) << size;
  }
}

}  // namespace
