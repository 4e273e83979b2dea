#include "handover.hpp"

#include <array>

#include "../base/utf8.hpp"

namespace vantile::handover {
namespace {

constexpr std::array<std::string_view, 1> kProjectExtensions{kProjectExtension};

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// The last component of the path, skipping trailing separators and "." components.
std::string_view last_component(std::string_view path) {
  while (!path.empty()) {
    while (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
    std::size_t start = path.size();
    while (start > 0 && !is_separator(path[start - 1])) --start;
    std::string_view name = path.substr(start);
    if (name != ".") return name;
    path = path.substr(0, start);
  }
  return {};
}

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_project(std::string_view path) {
  return has_extension(path, kProjectExtensions);
}

}  // namespace

bool has_extension(std::string_view path, std::span<const std::string_view> extensions) {
  std::string_view name = last_component(path);
  if (name.empty() || name == "..") return false;
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view extension = name.substr(dot + 1);
  if (!base::valid_utf8(extension)) return false;
  for (std::string_view wanted : extensions) {
    if (wanted.size() != extension.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < wanted.size() && same; ++i) {
      same = ascii_lower(extension[i]) == wanted[i];
    }
    if (same) return true;
  }
  return false;
}

std::optional<std::string> find_project_arg(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    // A path that is not text could not travel to the page intact: it is skipped.
    if (base::valid_utf8(args[i]) && is_project(args[i])) return args[i];
  }
  return std::nullopt;
}

std::string resolve_against(std::string_view path, std::string_view cwd) {
  if (path.empty() || path.front() == '/' || cwd.empty() || cwd.front() != '/') {
    return std::string(path);
  }
  std::string joined(cwd);
  if (joined.back() != '/') joined += '/';
  joined += path;
  return joined;
}

void open_project(shell::AppHandle& app, const std::string& path) {
  if (!is_project(path)) return;
  // Held only for the replacement; a broken lock stores nothing, but the page is still told.
  (void)app.state<PendingOpen>().slot.with([&](std::optional<std::string>& held) { held = path; });
  try {
    app.emit(kProjectOpenRequested, nullptr);
  } catch (const std::exception&) {
    // The path stays pending for the page's next take_pending_open.
  }
  try {
    (void)app.focus_window("main");
  } catch (const std::exception&) {
    // The hand-over is complete without the focus.
  }
}

void open_project_from_args(shell::AppHandle& app, const std::vector<std::string>& args,
                            std::string_view cwd) {
  if (auto path = find_project_arg(args)) open_project(app, resolve_against(*path, cwd));
}

void on_second_instance(shell::AppHandle& app, const std::vector<std::string>& args,
                        std::string_view cwd) {
  // The later launch's own folder, not ours: "disco.vantile" is the file next to where it ran.
  if (auto path = find_project_arg(args)) open_project(app, resolve_against(*path, cwd));
}

std::optional<std::string> take_pending_open(PendingOpen& pending) {
  std::optional<std::string> taken;
  (void)pending.slot.with(
      [&](std::optional<std::string>& held) { taken = std::exchange(held, {}); });
  return taken;
}

}  // namespace vantile::handover
