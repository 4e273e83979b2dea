// The permission list: which keys pass, from which window and page, with which message.
#include "permissions.hpp"

#include <gtest/gtest.h>

#include "authority.hpp"

using namespace vantile::manifest;

namespace {

using vantile::support::authority;

// Checks which command keys the permission list lets through, for which window and page, and with
// what message. A table of keys runs through Authority::check as separate parameterised cases; the
// other tests look at the list itself, at the scopes a decision carries to its service, and at the
// constructor's refusal of a malformed list. The failing cases alter a local copy of the list, so
// they do not change what other tests see.
struct KeyCase {
  const char* key;
  const char* window;
  bool app_page;
  Decision::Kind expected;
};

class PermissionCheck : public testing::TestWithParam<KeyCase> {};

TEST_P(PermissionCheck, DecidesAndNamesTheKeyInItsRefusal) {
  const KeyCase& c = GetParam();
  Decision d = authority().check(c.key, Caller{c.window, c.app_page});
  EXPECT_EQ(d.kind, c.expected) << c.key;
  // The refusal repeats the key as it came, even a malformed one such as "plugin:fs|".
  if (c.expected == Decision::Refused) {
    EXPECT_EQ(d.message, std::string("Command ") + c.key + " not allowed by ACL");
  } else {
    EXPECT_TRUE(d.message.empty());
  }
}

// The prefix "plugin:" decides the route. With it, plugin and command must match a listed key
// exactly, case and trailing space included. Without it, the key passes as OwnCommand for the main
// window's app page even when no such command exists, as "anything_at_all" shows. So "plugin"
// passes while "plugin:" is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, PermissionCheck,
    testing::Values(KeyCase{"plugin:process|restart", "main", true, Decision::Service},
                    KeyCase{"plugin:process|exit", "main", true, Decision::Refused},
                    KeyCase{"plugin:opener|open_url", "main", true, Decision::Service},
                    KeyCase{"plugin:opener|open_path", "main", true, Decision::Refused},
                    KeyCase{"plugin:window|destroy", "main", true, Decision::Service},
                    KeyCase{"plugin:window|close", "main", true, Decision::Refused},
                    KeyCase{"plugin:window|set_title", "main", true, Decision::Refused},
                    KeyCase{"plugin:webview|set_webview_size", "main", true, Decision::Refused},
                    KeyCase{"plugin:fs|read_file", "main", true, Decision::Service},
                    KeyCase{"plugin:store|get", "main", true, Decision::Service},
                    KeyCase{"plugin:updater|download_and_install", "main", true, Decision::Service},
                    KeyCase{"plugin:event|listen", "main", true, Decision::Service},
                    // Other windows and other pages get nothing, own commands included.
                    KeyCase{"plugin:fs|read_file", "Main", true, Decision::Refused},
                    KeyCase{"plugin:fs|read_file", "main2", true, Decision::Refused},
                    KeyCase{"plugin:fs|read_file", "", true, Decision::Refused},
                    KeyCase{"plugin:fs|read_file", "main", false, Decision::Refused},
                    KeyCase{"take_pending_open", "main", true, Decision::OwnCommand},
                    KeyCase{"anything_at_all", "main", true, Decision::OwnCommand},
                    KeyCase{"take_pending_open", "main", false, Decision::Refused},
                    // Malformed and unknown keys.
                    KeyCase{"plugin:", "main", true, Decision::Refused},
                    KeyCase{"plugin:fs", "main", true, Decision::Refused},
                    KeyCase{"plugin:fs|", "main", true, Decision::Refused},
                    KeyCase{"plugin:fs|read_file|x", "main", true, Decision::Refused},
                    KeyCase{"plugin:nope|read_file", "main", true, Decision::Refused},
                    KeyCase{"plugin:FS|read_file", "main", true, Decision::Refused},
                    KeyCase{"plugin:fs|read_file ", "main", true, Decision::Refused},
                    KeyCase{"plugin", "main", true,
                            Decision::OwnCommand}));  // shorter than "plugin:"

TEST(PermissionList, HoldsThe149KeysWithScopesOnlyOnHttp) {
  const PermissionList& list = authority().list();
  // The count catches a key added or lost by accident; a deliberate change to the list has to be
  // repeated here.
  EXPECT_EQ(list.allowed.size(), 149u);
  EXPECT_TRUE(list.denied.empty());
  // Own commands are not looked up one by one, which is why unknown names pass in the table above.
  EXPECT_FALSE(list.own_commands_checked);
  // Scope numbers follow the order of this array: fetch has 1, fetch_cancel_body has 5.
  std::uint64_t expected = 1;
  for (const char* c :
       {"fetch", "fetch_cancel", "fetch_send", "fetch_read_body", "fetch_cancel_body"}) {
    const auto& entries = list.allowed.at(std::string("plugin:http|") + c);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].scope, expected++) << c;
  }
  for (const auto& [key, entries] : list.allowed) {
    for (const auto& e : entries) {
      EXPECT_EQ(e.windows, std::vector<std::string>{"main"}) << key;
      // rfind from position 0 asks whether the key starts with this text.
      if (key.rfind("plugin:http|", 0) != 0) {
        EXPECT_FALSE(e.scope) << key;
      }
    }
  }
}

TEST(PermissionList, ServiceCallsReceiveTheirScopes) {
  Decision fetch = authority().check("plugin:http|fetch_send", Caller{"main", true});
  // The two plugins carry their scopes differently: http has one tied to the command and no global
  // one, while fs has one for the whole plugin.
  ASSERT_EQ(fetch.command_scopes.size(), 1u);
  EXPECT_EQ(fetch.command_scopes[0]->allow.size(), 6u);
  EXPECT_EQ(fetch.global_scope, nullptr);

  Decision read = authority().check("plugin:fs|read_file", Caller{"main", true});
  ASSERT_NE(read.global_scope, nullptr);
  EXPECT_EQ(read.global_scope->allow,
            (std::vector<std::string>{"$APPLOCALDATA", "$APPLOCALDATA/**"}));
  EXPECT_EQ(read.module, "fs");
  EXPECT_EQ(read.command, "read_file");
}

TEST(PermissionList, ABadPatternFailsTheAuthority) {
  PermissionList list = permission_list();
  // Starting from the real list leaves one thing wrong, so the throw must come from the pattern,
  // which does not begin with a variable.
  list.global_scopes["fs"].allow.push_back("no/variable/**");
  EXPECT_THROW(Authority{std::move(list)}, std::invalid_argument);
  PermissionList dangling = permission_list();
  // The entry points to scope 99, which the list does not hold. That has to fail when the
  // authority is built, not when the key is first used.
  dangling.allowed["plugin:x|y"] = {GrantEntry{{"main"}, true, 99}};
  EXPECT_THROW(Authority{std::move(dangling)}, std::invalid_argument);
}

TEST(Messages, NotFoundNamesTheKey) {
  EXPECT_EQ(not_found_message("take_pending_open"), "Command take_pending_open not found");
}

}  // namespace
