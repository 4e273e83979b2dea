#include "drag_drop.hpp"

#include "../../manifest/url.hpp"

namespace vantile::shell {

std::vector<std::string> paths_from_uri_list(std::string_view list) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < list.size()) {
    std::size_t j = list.find('\n', i);
    if (j == std::string_view::npos) j = list.size();
    std::string_view line = list.substr(i, j - i);
    i = j + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    constexpr std::string_view kLocal = "file://localhost/";
    constexpr std::string_view kFile = "file:///";
    std::string_view rest;
    if (line.substr(0, kFile.size()) == kFile) {
      rest = line.substr(kFile.size() - 1);
    } else if (line.substr(0, kLocal.size()) == kLocal) {
      rest = line.substr(kLocal.size() - 1);
    } else {
      continue;
    }
    std::string path = manifest::percent_decode(rest);
    if (path.find('\0') != std::string::npos) continue;
    out.push_back(std::move(path));
  }
  return out;
}

std::string drag_event_name(const DragEvent& e) {
  switch (e.kind) {
    case DragEvent::Enter:
      return "vantile://drag-enter";
    case DragEvent::Over:
      return "vantile://drag-over";
    case DragEvent::Drop:
      return "vantile://drag-drop";
    case DragEvent::Leave:
      return "vantile://drag-leave";
  }
  return {};
}

Json drag_event_payload(const DragEvent& e) {
  static constexpr const char* kTypes[] = {"enter", "over", "drop", "leave"};
  Json p = {{"type", kTypes[e.kind]}};
  if (e.kind == DragEvent::Enter || e.kind == DragEvent::Drop) p["paths"] = e.paths;
  if (e.kind != DragEvent::Leave) p["position"] = {{"x", e.x}, {"y", e.y}};
  return p;
}

}  // namespace vantile::shell
