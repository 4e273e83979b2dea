#include "oauth.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "../base/utf8.hpp"
#include "messages.hpp"

namespace vantile::oauth {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kOkBody =
    "<!doctype html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>Vantile</title></head>"
    "<body style=\"font-family:system-ui;display:grid;place-items:center;height:100vh;margin:0\">"
    "<p>Listo. Ya puedes volver a Vantile.</p></body></html>";
constexpr std::string_view kNotFoundBody =
    "<!doctype html><html lang=\"es\"><head><meta charset=\"utf-8\"></head><body></body></html>";
// What is read of a request after its line, so that closing does not reset the browser's view
// of the answer; beyond this the rest is dropped.
constexpr std::size_t kDrainLimit = std::size_t{256} * 1024;
constexpr std::chrono::milliseconds kDrainPause{100};

Failure system_failure(std::string_view prefix, int code) {
  return Failure{std::string(prefix) + os_error(code)};
}

int remaining_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(left.count());
}

// Waits until the connection has bytes (or its end) to read; false once the deadline passes.
bool readable_before(int fd, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int ms = remaining_ms(deadline);
    int ready = ::poll(&p, 1, ms);
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// Reads and drops what the browser still sends, until its end, a pause in its sending or the
// deadline.
void drain(int fd, Clock::time_point deadline) {
  char sink[4096];
  std::size_t total = 0;
  while (total < kDrainLimit &&
         readable_before(fd, std::min(deadline, Clock::now() + kDrainPause))) {
    ssize_t got = ::recv(fd, sink, sizeof sink, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    total += static_cast<std::size_t>(got);
  }
}

void send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL: a browser that has gone away must not end the program with SIGPIPE.
    ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
}

void finish_connection(int fd, bool accepted, Clock::time_point deadline) {
  send_all(fd, loopback_answer(accepted));
  ::shutdown(fd, SHUT_WR);
  drain(fd, deadline);
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

// Connections served at once; past that the oldest one still sending gets the 404 answer.
constexpr std::size_t kMaxServed = 64;

// One accepted connection, served alongside the others: its request line arriving, then, after
// a 404 answer, what the browser still sends being dropped.
struct Connection {
  int fd = -1;
  Clock::time_point deadline;  // the receive timeout, from its acceptance
  std::string line;
  bool draining = false;
  Clock::time_point quiet_until;  // while draining: a pause this long ends it
  std::size_t drained = 0;
};

enum class Step { waiting, refused, accepted, done };

// Reads what has arrived without waiting. `refused` when the connection gets the 404 answer
// now, `accepted` with the request line complete and holding a code or an error.
Step read_arrived(Connection& c, std::optional<std::string>& target) {
  char chunk[4096];
  for (;;) {
    std::size_t room =
        c.draining ? sizeof chunk : std::min(sizeof chunk, kReadBuffer - c.line.size());
    ssize_t got = ::recv(c.fd, chunk, room, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return Step::waiting;
      return c.draining ? Step::done : Step::refused;
    }
    if (c.draining) {
      if (got == 0) return Step::done;
      c.drained += static_cast<std::size_t>(got);
      c.quiet_until = std::min(c.deadline, Clock::now() + kDrainPause);
      if (c.drained >= kDrainLimit) return Step::done;
      continue;
    }
    std::size_t scanned = c.line.size();
    c.line.append(chunk, static_cast<std::size_t>(got));
    std::size_t end = c.line.find('\n', scanned);
    if (got == 0 || end != std::string::npos) {
      if (end != std::string::npos) c.line.resize(end + 1);
      target = accepted_target(c.line);
      return target ? Step::accepted : Step::refused;
    }
    if (c.line.size() >= kReadBuffer) return Step::refused;
  }
}

// The 404 answer; the connection then drains until the browser's end or a pause.
void refuse(Connection& c) {
  send_all(c.fd, loopback_answer(false));
  ::shutdown(c.fd, SHUT_WR);
  c.draining = true;
  c.quiet_until = std::min(c.deadline, Clock::now() + kDrainPause);
}

void close_connection(Connection& c) {
  ::shutdown(c.fd, SHUT_RDWR);
  ::close(c.fd);
}

}  // namespace

Listener& Listener::operator=(Listener&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void Listener::close() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

std::string os_error(int code) {
  return shell::messages::system_failure(code);
}

std::variant<std::uint16_t, Failure> oauth_start(OauthState& state) {
  constexpr std::string_view kOpen = "No se pudo abrir el puerto de retorno: ";
  Listener listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.fd() < 0) return system_failure(kOpen, errno);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.fd(), kListenBacklog) != 0) {
    return system_failure(kOpen, errno);
  }
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  if (::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    return system_failure("No se pudo leer el puerto de retorno: ", errno);
  }
  // Bound before the lock is taken: a failed start leaves an earlier listener in place.
  bool stored = state.slot.with([&](std::optional<Listener>& held) { held = std::move(listener); });
  if (!stored) return Failure{std::string(kBrokenState)};
  return ntohs(bound.sin_port);
}

std::optional<Failure> oauth_cancel(OauthState& state) {
  bool ok = state.slot.with([](std::optional<Listener>& held) { held.reset(); });
  if (!ok) return Failure{std::string(kBrokenState)};
  return std::nullopt;
}

std::variant<Listener, Failure> take_listener(OauthState& state) {
  std::optional<Listener> taken;
  bool ok =
      state.slot.with([&](std::optional<Listener>& held) { taken = std::exchange(held, {}); });
  if (!ok) return Failure{std::string(kBrokenState)};
  if (!taken) return Failure{std::string(kNoWait)};
  return std::move(*taken);
}

