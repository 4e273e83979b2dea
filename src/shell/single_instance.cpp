#include "single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "json_bounds.hpp"

namespace vantile::shell {
namespace {

constexpr std::size_t kMaxMessage = std::size_t{1} << 20;
// How long the running instance's main thread may take over a hand-over before the later launch
// is told nothing; the later launch waits that long on top of its own timeout.
constexpr int kHandledWithinMs = 5000;
// A later launch writes its whole message at once: one that has not arrived by then is closed.
constexpr auto kMessageWithin = std::chrono::milliseconds(2000);
// Later launches served at once; past that the oldest one still sending is dropped.
constexpr std::size_t kMaxServed = 32;

using Clock = std::chrono::steady_clock;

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

std::optional<LaunchRequest> parse_request(const std::string& body) {
  std::optional<nlohmann::json> message = parse_bounded_json(body);
  if (!message || !message->is_object() || !message->value("args", nlohmann::json()).is_array() ||
      !message->value("cwd", nlohmann::json()).is_string()) {
    return std::nullopt;
  }
  LaunchRequest request;
  for (const auto& a : (*message)["args"]) {
    if (!a.is_string()) return std::nullopt;
    request.args.push_back(a.get<std::string>());
  }
  request.cwd = (*message)["cwd"].get<std::string>();
  return request;
}

// One later launch being served: its message arriving, then its wait for the main thread.
struct Served {
  int fd = -1;
  Clock::time_point deadline;
  std::string data;                            // the 4-byte length, then the body
  std::shared_ptr<std::atomic<bool>> handled;  // set once the request is posted
};

// Reads what has arrived; false when the connection is done for (closed, failed, too long).
bool read_some(Served& s) {
  char chunk[16384];
  for (;;) {
    std::size_t want = sizeof chunk;
    if (s.data.size() >= 4) {
      std::uint32_t size =
          (static_cast<std::uint32_t>(static_cast<unsigned char>(s.data[0])) << 24) |
          (static_cast<std::uint32_t>(static_cast<unsigned char>(s.data[1])) << 16) |
          (static_cast<std::uint32_t>(static_cast<unsigned char>(s.data[2])) << 8) |
          static_cast<std::uint32_t>(static_cast<unsigned char>(s.data[3]));
      if (size > kMaxMessage) return false;
      want = std::min(want, 4 + std::size_t{size} - s.data.size());
    } else {
      want = 4 - s.data.size();
    }
    if (want == 0) return true;
    ssize_t n = ::recv(s.fd, chunk, want, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    if (n == 0) return false;
    s.data.append(chunk, static_cast<std::size_t>(n));
  }
}

bool complete(const Served& s) {
  if (s.data.size() < 4) return false;
  std::size_t size = (static_cast<std::size_t>(static_cast<unsigned char>(s.data[0])) << 24) |
                     (static_cast<std::size_t>(static_cast<unsigned char>(s.data[1])) << 16) |
                     (static_cast<std::size_t>(static_cast<unsigned char>(s.data[2])) << 8) |
                     static_cast<std::size_t>(static_cast<unsigned char>(s.data[3]));
  return s.data.size() == 4 + size;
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

Handover offer_to_running_instance(const std::string& socket_path, const LaunchRequest& request,
                                   int timeout_ms) {
  sockaddr_un addr{};
  if (socket_path.empty() || !fill_address(socket_path, addr)) return Handover::nobody;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Handover::unanswered;
  // A full backlog makes connect wait; this bounds it.
  timeval limit{timeout_ms / 1000, static_cast<suseconds_t>(timeout_ms % 1000) * 1000};
  (void)::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    int error = errno;
    ::close(fd);
    // No socket file, or one that no process listens on: whoever made it is gone.
    return error == ENOENT || error == ECONNREFUSED || error == ENOTDIR ? Handover::nobody
                                                                        : Handover::unanswered;
  }
  std::string body = nlohmann::json{{"args", request.args}, {"cwd", request.cwd}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
  auto size = static_cast<std::uint32_t>(body.size());
  std::string message = {static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                         static_cast<char>(size >> 8), static_cast<char>(size)};
  message += body;
  char ack = 0;
  bool ok = body.size() <= kMaxMessage &&
            write_all(fd, message.data(), message.size(), timeout_ms) &&
            read_all(fd, &ack, 1, timeout_ms + kHandledWithinMs) && ack == 'k';
  ::close(fd);
  return ok ? Handover::handed : Handover::unanswered;
}

bool hand_to_running_instance(const std::string& socket_path, const LaunchRequest& request,
                              int timeout_ms) {
  return offer_to_running_instance(socket_path, request, timeout_ms) == Handover::handed;
}

// A pipe the main thread writes one byte to per callback it has run.
struct InstanceListener::Wakeup {
  int fds[2] = {-1, -1};
  Wakeup() {
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
      throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
  }
  ~Wakeup() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;
  void ring() const {
    const char one = 1;
    (void)!::write(fds[1], &one, 1);
  }
  void drain() const {
    char sink[64];
    while (::read(fds[0], sink, sizeof sink) > 0) {
    }
  }
};

InstanceListener::InstanceListener(std::string socket_path, std::shared_ptr<MainThread> main,
                                   OnRequest on_request)
    : path_(std::move(socket_path)), main_(std::move(main)), on_request_(std::move(on_request)) {
  sockaddr_un addr{};
  if (path_.empty() || !fill_address(path_, addr)) {
    throw std::runtime_error("no hay dónde escuchar a otros arranques");
  }
  std::string lock_path = path_ + ".lock";
  lock_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_ < 0) {
    throw std::runtime_error("no se pudo abrir " + lock_path + ": " + std::strerror(errno));
  }
  if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(lock_);
    if (error == EWOULDBLOCK) throw InstanceRunning("Vantile ya está abierto");
    throw std::runtime_error("no se pudo bloquear " + lock_path + ": " + std::strerror(error));
  }
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int error = errno;
  // The lock is ours, so what is left at the socket's path is a gone instance's.
  if (fd_ >= 0) ::unlink(path_.c_str());
  mode_t old = ::umask(0077);
  bool ok = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(fd_, 64) == 0 && ::pipe2(wake_, O_CLOEXEC) == 0;
  if (!ok) error = errno;
  ::umask(old);
  if (ok) {
    try {
      handled_ = std::make_shared<Wakeup>();
    } catch (const std::exception&) {
      ok = false;
    }
  }
  if (!ok) {
    if (fd_ >= 0) ::close(fd_);
    for (int w : wake_) {
      if (w >= 0) ::close(w);
    }
    ::close(lock_);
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
  // Unlinked while the lock is still held, so no newer instance's socket is removed.
  ::unlink(path_.c_str());
  ::close(lock_);
}

void InstanceListener::loop() {
  std::vector<Served> served;
  auto drop = [&](std::size_t i) {
    ::close(served[i].fd);
    served.erase(served.begin() + static_cast<std::ptrdiff_t>(i));
  };
  while (true) {
    std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {handled_->fds[0], POLLIN, 0}};
    fds.push_back({fd_, POLLIN, 0});
    Clock::time_point now = Clock::now();
    Clock::time_point next = now + std::chrono::seconds(60);
    for (const Served& s : served) {
      fds.push_back({s.fd, static_cast<short>(s.handled ? 0 : POLLIN), 0});
      next = std::min(next, s.deadline);
    }
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
    if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(wait, 0))) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if ((fds[0].revents & POLLIN) != 0) break;
    if ((fds[1].revents & POLLIN) != 0) handled_->drain();

