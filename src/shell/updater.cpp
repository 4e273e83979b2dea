#include "updater.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "../../manifest/config.hpp"
#include "../../manifest/url.hpp"
#include "args.hpp"
#include "json_bounds.hpp"
#include "messages.hpp"
#include "minisign.hpp"

namespace vantile::shell {

namespace {

struct Update {
  std::string version;
  std::string url;
  std::string signature;  // the .minisig text
};

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) {
    s.replace(i, from.size(), to);
  }
  return s;
}

// The update server and its packages are reached over HTTPS only.
std::string https_only(const std::string& url) {
  auto parsed = manifest::parse_url(url);
  if (!parsed || parsed->scheme != "https" || !parsed->hierarchical || parsed->has_userinfo ||
      curl_host(parsed->serialize()) != parsed->host) {
    throw std::runtime_error("dirección de actualización no válida: " + url);
  }
  return parsed->serialize();
}

bool newer(const std::string& candidate, const std::string& current) {
  manifest::SemVer a = manifest::parse_semver(candidate);
  manifest::SemVer b = manifest::parse_semver(current);
  if (a.major != b.major) return a.major > b.major;
  if (a.minor != b.minor) return a.minor > b.minor;
  if (a.patch != b.patch) return a.patch > b.patch;
  return a.pre.empty() && !b.pre.empty();
}

// The update scope: the update server's own origin. The package and every redirect on the way
// to it stay there.
UrlCheck update_scope(const std::string& endpoint) {
  auto server = manifest::parse_url(https_only(endpoint));
  return [host = server->host, port = server->port](const std::string& url) {
    std::string checked = https_only(url);
    auto parsed = manifest::parse_url(checked);
    if (!parsed || parsed->host != host || parsed->port != port) {
      throw std::runtime_error("dirección fuera del servidor de actualizaciones: " + url);
    }
    return checked;
  };
}

// What the package's signature must carry as its trusted comment (signed with the package).
std::string expected_comment(const std::string& version) {
  return "vantile " + version;
}

std::string decode_text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The signature as sent: the .minisig text itself, or its base64 form.
std::string signature_text(const std::string& sent) {
  if (sent.starts_with("untrusted comment:")) return sent;
  return decode_text(base64_decode(sent));
}

// The package on its way in: a sibling of the program, written as it arrives and removed
// unless it is installed.
class PackageFile {
 public:
  explicit PackageFile(const std::string& target)
      : target_(target), path_(target + ".update-" + std::to_string(::getpid())) {
    // A leftover of this same process id is ours to replace; O_EXCL never follows a link.
    ::unlink(path_.c_str());
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    if (fd_ < 0) throw std::runtime_error(messages::file_failure("instalar", target_, errno));
  }
  ~PackageFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!installed_) ::unlink(path_.c_str());
  }
  PackageFile(const PackageFile&) = delete;
  PackageFile& operator=(const PackageFile&) = delete;

  bool write(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      ssize_t n = ::write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : ENOSPC;
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  [[nodiscard]] int write_error() const { return error_; }

  // Verifies the signature over the bytes on disk, mapped rather than read into memory.
  std::string verify(const std::string& signature, const std::string& public_key) const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
      throw std::runtime_error(messages::file_failure("leer", path_, errno));
    auto size = static_cast<std::size_t>(st.st_size);
    if (size == 0) return verify_minisign(nullptr, 0, signature, public_key);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapped == MAP_FAILED)
      throw std::runtime_error(messages::file_failure("leer", path_, errno));
    struct Unmap {
      void* at;
      std::size_t size;
      ~Unmap() { ::munmap(at, size); }
    } unmap{mapped, size};
    return verify_minisign(static_cast<const std::uint8_t*>(mapped), size, signature, public_key);
  }

  // Makes the package the program: executable, on disk, renamed over it.
  void install() {
    int error = 0;
    if (::fchmod(fd_, 0755) != 0 || ::fsync(fd_) != 0) error = errno;
    if (::close(std::exchange(fd_, -1)) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(path_.c_str(), target_.c_str()) != 0) error = errno;
    if (error != 0) throw std::runtime_error(messages::file_failure("instalar", target_, error));
    installed_ = true;
  }

 private:
  std::string target_;
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
  bool installed_ = false;
};

}  // namespace

std::string update_url(const UpdaterSettings& s) {
  std::string url = replace_all(s.endpoint, "{{target}}", s.target);
  url = replace_all(url, "{{arch}}", s.arch);
  return replace_all(url, "{{current_version}}", s.current_version);
}

struct UpdaterModule::State {
  UpdaterSettings settings;
  std::shared_ptr<MainThread> main;
  PageCallback page;
  std::map<std::uint64_t, Update> updates;  // main thread only
  std::uint64_t next_id = 1;
  std::atomic<bool> closing{false};
  std::mutex mutex;
  std::condition_variable idle;
  int running = 0;

  // Runs `work` on its own thread; its outcome answers `reply` on the main thread.
  template <class Work>
  void run(const std::shared_ptr<State>& self, Reply reply, Work work) {
    {
      std::lock_guard lock(mutex);
      ++running;
    }
    std::thread([self, reply = std::move(reply), work = std::move(work)]() mutable {
      std::variant<Json, std::string> result;
      try {
        result = work();
      } catch (const std::exception& e) {
        result = std::string(e.what());
      }
      self->main->post([reply, self, result = std::move(result)]() mutable {
        if (auto* e = std::get_if<std::string>(&result)) {
          reply(Failure{*e});
          return;
        }
        Json value = std::move(std::get<Json>(result));
        // A found update is kept until it is installed; the page gets its id.
        if (value.is_object() && value.contains("__update")) {
          std::uint64_t id = self->next_id++;
          Json u = value["__update"];
          self->updates[id] = Update{u["version"].get<std::string>(), u["url"].get<std::string>(),
                                     u["signature"].get<std::string>()};
          value.erase("__update");
          value["rid"] = id;
        }
        reply(std::move(value));
      });
      std::lock_guard lock(self->mutex);
      --self->running;
      self->idle.notify_all();
    }).detach();
  }
};

