// "plugin:dialog|open" and "plugin:dialog|save": one file chooser per call, answered with the
// path picked (granted in FsAccess before the answer) or null when the user cancelled.
#pragma once

#include <memory>

#include "bridge.hpp"
#include "dialogs.hpp"
#include "fs_access.hpp"

namespace vantile::shell {

class DialogModule final : public Module {
 public:
  DialogModule(std::shared_ptr<Dialogs> dialogs, std::shared_ptr<FsAccess> access)
      : dialogs_(std::move(dialogs)), access_(std::move(access)) {}
  [[nodiscard]] std::string_view name() const override { return "dialog"; }
  // Throws InvalidArguments for options that are not the dialog's, before anything is shown.
  bool invoke(const Call& call, const Reply& reply) override;

 private:
  std::shared_ptr<Dialogs> dialogs_;
  std::shared_ptr<FsAccess> access_;
};

}  // namespace vantile::shell
