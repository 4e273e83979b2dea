// The permission list of the interface and the authority that checks every bridge call.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glob.hpp"
#include "scopes.hpp"

namespace vantile::manifest {

// One scope: an allow and a deny list of entries under one key ("url" or "path").
struct Scope {
  std::string key;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

// One grant of a command: from which windows, from which pages, with which command scope.
struct GrantEntry {
  std::vector<std::string> windows;
  bool local_pages_only = true;  // the application's own pages; no entry names a remote page
  std::optional<std::uint64_t> scope;
};

struct PermissionList {
  std::map<std::string, std::vector<GrantEntry>, std::less<>> allowed;
  std::map<std::string, std::vector<GrantEntry>, std::less<>> denied;
  std::map<std::uint64_t, Scope> command_scopes;
  std::map<std::string, Scope, std::less<>> global_scopes;
  bool own_commands_checked = false;
};

// The compiled-in list: 149 allowed keys for the window "main", none denied, the six HTTPS
// patterns as command scopes 1 to 5, and the global scopes "fs" and "opener".
[[nodiscard]] PermissionList permission_list();

// Who made a call: the label of its window and whether its page is one of the application's own
// (served under vantile://localhost/).
struct Caller {
  std::string_view window_label;
  bool app_page = false;
};

// The outcome of checking one call.
struct Decision {
  enum Kind { Refused, OwnCommand, Service } kind = Refused;
  std::string message;  // the refusal, when refused
  std::string module;   // for a service call: "fs" of "plugin:fs|read_file"
  std::string command;  // for a service call: "read_file"
  std::vector<const Scope*> command_scopes;
  const Scope* global_scope = nullptr;
};

// The runtime form of the permission list: window patterns and scope patterns compiled once.
class Authority {
 public:
  // Throws std::invalid_argument when a pattern of the list does not compile.
  explicit Authority(PermissionList list);

  [[nodiscard]] Decision check(std::string_view key, const Caller& caller) const;
  [[nodiscard]] const PermissionList& list() const { return list_; }

  // The HTTP scope of a permitted call: the URL entries of its command scopes.
  [[nodiscard]] static UrlScope url_scope(const Decision& d);
  [[nodiscard]] static UrlScope url_scope_of(const std::vector<const Scope*>& command_scopes);
  // The opener's global scope.
  [[nodiscard]] UrlScope opener_scope() const;
  // The file-system patterns of the global scope "fs", compiled.
  [[nodiscard]] std::vector<PathPattern> fs_patterns() const;

 private:
  [[nodiscard]] bool entry_matches(const GrantEntry& e, const Caller& caller) const;
  PermissionList list_;
  std::map<std::string, Glob, std::less<>> window_globs_;
};

// "Command <key> not allowed by ACL"
[[nodiscard]] std::string not_allowed_message(std::string_view key);
// "Command <key> not found"
[[nodiscard]] std::string not_found_message(std::string_view key);

}  // namespace vantile::manifest
