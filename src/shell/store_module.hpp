// "plugin:store|…": key-value store files in the data folder, one JSON object each. Changes
// are kept in memory; with autoSave a change is written within 100 ms, and save writes now.
// Every write goes to "<file>.tmp" and is renamed over the file.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bridge.hpp"
#include "main_thread.hpp"

namespace vantile::shell {

inline constexpr unsigned kAutoSaveDelayMs = 100;

// Writes `text` to `path` through "<path>.tmp" and `rename_fn`; when the rename fails the
// temporary file is removed and the old file stays whole. Throws std::runtime_error.
void write_file_atomically(const std::string& path, const std::string& text,
                           const std::function<int(const char*, const char*)>& rename_fn);

class StoreModule final : public Module {
 public:
  using RenameFn = std::function<int(const char*, const char*)>;
  StoreModule(std::string data_dir, std::shared_ptr<MainThread> main, RenameFn rename_fn = {});
  // Changes not yet written are written now.
  ~StoreModule() override;
  StoreModule(const StoreModule&) = delete;
  StoreModule& operator=(const StoreModule&) = delete;

  [[nodiscard]] std::string_view name() const override { return "store"; }
  bool invoke(const Call& call, const Reply& reply) override;

  struct Store;

 private:
  void changed(std::uint64_t id);
  void flush_on_exit();
  void save(std::uint64_t id, Reply reply);
  std::string data_dir_;
  std::shared_ptr<MainThread> main_;
  RenameFn rename_;
  std::map<std::uint64_t, std::shared_ptr<Store>> stores_;
  std::uint64_t next_id_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  SerialWorker worker_;
};

}  // namespace vantile::shell
