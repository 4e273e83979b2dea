// Where the web view may go: only the application's own origin stays inside the window.
#pragma once

#include <string_view>

namespace vantile::shell {

enum class Navigation {
  Allow,        // a page of the application's own origin
  OpenOutside,  // a web or mail link: hand it to the system's opener, stay on the page
  Refuse,       // anything else (file:, data:, javascript:, other custom schemes)
};

// Decides a navigation or new-window request of the web view to `uri`.
[[nodiscard]] Navigation decide_navigation(std::string_view uri);

}  // namespace vantile::shell
