#include "single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "json_bounds.hpp"

namespace vantile::shell {
namespace {

constexpr std::size_t kMaxMessage = std::size_t{1} << 20;
// How long the running instance's main thread may take over a hand-over before the later launch
// is told nothing; the later launch waits that long on top of its own timeout.
constexpr int kHandledWithinMs = 5000;

// Set once the main thread has run the callback of one hand-over.
struct Handled {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;

  void finish() {
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    changed.notify_all();
  }
};

bool fill_address(const std::string& path, sockaddr_un& addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool wait_for(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  int r = 0;
  do {
    r = ::poll(&p, 1, timeout_ms);
  } while (r < 0 && errno == EINTR);
  return r > 0;
}

bool write_all(int fd, const char* data, std::size_t size, int timeout_ms) {
  while (size > 0) {
    if (!wait_for(fd, POLLOUT, timeout_ms)) return false;
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool read_all(int fd, char* data, std::size_t size, int timeout_ms) {
  while (size > 0) {
    if (!wait_for(fd, POLLIN, timeout_ms)) return false;
    ssize_t n = ::recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Waits until `handled` is done; false after `timeout_ms`, or as soon as `wake` is readable
// (the listener is stopping, and the main thread may be the one waiting for it).
bool wait_handled(Handled& handled, int wake, int timeout_ms) {
  std::unique_lock lock(handled.mutex);
  for (int waited = 0; waited < timeout_ms; waited += 50) {
    if (handled.changed.wait_for(lock, std::chrono::milliseconds(50),
                                 [&] { return handled.done; })) {
      return true;
    }
    pollfd p{wake, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) return false;
  }
  return handled.done;
}

}  // namespace

std::string default_instance_socket() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    return std::string(runtime) + "/com.vantile.app.sock";
  }
  std::string dir = "/tmp/com.vantile.app-" + std::to_string(::getuid());
  ::mkdir(dir.c_str(), 0700);
  struct stat st {};
  // Someone else's folder, or one others can write to, is not ours to use.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 0077) != 0) {
    return {};
  }
  return dir + "/instance.sock";
}

LaunchRequest resolve_launch(LaunchRequest request) {
  if (request.cwd.empty() || request.cwd.front() != '/') return request;
  for (std::size_t i = 1; i < request.args.size(); ++i) {
    std::string& a = request.args[i];
    if (a.empty() || a.front() == '/' || a.front() == '-') continue;
    std::string absolute = request.cwd;
    if (absolute.back() != '/') absolute += '/';
    absolute += a;
    a = std::move(absolute);
  }
  return request;
}

bool hand_to_running_instance(const std::string& socket_path, const LaunchRequest& request,
                              int timeout_ms) {
  sockaddr_un addr{};
  if (socket_path.empty() || !fill_address(socket_path, addr)) return false;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  if (ok) {
    std::string body = nlohmann::json{{"args", request.args}, {"cwd", request.cwd}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    auto size = static_cast<std::uint32_t>(body.size());
    char header[4] = {static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                      static_cast<char>(size >> 8), static_cast<char>(size)};
    char ack = 0;
    ok = body.size() <= kMaxMessage && write_all(fd, header, 4, timeout_ms) &&
         write_all(fd, body.data(), body.size(), timeout_ms) &&
         read_all(fd, &ack, 1, timeout_ms + kHandledWithinMs) && ack == 'k';
  }
  ::close(fd);
  return ok;
}

InstanceListener::InstanceListener(std::string socket_path, std::shared_ptr<MainThread> main,
                                   OnRequest on_request)
    : path_(std::move(socket_path)), main_(std::move(main)), on_request_(std::move(on_request)) {
  sockaddr_un addr{};
  if (path_.empty() || !fill_address(path_, addr)) {
    throw std::runtime_error("no hay dónde escuchar a otros arranques");
  }
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  // Nobody answered on it (the caller tried first): what is left there is stale.
  ::unlink(path_.c_str());
  mode_t old = ::umask(0077);
  int rc = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old);
  if (rc != 0 || ::listen(fd_, 8) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
    int error = errno;
    ::close(fd_);
    throw std::runtime_error("no se pudo escuchar en " + path_ + ": " + std::strerror(error));
  }
  thread_ = std::thread([this] { loop(); });
}

InstanceListener::~InstanceListener() {
  char stop = 's';
  (void)!::write(wake_[1], &stop, 1);
  thread_.join();
  ::close(fd_);
  ::close(wake_[0]);
  ::close(wake_[1]);
  ::unlink(path_.c_str());
}

void InstanceListener::loop() {
  while (true) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if ((fds[1].revents & POLLIN) != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ucred cred{};
    socklen_t len = sizeof cred;
    bool same_user =
        ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
    char header[4];
    std::string body;
    bool ok = same_user && read_all(client, header, 4, 2000);
    if (ok) {
      std::uint32_t size =
          (static_cast<std::uint32_t>(static_cast<unsigned char>(header[0])) << 24) |
          (static_cast<std::uint32_t>(static_cast<unsigned char>(header[1])) << 16) |
          (static_cast<std::uint32_t>(static_cast<unsigned char>(header[2])) << 8) |
          static_cast<std::uint32_t>(static_cast<unsigned char>(header[3]));
      ok = size <= kMaxMessage;
      if (ok) {
        body.resize(size);
        ok = read_all(client, body.data(), size, 2000);
      }
    }
    std::optional<nlohmann::json> message;
    if (ok) message = parse_bounded_json(body);
    LaunchRequest request;
    ok = message && message->is_object() && message->value("args", nlohmann::json()).is_array() &&
         message->value("cwd", nlohmann::json()).is_string();
    if (ok) {
      for (const auto& a : (*message)["args"]) {
        if (!a.is_string()) {
          ok = false;
          break;
        }
        request.args.push_back(a.get<std::string>());
      }
      request.cwd = (*message)["cwd"].get<std::string>();
    }
    if (ok) {
      // The later launch is answered once the callback has returned, so that it only ends when
      // its arguments have really been taken; a task the main thread drops leaves it unanswered.
      auto handled = std::make_shared<Handled>();
      main_->post([cb = on_request_, r = resolve_launch(std::move(request)), handled]() mutable {
        try {
          cb(std::move(r));
        } catch (...) {
          handled->finish();
          throw;
        }
        handled->finish();
      });
      if (wait_handled(*handled, wake_[0], kHandledWithinMs)) {
        const char ack = 'k';
        (void)write_all(client, &ack, 1, 2000);
      }
    }
    ::close(client);
  }
}

}  // namespace vantile::shell
