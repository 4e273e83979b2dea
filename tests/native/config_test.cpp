// The compiled configuration: the policies byte for byte, the window, the updater settings.
#include <gtest/gtest.h>
#include <sodium.h>

#include "context.hpp"

using namespace vantile::manifest;

namespace {

TEST(Policies, ProductionAndDevelopmentTextsByteForByte) {
  EXPECT_EQ(kProductionPolicy,
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "
            "style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
            "img-src 'self' data: blob: https://*.mzstatic.com https://*.dzcdn.net; "
            "media-src 'self' blob:; connect-src 'self' ipc: http://ipc.localhost; "
            "object-src 'none'; base-uri 'self'; frame-ancestors 'none'");
  EXPECT_EQ(kProductionPolicy.size(), 314u);
  EXPECT_EQ(kDevelopmentPolicy,
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'unsafe-inline'; "
            "style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
            "img-src 'self' data: blob: https://*.mzstatic.com https://*.dzcdn.net; "
            "media-src 'self' blob:; connect-src 'self' ipc: http://ipc.localhost "
            "ws://localhost:1420 http://localhost:1420; "
            "object-src 'none'; base-uri 'self'; frame-ancestors 'none'");
  // The development text is the production one plus 16 characters for 'unsafe-inline' in
  // script-src and 42 for the two localhost:1420 sources, each with its leading space: 314 + 58 =
  // 372.
  EXPECT_EQ(kDevelopmentPolicy.size(), 372u);
}

TEST(Context, BuildsTheOneWindowIdentityAndIcon) {
  auto ctx = context_thread_body(EmbeddedTable{});
  ASSERT_TRUE(ctx);
  const Config& c = ctx->config;
  EXPECT_EQ(c.product_name, "Vantile");
  EXPECT_EQ(c.version, "0.1.3");
  EXPECT_EQ(c.identifier, "com.vantile.app");
  ASSERT_EQ(c.windows.size(), 1u);
  const WindowConfig& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Vantile");
  EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1280, 800));
  EXPECT_EQ(w.min_width, 900);
  EXPECT_EQ(w.min_height, 600);
  EXPECT_FALSE(w.max_width || w.max_height || w.x || w.y);
  EXPECT_TRUE(w.create && w.visible && w.resizable && w.closable && w.drag_drop_enabled);
  EXPECT_FALSE(w.zoom_hotkeys_enabled || w.center || w.fullscreen || w.use_https_scheme);
  EXPECT_EQ(c.security.csp, kProductionPolicy);
  EXPECT_EQ(c.build.dev_url.serialize(), "http://localhost:1420/");
  EXPECT_EQ(c.build.frontend_dist, "../dist");
  EXPECT_EQ(c.icons.size(), 5u);
  EXPECT_EQ(ctx->package.description, "Vantile \u2014 promotional artwork for music releases");
  EXPECT_EQ(ctx->package.version.minor, 1u);
  EXPECT_EQ(ctx->package.version.patch, 3u);
  // 4096 bytes are 32 by 32 pixels of four bytes, stored row by row. A pixel starts at (row * 32 +
  // column) * 4, and its fourth byte is the alpha, which is index 3 for the top left corner.
  EXPECT_EQ(ctx->icon.rgba.size(), 4096u);
  // Transparent corners, the logo's colour on the edge, white in the drop.
  EXPECT_EQ(ctx->icon.rgba[3], 0);
  // Row 16, column 1: (512 + 1) * 4 = 2052.
  const std::uint8_t* edge = &ctx->icon.rgba[std::size_t{16 * 32 + 1} * 4];
  EXPECT_EQ(std::vector<int>(edge, edge + 4), (std::vector<int>{0x58, 0x59, 0x92, 255}));
  // Row 22, column 16: (704 + 16) * 4 = 2880.
  const std::uint8_t* drop = &ctx->icon.rgba[std::size_t{22 * 32 + 16} * 4];
  EXPECT_EQ(drop[0], 255);
}

TEST(Updater, EndpointEndsWithThePlaceholdersAndKeyIsMinisign) {
  auto ctx = build_app_context(EmbeddedTable{});
  const auto& updater = ctx->config.plugins.at("updater");
  ASSERT_EQ(updater.size(), 2u);
  ASSERT_EQ(updater.at("endpoints").size(), 1u);
  std::string endpoint = updater["endpoints"][0];
  EXPECT_EQ(endpoint.rfind("https://", 0), 0u);
  std::string tail = "/update/{{target}}/{{arch}}/{{current_version}}";
  // Compares the end alone, so the host is left open; the doubled braces stay in the configuration
  // as text to be filled in.
  EXPECT_EQ(endpoint.substr(endpoint.size() - tail.size()), tail);

  std::string key = updater.at("pubkey");
  // 152 characters of base64 stand for 152 / 4 * 3 = 114 bytes, without padding.
  ASSERT_EQ(key.size(), 152u);
  std::vector<unsigned char> text(114);
  std::size_t len = 0;
  // With no end pointer and no characters to ignore, libsodium fails unless the whole input is
  // valid base64.
  ASSERT_EQ(sodium_base642bin(text.data(), text.size(), key.c_str(), key.size(), nullptr, &len,
                              nullptr, sodium_base64_VARIANT_ORIGINAL),
            0);
  ASSERT_EQ(len, 114u);
  std::string s(text.begin(), text.end());
  // The 114 bytes are two lines of 56 characters, with their newlines at index 56 and 113; the key
  // line therefore begins at 57.
  EXPECT_EQ(s[56], '\n');
  EXPECT_EQ(s[113], '\n');
  std::vector<unsigned char> raw(42);
  std::size_t raw_len = 0;
  ASSERT_EQ(sodium_base642bin(raw.data(), raw.size(), s.c_str() + 57, 56, nullptr, &raw_len,
                              nullptr, sodium_base64_VARIANT_ORIGINAL),
            0);
  EXPECT_EQ(raw_len, 42u);
  EXPECT_EQ(raw[0], 'E');
  EXPECT_EQ(raw[1], 'd');
}

TEST(SemVer, ParsesVersionsAndRejectsOthers) {
  SemVer v = parse_semver("1.20.3-rc.1+b5");
  EXPECT_EQ(v.major, 1u);
  EXPECT_EQ(v.minor, 20u);
  EXPECT_EQ(v.patch, 3u);
  EXPECT_EQ(v.pre, "rc.1");
  EXPECT_EQ(v.build, "b5");
  // The first hyphen ends the version numbers and the first plus ends the pre-release, so later
  // hyphens stay in whichever part they are in.
  SemVer dashed = parse_semver("1.0.0-x-1.0+exp.sha-5114f85");
  EXPECT_EQ(dashed.pre, "x-1.0");
  EXPECT_EQ(dashed.build, "exp.sha-5114f85");
  // Build text may have leading zeros, while the numeric pre-release "01" in the list below is
  // refused.
  EXPECT_EQ(parse_semver("1.0.0+001").build, "001");
  // Empty identifiers are refused in both parts, as in "1.2.3-rc..1" and "1.2.3+b..1", and so are
  // an underscore, a non-ASCII letter and a second plus.
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "a.b.c", "1..3", "1.2.x", "1.2.3-",
                          "1.2.3+", "1.2.3-rc..1", "1.2.3-01", "1.2.3-rc.", "1.2.3+b..1",
                          "1.2.3-r\xC3\xA9", "1.2.3-rc_1", "1.2.3+-+"}) {
    EXPECT_THROW((void)parse_semver(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
