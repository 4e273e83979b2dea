#include "store_module.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "args.hpp"
#include "json_bounds.hpp"
#include "messages.hpp"

namespace vantile::shell {

struct StoreModule::Store {
  std::string path;
  Json values = Json::object();
  bool auto_save = false;
  bool save_scheduled = false;
  bool dirty = false;
};

namespace {

constexpr std::size_t kMaxStoreBytes = std::size_t{16} << 20;

std::string store_path(const std::string& data_dir, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    throw std::runtime_error("nombre de almacén no válido: " + name);
  }
  return data_dir + "/" + name;
}

// The file's object; an empty one when the file does not exist yet.
Json read_store(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (errno == ENOENT) return Json::object();
    throw std::runtime_error("No se pudo leer " + path + ": " + messages::errno_text(errno));
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  if (s.size() > kMaxStoreBytes) throw std::runtime_error("almacén demasiado grande: " + path);
  auto parsed = parse_bounded_json(s);
  if (!parsed || !parsed->is_object()) {
    throw std::runtime_error("el almacén " + path + " no es un objeto JSON");
  }
  return std::move(*parsed);
}

Json& store_values(std::map<std::uint64_t, std::shared_ptr<StoreModule::Store>>& stores,
                   std::uint64_t id) {
  auto it = stores.find(id);
  if (it == stores.end()) throw std::runtime_error("almacén desconocido: " + std::to_string(id));
  return it->second->values;
}

}  // namespace

void write_file_atomically(const std::string& path, const std::string& text,
                           const std::function<int(const char*, const char*)>& rename_fn) {
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error("No se pudo escribir " + tmp + ": " + messages::errno_text(errno));
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  int error = errno;
  // On disk before the rename, so a crash leaves the old file or the new one.
  ok = ok && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok && rename_fn(tmp.c_str(), path.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    throw std::runtime_error("No se pudo guardar " + path + ": " + messages::errno_text(error));
  }
}

StoreModule::StoreModule(std::string data_dir, std::shared_ptr<MainThread> main, RenameFn rename_fn)
    : data_dir_(std::move(data_dir)),
      main_(std::move(main)),
      rename_(rename_fn ? std::move(rename_fn) : RenameFn(&::rename)) {}

StoreModule::~StoreModule() {
  *alive_ = false;
  try {
    flush_on_exit();
  } catch (const std::exception&) {
    // Out of memory on the way out: the old files stay whole.
  }
}

void StoreModule::flush_on_exit() {
  for (auto& [id, s] : stores_) {
    if (!s->dirty) continue;
    std::string text = s->values.dump(2, ' ', false, Json::error_handler_t::replace);
    std::string path = s->path;
    worker_.run([path, text, rename = rename_] {
      try {
        write_file_atomically(path, text, rename);
      } catch (const std::exception&) {
        // The program is ending; the old file stays whole.
      }
    });
  }
}

void StoreModule::changed(std::uint64_t id) {
  auto& s = *stores_.at(id);
  s.dirty = true;
  if (!s.auto_save || s.save_scheduled) return;
  s.save_scheduled = true;
  std::weak_ptr<bool> alive = alive_;
  main_->post_delayed(kAutoSaveDelayMs, [this, alive, id] {
    if (alive.expired() || !*alive.lock()) return;
    auto it = stores_.find(id);
    if (it == stores_.end()) return;
    it->second->save_scheduled = false;
    save(id, [](const Outcome&) {});
  });
}

void StoreModule::save(std::uint64_t id, Reply reply) {
  auto& s = *stores_.at(id);
  s.dirty = false;
  std::string text = s.values.dump(2, ' ', false, Json::error_handler_t::replace);
  std::string path = s.path;
  worker_.run([main = main_, reply = std::move(reply), path, text, rename = rename_] {
    Outcome outcome = Json(nullptr);
    try {
      write_file_atomically(path, text, rename);
    } catch (const std::exception& e) {
      outcome = Failure{e.what()};
    }
    main->post([reply, outcome = std::move(outcome)]() mutable { reply(std::move(outcome)); });
  });
}

