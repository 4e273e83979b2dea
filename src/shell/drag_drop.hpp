// Files dragged onto the window, as the page receives them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bridge.hpp"

namespace vantile::shell {

struct DragEvent {
  enum Kind { Enter, Over, Drop, Leave } kind = Over;
  std::vector<std::string> paths;  // on enter and drop
  double x = 0;                    // physical pixels of the window's inner area
  double y = 0;
};

// The local paths of a "text/uri-list", in order; comments, other schemes and remote hosts
// are skipped.
[[nodiscard]] std::vector<std::string> paths_from_uri_list(std::string_view list);

// "vantile://drag-enter" and its payload.
[[nodiscard]] std::string drag_event_name(const DragEvent& e);
[[nodiscard]] Json drag_event_payload(const DragEvent& e);

}  // namespace vantile::shell
