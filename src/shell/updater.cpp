#include "updater.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "../../manifest/config.hpp"
#include "../../manifest/url.hpp"
#include "args.hpp"
#include "json_bounds.hpp"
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

std::string decode_text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The signature as sent: the .minisig text itself, or its base64 form.
std::string signature_text(const std::string& sent) {
  if (sent.starts_with("untrusted comment:")) return sent;
  return decode_text(base64_decode(sent));
}

void install_file(const std::string& target, const std::vector<std::uint8_t>& data) {
  std::string tmp = target + ".update-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) throw std::runtime_error("no se pudo instalar: " + std::string(std::strerror(errno)));
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  int error = errno;
  ok = ok && ::fchmod(fd, 0755) == 0 && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    throw std::runtime_error("no se pudo instalar: " + std::string(std::strerror(error)));
  }
}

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
      HttpResponse r = http_perform(request, &https_only, s.http, st->closing);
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
                    {"url", https_only(a["url"].get<std::string>())},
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
      HttpRequest request;
      request.url = update.url;
      HttpResponse r = http_perform(request, &https_only, s.http, st->closing, on_chunk);
      if (r.status != 200) {
        throw std::runtime_error("la descarga de la actualización respondió " +
                                 std::to_string(r.status));
      }
      if (!started) {
        event({{"event", "Started"}, {"data", {{"contentLength", r.body.size()}}}});
      }
      if (pending > 0) event({{"event", "Progress"}, {"data", {{"chunkLength", pending}}}});
      // Nothing is written before the signature holds: a bad package changes nothing.
      verify_minisign(r.body, signature_text(update.signature),
                      decode_text(base64_decode(s.pubkey)));
      event({{"event", "Finished"}});
      install_file(s.install_path, r.body);
      return nullptr;
    });
    return true;
  }
  return false;
}

}  // namespace vantile::shell