bool StoreModule::invoke(const Call& call, const Reply& reply) {
  using namespace args;
  const std::string& c = call.command;
  const Json& a = call.args;
  if (c == "load" || c == "get_store") {
    std::string path = store_path(data_dir_, require_string(a, "path"));
    for (const auto& [id, s] : stores_) {
      if (s->path == path) {
        reply(Json(id));
        return true;
      }
    }
    if (c == "get_store") {
      reply(Json(nullptr));
      return true;
    }
    const Json& opts = options(a);
    auto save_opt = opts.find("autoSave");
    bool auto_save = save_opt != opts.end() &&
                     (save_opt->is_boolean() ? save_opt->get<bool>() : save_opt->is_number());
    std::weak_ptr<bool> alive = alive_;
    worker_.run([this, alive, main = main_, reply, path, auto_save] {
      std::variant<Json, std::string> loaded;
      try {
        loaded = read_store(path);
      } catch (const std::exception& e) {
        loaded = std::string(e.what());
      }
      main->post([this, alive, reply, path, auto_save, loaded = std::move(loaded)]() mutable {
        if (auto* e = std::get_if<std::string>(&loaded)) {
          reply(Failure{*e});
          return;
        }
        if (alive.expired() || !*alive.lock()) {
          reply(Failure{"el almacén se ha cerrado"});
          return;
        }
        // Two loads of one file in flight: both get the first one's store.
        for (const auto& [id, s] : stores_) {
          if (s->path == path) {
            reply(Json(id));
            return;
          }
        }
        auto store = std::make_shared<Store>();
        store->path = path;
        store->values = std::move(std::get<Json>(loaded));
        store->auto_save = auto_save;
        std::uint64_t id = next_id_++;
        stores_[id] = std::move(store);
        reply(Json(id));
      });
    });
    return true;
  }
  if (c == "save") {
    std::uint64_t id = require_id(a, "rid");
    (void)store_values(stores_, id);
    save(id, reply);
    return true;
  }
  if (c == "reload") {
    std::uint64_t id = require_id(a, "rid");
    (void)store_values(stores_, id);
    std::string path = stores_.at(id)->path;
    std::weak_ptr<bool> alive = alive_;
    worker_.run([this, alive, main = main_, reply, path, id] {
      std::variant<Json, std::string> loaded;
      try {
        loaded = read_store(path);
      } catch (const std::exception& e) {
        loaded = std::string(e.what());
      }
      main->post([this, alive, reply, id, loaded = std::move(loaded)]() mutable {
        if (auto* e = std::get_if<std::string>(&loaded)) {
          reply(Failure{*e});
          return;
        }
        if (alive.expired() || !*alive.lock() || stores_.count(id) == 0) {
          reply(Failure{"almacén desconocido: " + std::to_string(id)});
          return;
        }
        stores_[id]->values = std::move(std::get<Json>(loaded));
        stores_[id]->dirty = false;
        reply(Json(nullptr));
      });
    });
    return true;
  }
  std::uint64_t id = require_id(a, "rid");
  Json& values = store_values(stores_, id);
  if (c == "get") {
    auto it = values.find(require_string(a, "key"));
    reply(it == values.end() ? Json::array({nullptr, false}) : Json::array({*it, true}));
  } else if (c == "set") {
    std::string key = require_string(a, "key");
    values[key] = require(a, "value");
    changed(id);
    reply(Json(nullptr));
  } else if (c == "delete") {
    bool had = values.erase(require_string(a, "key")) > 0;
    if (had) changed(id);
    reply(Json(had));
  } else if (c == "has") {
    reply(Json(values.contains(require_string(a, "key"))));
  } else if (c == "keys" || c == "values" || c == "entries") {
    Json out = Json::array();
    for (auto it = values.begin(); it != values.end(); ++it) {
      if (c == "keys") out.push_back(it.key());
      if (c == "values") out.push_back(it.value());
      if (c == "entries") out.push_back(Json::array({it.key(), it.value()}));
    }
    reply(out);
  } else if (c == "length") {
    reply(Json(values.size()));
  } else if (c == "clear" || c == "reset") {
    values = Json::object();
    changed(id);
    reply(Json(nullptr));
  } else {
    return false;
  }
  return true;
}

}  // namespace vantile::shell
