// The desktop's own file choosers (GtkFileChooserNative: the portal's dialog where there is
// one), shown without blocking the event loop.
#pragma once

#include "../dialogs.hpp"

namespace vantile::shell::gtk {

class GtkDialogs final : public Dialogs {
 public:
  void show(const DialogRequest& request, DialogDone done) override;
};

}  // namespace vantile::shell::gtk