UpdaterModule::UpdaterModule(UpdaterSettings settings, std::shared_ptr<MainThread> main,
                             PageCallback page)
    : state_(std::make_shared<State>()) {
  state_->settings = std::move(settings);
  state_->main = std::move(main);
  state_->page = std::move(page);
}

UpdaterModule::~UpdaterModule() {
  state_->closing = true;
  std::unique_lock lock(state_->mutex);
  state_->idle.wait(lock, [this] { return state_->running == 0; });
}

bool UpdaterModule::invoke(const Call& call, const Reply& reply) {
  const std::string& c = call.command;
  auto st = state_;
  if (c == "check") {
    state_->run(st, reply, [st]() -> Json {
      const UpdaterSettings& s = st->settings;
      HttpRequest request;
      request.url = https_only(update_url(s));
      request.headers = {{"Accept", "application/json"}};
      HttpResponse r = http_perform(request, update_scope(s.endpoint), s.http, st->closing);
      if (r.status == 204) return nullptr;
      if (r.status != 200) {
        throw std::runtime_error("el servidor de actualizaciones respondió " +
                                 std::to_string(r.status));
      }
      auto answer = parse_bounded_json(
          std::string_view(reinterpret_cast<const char*>(r.body.data()), r.body.size()));
      if (!answer || !answer->is_object() || !(*answer)["version"].is_string() ||
          !(*answer)["url"].is_string() || !(*answer)["signature"].is_string()) {
        throw std::runtime_error("respuesta de actualización no válida");
      }
      Json& a = *answer;
      std::string version = a["version"].get<std::string>();
      if (version.starts_with("v")) version.erase(0, 1);
      if (!newer(version, s.current_version)) return nullptr;
      auto text = [&a](const char* key) {
        return a.contains(key) && a[key].is_string() ? a[key] : Json(nullptr);
      };
      return Json{{"version", version},
                  {"currentVersion", s.current_version},
                  {"body", text("notes")},
                  {"date", text("pub_date")},
                  {"__update",
                   {{"version", version},
                    {"url", update_scope(s.endpoint)(a["url"].get<std::string>())},
                    {"signature", a["signature"].get<std::string>()}}}};
    });
    return true;
  }
  if (c == "download_and_install") {
    std::uint64_t id = args::require_id(call.args, "rid");
    std::uint64_t callback = args::require_id(call.args, "onEvent");
    auto it = state_->updates.find(id);
    if (it == state_->updates.end()) {
      throw std::runtime_error("actualización desconocida: " + std::to_string(id));
    }
    Update update = it->second;
    state_->run(st, reply, [st, update, callback]() -> Json {
      const UpdaterSettings& s = st->settings;
      auto event = [st, callback](Json message) {
        st->main->post(
            [st, callback, message = std::move(message)] { st->page(callback, message); });
      };
      bool started = false;
      std::size_t pending = 0;
      // Progress is reported in steps of at least 64 KiB: the page need not wake per packet.
      auto on_chunk = [&](std::size_t length, std::int64_t content_length) {
        if (!started) {
          started = true;
          event(
              {{"event", "Started"},
               {"data",
                {{"contentLength", content_length >= 0 ? Json(content_length) : Json(nullptr)}}}});
        }
        pending += length;
        if (pending >= 65536) {
          event({{"event", "Progress"}, {"data", {{"chunkLength", pending}}}});
          pending = 0;
        }
      };
      // Streamed to disk as it arrives; the size bound is checked on the way.
      PackageFile package(s.install_path);
      HttpRequest request;
      request.url = update.url;
      request.sink = [&package](const std::uint8_t* data, std::size_t size) {
        return package.write(data, size);
      };
      HttpResponse r;
      try {
        r = http_perform(request, update_scope(s.endpoint), s.http, st->closing, on_chunk);
      } catch (const std::runtime_error&) {
        if (package.write_error() != 0) {
          throw std::runtime_error(
              messages::file_failure("instalar", s.install_path, package.write_error()));
        }
        throw;
      }
      if (r.status != 200) {
        throw std::runtime_error("la descarga de la actualización respondió " +
                                 std::to_string(r.status));
      }
      if (!started) event({{"event", "Started"}, {"data", {{"contentLength", 0}}}});
      if (pending > 0) event({{"event", "Progress"}, {"data", {{"chunkLength", pending}}}});
      // Nothing is installed before the signature holds: a bad package changes nothing. The
      // signed comment names the version, so an older package cannot pass for the announced one.
      std::string comment =
          package.verify(signature_text(update.signature), decode_text(base64_decode(s.pubkey)));
      if (comment != expected_comment(update.version)) {
        throw std::runtime_error("el paquete firmado no es el de la versión " + update.version +
                                 " anunciada");
      }
      if (!newer(update.version, s.current_version)) {
        throw std::runtime_error("la versión " + update.version +
                                 " no es más nueva que la instalada (" + s.current_version + ")");
      }
      event({{"event", "Finished"}});
      package.install();
      return nullptr;
    });
    return true;
  }
  return false;
}

}  // namespace vantile::shell
