// What the application needs of the desktop to show a link outside its window.
#pragma once

#include <string_view>

namespace vantile::shell {

// Shows a URL in the user's default program for it: the web browser, the mail or phone program.
//
// The application calls open() on the main thread, only with a URL that the opener's scope
// allows; the opener itself checks nothing. open() returns at once: the program is started in
// the background and the window keeps answering. A failure (no program for the scheme, a launch
// that fails) is swallowed: nothing is shown to the user and nothing is logged.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open(std::string_view url) = 0;
};

}  // namespace vantile::shell
