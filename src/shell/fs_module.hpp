// "plugin:fs|…": read_file, read_files (several files, or their first bytes, in one call),
// write_file (with append, or inflating raw DEFLATE data into the file), exists, mkdir,
// read_dir, remove and rename, inside the scope of FsAccess. The work runs on worker threads:
// calls on the same paths in call order, others side by side.
#pragma once

#include <memory>

#include "bridge.hpp"
#include "fs_access.hpp"
#include "main_thread.hpp"
#include "path_workers.hpp"

namespace vantile::shell {

class FsModule final : public Module {
 public:
  FsModule(std::shared_ptr<FsAccess> access, std::shared_ptr<MainThread> main);
  [[nodiscard]] std::string_view name() const override { return "fs"; }
  bool invoke(const Call& call, const Reply& reply) override;

 private:
  void read_files(const Json& a, const Json& opts, const Reply& reply);

  std::shared_ptr<FsAccess> access_;
  std::shared_ptr<MainThread> main_;
  PathWorkers workers_;
};

}  // namespace vantile::shell
