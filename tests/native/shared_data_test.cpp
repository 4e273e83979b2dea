// The host against the data it shares with the editor: the list it enforces, the scope cases
// both sides must decide alike, the refusal texts, the window label and the version.
#include <gtest/gtest.h>

#include "authority.hpp"

#include "../../manifest/config.hpp"
#include "../../manifest/permissions.hpp"
#include "../../manifest/shared.hpp"
#include "bridge.hpp"
#include "fs_access.hpp"
#include "test_support.hpp"

using namespace vantile;
using nlohmann::json;

namespace {

using vantile::support::authority;

// Holds the host to the JSON that `shared_data()` returns. The first test rebuilds the command
// keys from that data and puts them to the authority from two windows. The scope tests walk tables
// of [input, allowed] pairs: an allowed input must pass without throwing, and a refused one must
// throw `ScopeError` with exactly the text `manifest::refusal` builds for it. Nothing is carried
// from one test to the next except the shared data and the common `authority()`.
const json& shared() {
  return manifest::shared_data();
}

TEST(SharedData, TheHostAllowsExactlyTheSharedKeysFromTheMainWindowOnly) {
  std::set<std::string> expected;
  for (const auto& [module, commands] : shared()["allowed"].items()) {
    // Module "fs" with command "read_file" gives "plugin:fs|read_file". Duplicates collapse in the
    // set, so the count below is of distinct keys.
    for (const auto& c : commands) expected.insert("plugin:" + module + "|" + c.get<std::string>());
  }
  for (const auto& c : shared()["httpCommands"])
    expected.insert("plugin:http|" + c.get<std::string>());
  // The comparison further down would still hold if both sides gained or lost the same key; the
  // fixed count makes such a change show here.
  ASSERT_EQ(expected.size(), 149u);
  std::set<std::string> allowed;
  for (const auto& [key, entries] : authority().list().allowed) allowed.insert(key);
  EXPECT_EQ(allowed, expected);
  const std::string main = shared()["mainWindow"];
  for (const auto& key : expected) {
    EXPECT_EQ(authority().check(key, {main, true}).kind, manifest::Decision::Service) << key;
    // Only the window label differs from the call above, so the refusal is due to the label.
    EXPECT_EQ(authority().check(key, {"other", true}).message,
              manifest::refusal("notAllowed", key));
  }
  EXPECT_EQ(manifest::make_config().windows.at(0).label, main);
}

TEST(SharedData, TheVersionIsTheOneValue) {
  EXPECT_EQ(shared()["version"], std::string(manifest::kVersion));
}

TEST(SharedData, HttpAndOpenerCasesAreDecidedAsTheDataSays) {
  // The scope is picked by position, so this test depends on the order of `command_scopes`.
  auto http = manifest::Authority::url_scope_of({&authority().list().command_scopes.at(1)});
  for (const auto& c : shared()["cases"]["http"]) {
    std::string url = c[0];
    bool allowed = c[1];
    if (allowed) {
      EXPECT_NO_THROW((void)http.check_http(url)) << url;
    } else {
      try {
        (void)http.check_http(url);
        // Records the failure without leaving the loop, so the remaining cases still run.
        ADD_FAILURE() << url << " was allowed";
      } catch (const manifest::ScopeError& e) {
        EXPECT_EQ(e.what(), manifest::refusal("urlNotAllowed", url));
      }
    }
  }
  auto opener = authority().opener_scope();
  for (const auto& c : shared()["cases"]["opener"]) {
    std::string url = c[0];
    bool allowed = c[1];
    if (allowed) {
      EXPECT_NO_THROW((void)opener.check_open(url)) << url;
    } else {
      try {
        (void)opener.check_open(url);
        ADD_FAILURE() << url << " was allowed";
      } catch (const manifest::ScopeError& e) {
        EXPECT_EQ(e.what(), manifest::refusal("openerNotAllowed", url));
      }
    }
  }
}

TEST(SharedData, PathCasesAreDecidedAsTheDataSays) {
  support::TempDir dir;
  shell::FsAccess access;
  access.configure(authority().fs_patterns(), dir / "data");
  for (const auto& c : shared()["cases"]["path"]) {
    std::string path = c[0];
    bool allowed = c[1];
    // 13 is the length of "$APPLOCALDATA", so "$APPLOCALDATA/x" becomes the data folder followed
    // by "/x". The refusal below is compared with this expanded path.
    if (path.starts_with("$APPLOCALDATA")) path = access.data_dir() + path.substr(13);
    if (allowed) {
      EXPECT_NO_THROW((void)access.resolve(path, std::nullopt)) << path;
    } else {
      try {
        (void)access.resolve(path, std::nullopt);
        ADD_FAILURE() << path << " was allowed";
      } catch (const manifest::ScopeError& e) {
        EXPECT_EQ(e.what(), manifest::refusal("forbiddenPath", path));
      }
    }
  }
}

TEST(SharedData, RefusalTextsFillTheirPlaceholder) {
  EXPECT_EQ(manifest::refusal("notFound", "x"), "Command x not found");
  EXPECT_EQ(shell::unavailable_message("plugin:tray|new"),
            "comando no disponible: plugin:tray|new");
}

}  // namespace