    // Connections already being served, before new ones join (the indices match fds[3...]).
    for (std::size_t i = served.size(); i-- > 0;) {
      Served& s = served[i];
      short events = fds[3 + i].revents;
      if (s.handled) {
        if (s.handled->load()) {
          const char ack = 'k';
          (void)::send(s.fd, &ack, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
          drop(i);
        } else if ((events & (POLLHUP | POLLERR)) != 0 || Clock::now() >= s.deadline) {
          drop(i);  // the later launch gave up, or the main thread did not get to it
        }
        continue;
      }
      if (events != 0 && !read_some(s)) {
        drop(i);
        continue;
      }
      if (complete(s)) {
        std::optional<LaunchRequest> request = parse_request(s.data.substr(4));
        if (!request) {
          drop(i);
          continue;
        }
        // The later launch is answered once the callback has returned, so that it only ends
        // when its arguments have really been taken; a task the main thread drops leaves it
        // unanswered.
        s.handled = std::make_shared<std::atomic<bool>>(false);
        s.data.clear();
        s.deadline = Clock::now() + std::chrono::milliseconds(kHandledWithinMs);
        main_->post([cb = on_request_, r = resolve_launch(std::move(*request)), done = s.handled,
                     ring = handled_]() mutable {
          try {
            cb(std::move(r));
          } catch (...) {
            done->store(true);
            ring->ring();
            throw;
          }
          done->store(true);
          ring->ring();
        });
      } else if (Clock::now() >= s.deadline) {
        drop(i);
      }
    }

    if ((fds[2].revents & POLLIN) != 0) {
      for (;;) {
        int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) break;
        ucred cred{};
        socklen_t len = sizeof cred;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
            cred.uid != ::getuid()) {
          ::close(client);
          continue;
        }
        if (served.size() >= kMaxServed) {
          // Room is made by dropping the connection that has been sending longest.
          std::size_t oldest = served.size();
          for (std::size_t i = 0; i < served.size(); ++i) {
            if (!served[i].handled &&
                (oldest == served.size() || served[i].deadline < served[oldest].deadline)) {
              oldest = i;
            }
          }
          if (oldest == served.size()) {
            ::close(client);
            continue;
          }
          drop(oldest);
        }
        served.push_back(Served{client, Clock::now() + kMessageWithin, {}, nullptr});
      }
    }
  }
  for (const Served& s : served) ::close(s.fd);
}

}  // namespace vantile::shell
