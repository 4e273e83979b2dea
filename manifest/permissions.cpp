/*
 * Decides whether a bridge call may run. permission_list builds the grants from the shared data,
 * the Authority constructor validates them and compiles the window patterns, and check turns a key
 * and a caller into a Decision. For a service call the decision points at the scopes that limit
 * it, and url_scope makes URL patterns of the command scopes.
 */
#include "permissions.hpp"

#include <stdexcept>
#include <utility>

#include "shared.hpp"

namespace vantile::manifest {
namespace {

std::string key_of(std::string_view module, std::string_view command) {
  return "plugin:" + std::string(module) + "|" + std::string(command);
}

template <class Pattern>
std::vector<Pattern> compile_all(const std::vector<std::string>& texts) {
  std::vector<Pattern> out;
  out.reserve(texts.size());
  for (const auto& t : texts) out.push_back(Pattern::compile(t));
  return out;
}

}  // namespace

std::string not_allowed_message(std::string_view key) {
  return refusal("notAllowed", key);
}

std::string not_found_message(std::string_view key) {
  return refusal("notFound", key);
}

PermissionList permission_list() {
  // The one list, shared with the editor: every key for the window "main", the HTTP commands
  // each with its own scope (numbered in their order), the global scopes of fs and opener.
  const nlohmann::json& shared = shared_data();
  const std::string window = shared.at("mainWindow").get<std::string>();
  auto texts = [](const nlohmann::json& list) { return list.get<std::vector<std::string>>(); };
  PermissionList list;
  const GrantEntry plain{{window}, true, std::nullopt};
  for (const auto& [module, commands] : shared.at("allowed").items()) {
    for (const auto& command : texts(commands)) list.allowed[key_of(module, command)] = {plain};
  }
  std::uint64_t number = 1;
  for (const auto& command : texts(shared.at("httpCommands"))) {
    // Assignment replaces an entry made above for the same key, so an HTTP command ends up with
    // just its scoped grant. The first command gets scope 1, the second scope 2.
    list.allowed[key_of("http", command)] = {GrantEntry{{window}, true, number}};
    list.command_scopes[number] = Scope{"url", texts(shared.at("httpScope")), {}};
    ++number;
  }
  list.global_scopes["fs"] = Scope{"path", texts(shared.at("fsScope")), {}};
  list.global_scopes["opener"] = Scope{"url", texts(shared.at("openerScope")), {}};
  return list;
}

Authority::Authority(PermissionList list) : list_(std::move(list)) {
  for (const auto* map : {&list_.allowed, &list_.denied}) {
    for (const auto& [key, entries] : *map) {
      for (const auto& e : entries) {
        for (const auto& w : e.windows) {
          // Keyed by the pattern text, so a label named in many grants is compiled once.
          if (window_globs_.find(w) == window_globs_.end()) {
            window_globs_.emplace(w, Glob::compile(w));
          }
        }
        // Checked here so that the at() in check can't fail on an unknown number.
        if (e.scope && list_.command_scopes.count(*e.scope) == 0) {
          throw std::invalid_argument("ámbito " + std::to_string(*e.scope) + " inexistente en " +
                                      key);
        }
      }
    }
  }
  // Compile every scope once so that a bad pattern fails the start, not a later call.
  auto compile_scope = [](const Scope& s) {
    if (s.key == "url")
      (void)compile_all<UrlPattern>(s.allow);
    else
      (void)compile_all<PathPattern>(s.allow);
  };
  for (const auto& [n, s] : list_.command_scopes) compile_scope(s);
  for (const auto& [m, s] : list_.global_scopes) compile_scope(s);
}

// Denials and grants share this test. An entry without windows matches no caller.
bool Authority::entry_matches(const GrantEntry& e, const Caller& caller) const {
  if (e.local_pages_only && !caller.app_page) return false;
  for (const auto& w : e.windows) {
    auto it = window_globs_.find(w);
    if (it != window_globs_.end() && it->second.matches(caller.window_label)) return true;
  }
  return false;
}

Decision Authority::check(std::string_view key, const Caller& caller) const {
  Decision d;
  bool plugin = key.starts_with("plugin:");
  // While own_commands_checked is off, a plain name from an application page is allowed without a
  // lookup. From another page it goes on and is refused at the end, as it has no module.
  if (!plugin && !list_.own_commands_checked && caller.app_page) {
    d.kind = Decision::OwnCommand;
    return d;
  }
  // Any other call is looked up by its key; a plain name finds no entry.
  if (plugin) {
    // 7 is the length of "plugin:". "plugin:fs|read_file" leaves "fs|read_file", split at index 2
    // into "fs" and "read_file". Without a bar the module stays empty, which is refused below.
    std::string_view rest = key.substr(7);
    size_t bar = rest.find('|');
    if (bar != std::string_view::npos) {
      d.module = std::string(rest.substr(0, bar));
      d.command = std::string(rest.substr(bar + 1));
    }
  }
  // Denials come first, so one that matches outweighs any grant. kind is still Refused from its
  // default.
  if (auto denied = list_.denied.find(key); denied != list_.denied.end()) {
    for (const auto& e : denied->second) {
      if (entry_matches(e, caller)) {
        d.message = not_allowed_message(key);
        return d;
      }
    }
  }
  auto it = list_.allowed.find(key);
  bool any = false;
  if (it != list_.allowed.end()) {
    for (const auto& e : it->second) {
      if (!entry_matches(e, caller)) continue;
      any = true;
      // The scopes of all matching grants add up. The pointers lead into list_, so a Decision must
      // not outlive its Authority.
      if (e.scope) d.command_scopes.push_back(&list_.command_scopes.at(*e.scope));
    }
  }
  if (!any || d.module.empty()) {
    // Drops the module, the command and the scopes, so this refusal carries its message alone.
    d = Decision{};
    d.message = not_allowed_message(key);
    return d;
  }
  auto g = list_.global_scopes.find(d.module);
  // A module without a global scope leaves the pointer null, and the call is still permitted.
  if (g != list_.global_scopes.end()) d.global_scope = &g->second;
  d.kind = Decision::Service;
  return d;
}

UrlScope Authority::url_scope(const Decision& d) {
  return url_scope_of(d.command_scopes);
}

UrlScope Authority::url_scope_of(const std::vector<const Scope*>& command_scopes) {
  std::vector<UrlPattern> patterns;
  for (const auto* s : command_scopes) {
    // The entries of several scopes end up in one list, so an address has to match just one of
    // them.
    for (const auto& a : s->allow) patterns.push_back(UrlPattern::compile(a));
  }
  return UrlScope(std::move(patterns));
}

UrlScope Authority::opener_scope() const {
  auto it = list_.global_scopes.find("opener");
  if (it == list_.global_scopes.end()) return UrlScope();
  return UrlScope(compile_all<UrlPattern>(it->second.allow));
}

// The patterns keep their folder variable; PathPattern::matches gets the real folders from its
// caller.
std::vector<PathPattern> Authority::fs_patterns() const {
  auto it = list_.global_scopes.find("fs");
  if (it == list_.global_scopes.end()) return {};
  return compile_all<PathPattern>(it->second.allow);
}

}  // namespace vantile::manifest
