#include "permissions.hpp"

#include <stdexcept>
#include <utility>

namespace vantile::manifest {
namespace {

constexpr std::string_view kMainWindow = "main";

// The keys that the granted default sets resolve to, module by module.
const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> kAllowed = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
      "supports_multiple_windows", "version", "shell_version"}},
    {"deep-link", {"get_current"}},
    {"dialog", {"message", "open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"fs",
     {"copy_file",
      "create",
      "exists",
      "fstat",
      "ftruncate",
      "lstat",
      "mkdir",
      "open",
      "read",
      "read_dir",
      "read_file",
      "read_text_file",
      "read_text_file_lines",
      "read_text_file_lines_next",
      "remove",
      "rename",
      "seek",
      "size",
      "stat",
      "truncate",
      "unwatch",
      "watch",
      "write",
      "write_file",
      "write_text_file"}},
    // The HTTP commands carry their own scopes: see kHttpScoped.
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory"}},
    // Only restart: the module's default set would also allow exit.
    {"process", {"restart"}},
    {"resources", {"close"}},
    {"store",
     {"clear", "delete", "entries", "get", "get_store", "has", "keys", "length", "load", "reload",
      "reset", "save", "set", "values"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
      "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
      "set_title", "set_tooltip", "set_visible"}},
    {"updater", {"check", "download", "download_and_install", "install"}},
    {"webview",
     {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window",
     {"activity_name",
      "available_monitors",
      "current_monitor",
      "cursor_position",
      "destroy",
      "get_all_windows",
      "inner_position",
      "inner_size",
      "internal_toggle_maximize",
      "is_always_on_top",
      "is_closable",
      "is_decorated",
      "is_enabled",
      "is_focused",
      "is_fullscreen",
      "is_maximizable",
      "is_maximized",
      "is_minimizable",
      "is_minimized",
      "is_resizable",
      "is_visible",
      "monitor_from_point",
      "outer_position",
      "outer_size",
      "primary_monitor",
      "scale_factor",
      "scene_identifier",
      "theme",
      "title"}},
};

// Scope numbers follow this order.
constexpr std::string_view kHttpScoped[] = {"fetch", "fetch_cancel", "fetch_send",
                                            "fetch_read_body", "fetch_cancel_body"};

// The catalogues' search hosts, their artwork hosts and Google's two hosts; HTTPS only.
const std::vector<std::string> kHttpUrls = {
    "https://itunes.apple.com/*", "https://*.mzstatic.com/*",     "https://api.deezer.com/*",
    "https://*.dzcdn.net/*",      "https://www.googleapis.com/*", "https://oauth2.googleapis.com/*",
};

std::string key_of(std::string_view module, std::string_view command) {
  return "plugin:" + std::string(module) + "|" + std::string(command);
}

template <class Pattern>
std::vector<Pattern> compile_all(const std::vector<std::string>& texts) {
  std::vector<Pattern> out;
  for (const auto& t : texts) out.push_back(Pattern::compile(t));
  return out;
}

}  // namespace

std::string not_allowed_message(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

std::string not_found_message(std::string_view key) {
  return "Command " + std::string(key) + " not found";
}

PermissionList permission_list() {
  PermissionList list;
  const GrantEntry plain{{std::string(kMainWindow)}, true, std::nullopt};
  for (const auto& [module, commands] : kAllowed) {
    for (auto command : commands) list.allowed[key_of(module, command)] = {plain};
  }
  std::uint64_t number = 1;
  for (auto command : kHttpScoped) {
    list.allowed[key_of("http", command)] = {GrantEntry{{std::string(kMainWindow)}, true, number}};
    list.command_scopes[number] = Scope{"url", kHttpUrls, {}};
    ++number;
  }
  list.global_scopes["fs"] = Scope{"path", {"$APPLOCALDATA", "$APPLOCALDATA/**"}, {}};
  list.global_scopes["opener"] = Scope{"url", {"mailto:*", "tel:*", "http://*", "https://*"}, {}};
  return list;
}

Authority::Authority(PermissionList list) : list_(std::move(list)) {
  for (const auto* map : {&list_.allowed, &list_.denied}) {
    for (const auto& [key, entries] : *map) {
      for (const auto& e : entries) {
        for (const auto& w : e.windows) {
          if (window_globs_.find(w) == window_globs_.end()) {
            window_globs_.emplace(w, Glob::compile(w));
          }
        }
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
  if (!plugin && !list_.own_commands_checked && caller.app_page) {
    d.kind = Decision::OwnCommand;
    return d;
  }
  // Any other call is looked up by its key; a plain name finds no entry.
  if (plugin) {
    std::string_view rest = key.substr(7);
    size_t bar = rest.find('|');
    if (bar != std::string_view::npos) {
      d.module = std::string(rest.substr(0, bar));
      d.command = std::string(rest.substr(bar + 1));
    }
  }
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
      if (e.scope) d.command_scopes.push_back(&list_.command_scopes.at(*e.scope));
    }
  }
  if (!any || d.module.empty()) {
    d = Decision{};
    d.message = not_allowed_message(key);
    return d;
  }
  auto g = list_.global_scopes.find(d.module);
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
    for (const auto& a : s->allow) patterns.push_back(UrlPattern::compile(a));
  }
  return UrlScope(std::move(patterns));
}

UrlScope Authority::opener_scope() const {
  auto it = list_.global_scopes.find("opener");
  if (it == list_.global_scopes.end()) return UrlScope();
  return UrlScope(compile_all<UrlPattern>(it->second.allow));
}

std::vector<PathPattern> Authority::fs_patterns() const {
  auto it = list_.global_scopes.find("fs");
  if (it == list_.global_scopes.end()) return {};
  return compile_all<PathPattern>(it->second.allow);
}

}  // namespace vantile::manifest