std::variant<std::string, Failure> wait_for_redirect(Listener listener,
                                                     std::uint64_t timeout_secs) {
  int flags = ::fcntl(listener.fd(), F_GETFL);
  if (flags < 0 || ::fcntl(listener.fd(), F_SETFL, flags | O_NONBLOCK) != 0) {
    return system_failure("No se pudo configurar el puerto de retorno: ", errno);
  }
  Clock::time_point now = Clock::now();
  auto room = std::chrono::duration_cast<std::chrono::seconds>(Clock::time_point::max() - now);
  if (timeout_secs > static_cast<std::uint64_t>(room.count())) {
    throw std::overflow_error("el plazo de " + std::to_string(timeout_secs) +
                              " s no se puede representar");
  }
  Clock::time_point deadline = now + std::chrono::seconds(timeout_secs);
  // Every connection is served at once, so idle ones never hold the browser's redirect up.
  std::vector<Connection> served;
  struct Closer {
    std::vector<Connection>& served;
    ~Closer() {
      for (Connection& c : served) {
        if (!c.draining) send_all(c.fd, loopback_answer(false));
        close_connection(c);
      }
    }
  } closer{served};
  auto drop = [&](std::size_t i) {
    close_connection(served[i]);
    served.erase(served.begin() + static_cast<std::ptrdiff_t>(i));
  };
  bool accepting = true;
  for (;;) {
    while (accepting) {
      int connection = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (connection < 0) {
        int code = errno;
        if (code == EAGAIN || code == EWOULDBLOCK) break;
        // A browser that gave up between connecting and being accepted is no failure of the
        // wait.
        if (code == EINTR || code == ECONNABORTED || code == EPROTO) continue;
        return system_failure("Fallo esperando el redirect: ", code);
      }
      if (served.size() >= kMaxServed) {
        auto oldest =
            std::min_element(served.begin(), served.end(),
                             [](const auto& a, const auto& b) { return a.deadline < b.deadline; });
        if (!oldest->draining) send_all(oldest->fd, loopback_answer(false));
        drop(static_cast<std::size_t>(oldest - served.begin()));
      }
      Clock::time_point at = Clock::now();
      served.push_back(Connection{connection, at + kReceiveTimeout, {}, false, at, 0});
    }
    // The deadline is looked at only after what was already pending has been taken.
    if (Clock::now() >= deadline) accepting = false;
    if (served.empty() && !accepting) return Failure{std::string(kTimedOut)};

    std::vector<pollfd> fds;
    fds.push_back({listener.fd(), static_cast<short>(accepting ? POLLIN : 0), 0});
    Clock::time_point wake = Clock::now() + kIdlePoll;
    if (accepting) wake = std::min(wake, std::max(deadline, Clock::now()));
    for (const Connection& c : served) {
      fds.push_back({c.fd, POLLIN, 0});
      wake = std::min(wake, c.draining ? c.quiet_until : c.deadline);
    }
    (void)::poll(fds.data(), fds.size(), remaining_ms(wake) + 1);

    for (std::size_t i = served.size(); i-- > 0;) {
      Connection& c = served[i];
      std::optional<std::string> target;
      Step step = fds[1 + i].revents != 0 ? read_arrived(c, target) : Step::waiting;
      if (step == Step::accepted) {
        Connection mine = c;
        served.erase(served.begin() + static_cast<std::ptrdiff_t>(i));
        int fl = ::fcntl(mine.fd, F_GETFL);
        if (fl >= 0) (void)::fcntl(mine.fd, F_SETFL, fl & ~O_NONBLOCK);
        finish_connection(mine.fd, true, mine.deadline);
        return std::string(kUrlPrefix) + *target;
      }
      Clock::time_point at = Clock::now();
      if (step == Step::done || (c.draining && at >= c.quiet_until)) {
        drop(i);
      } else if (step == Step::refused || (!c.draining && at >= c.deadline)) {
        refuse(c);
      }
    }
  }
}

std::optional<std::string> accepted_target(std::string_view request_line) {
  if (!base::valid_utf8(request_line)) return std::nullopt;
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  std::size_t start = std::string_view::npos;
  while (pos < request_line.size() && fields.size() < 2) {
    std::size_t at = pos;
    char32_t c = *base::decode_utf8(request_line, pos);
    if (base::is_unicode_space(c)) {
      if (start != std::string_view::npos) fields.push_back(request_line.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos && fields.size() < 2) {
    fields.push_back(request_line.substr(start, pos - start));
  }
  if (fields.empty() || fields[0] != kAcceptedMethod) return std::nullopt;
  std::string_view target = fields.size() > 1 ? fields[1] : std::string_view{};
  if (target.find(kCodeMarker) == std::string_view::npos &&
      target.find(kErrorMarker) == std::string_view::npos) {
    return std::nullopt;
  }
  return std::string(target);
}

std::string loopback_answer(bool accepted) {
  std::string_view body = accepted ? kOkBody : kNotFoundBody;
  std::string answer = "HTTP/1.1 ";
  answer += accepted ? "200 OK" : "404 Not Found";
  answer += "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: ";
  answer += std::to_string(body.size());
  answer += "\r\nConnection: close\r\n\r\n";
  answer += body;
  return answer;
}

void send_loopback_page(int connection, bool accepted) {
  finish_connection(connection, accepted, Clock::now() + kReceiveTimeout);
}

}  // namespace vantile::oauth
