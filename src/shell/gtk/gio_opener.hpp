// The URL opener on GIO: the desktop's default handler of the URL's scheme.
#pragma once

#include "../opener.hpp"

namespace vantile::shell::gtk {

class GioUrlOpener final : public UrlOpener {
 public:
  void open(std::string_view url) override;
};

}  // namespace vantile::shell::gtk
