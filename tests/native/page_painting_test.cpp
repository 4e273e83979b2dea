// Painting the page on the CPU without a GPU device, and never against the user's own choice.
#include "page_painting.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "test_support.hpp"

using namespace vantile::shell;
using vantile::support::TempDir;

namespace {

struct Case {
  const char* what;
  const char* folder;    // under the test's folder; "" for the folder itself
  const char* node;      // a file made there, or null
  const char* preset;    // the variable as the user set it, or null
  const char* expected;  // the variable afterwards, or null when unset
};

TEST(PagePainting, OnTheCpuOnlyWithoutARenderNodeAndNeverOverTheUsersChoice) {
  const Case cases[] = {
      {"a render node", "", "renderD128", nullptr, nullptr},
      {"an empty device folder", "", nullptr, nullptr, "1"},
      {"no device folder", "ausente", nullptr, nullptr, "1"},
      {"only a primary node", "", "card0", nullptr, "1"},
      {"the user's own choice of GPU painting", "", nullptr, "0", "0"},
  };
  const char* before = std::getenv(kCpuPaintingVariable);
  const std::optional<std::string> saved =
      before != nullptr ? std::optional<std::string>(before) : std::nullopt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir root;
    const std::string dri = *c.folder ? root / c.folder : root.path();
    if (c.node != nullptr) vantile::support::write_text(root / c.node, "");
    if (c.preset != nullptr) {
      ::setenv(kCpuPaintingVariable, c.preset, 1);
    } else {
      ::unsetenv(kCpuPaintingVariable);
    }
    choose_page_painting(has_render_node(dri));
    const char* after = std::getenv(kCpuPaintingVariable);
    if (c.expected == nullptr) {
      EXPECT_EQ(after, nullptr);
    } else {
      EXPECT_STREQ(after, c.expected);
    }
  }
  if (saved) {
    ::setenv(kCpuPaintingVariable, saved->c_str(), 1);
  } else {
    ::unsetenv(kCpuPaintingVariable);
  }
}

}  // namespace
