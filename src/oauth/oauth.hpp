// The loopback receiver of the Google sign-in: one listening socket on 127.0.0.1 waits for the
// browser's redirect and hands its target back as a URL.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "../base/guarded.hpp"

namespace vantile::oauth {

inline constexpr std::string_view kBindHost = "127.0.0.1";
inline constexpr int kListenBacklog = 128;
inline constexpr std::chrono::milliseconds kIdlePoll{100};
inline constexpr std::chrono::seconds kReceiveTimeout{5};
inline constexpr std::size_t kReadBuffer = 8192;
inline constexpr std::string_view kAcceptedMethod = "GET";
inline constexpr std::string_view kCodeMarker = "code=";
inline constexpr std::string_view kErrorMarker = "error=";
inline constexpr std::string_view kUrlPrefix = "http://127.0.0.1";

inline constexpr std::string_view kBrokenState = "estado de OAuth corrupto";
inline constexpr std::string_view kNoWait = "No hay ninguna espera de OAuth abierta";
inline constexpr std::string_view kTimedOut = "Se agotó el tiempo esperando la respuesta de Google";
inline constexpr std::string_view kInterrupted = "La espera de OAuth se interrumpió: ";

// A listening socket, closed exactly once by whoever holds it last.
class Listener {
 public:
  Listener() = default;
  explicit Listener(int fd) : fd_(fd) {}
  Listener(Listener&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Listener& operator=(Listener&& other) noexcept;
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener() { close(); }

  [[nodiscard]] int fd() const { return fd_; }
  void close();

 private:
  int fd_ = -1;
};

// The shared slot: the listener of the last oauth_start that nothing has taken or closed.
struct OauthState {
  base::Guarded<std::optional<Listener>> slot;
};

struct Failure {
  std::string message;
};

// oauth_start: a new listener on 127.0.0.1 with a port of the system's choice, put in the slot
// (closing the one there). The port, or the failure's message.
[[nodiscard]] std::variant<std::uint16_t, Failure> oauth_start(OauthState& state);

// oauth_cancel: closes the listener in the slot, if any. A running wait is not affected.
[[nodiscard]] std::optional<Failure> oauth_cancel(OauthState& state);

// The first step of oauth_wait, on the calling thread: the slot's listener, taken out of it.
[[nodiscard]] std::variant<Listener, Failure> take_listener(OauthState& state);

// Blocks until the browser's redirect arrives (the URL) or the wait ends otherwise (the
// message). Owns and closes the listener. Throws std::overflow_error when the deadline cannot
// be represented.
[[nodiscard]] std::variant<std::string, Failure> wait_for_redirect(Listener listener,
                                                                   std::uint64_t timeout_secs);

// What serving one request line gives: the accepted target, or nothing (the 404 answer).
[[nodiscard]] std::optional<std::string> accepted_target(std::string_view request_line);

// The whole answer, status line to body, for an accepted or a refused request.
[[nodiscard]] std::string loopback_answer(bool accepted);

// Writes the answer, then closes the connection. Write failures are ignored.
void send_loopback_page(int connection, bool accepted);

// "<the system's text in Spanish> (error <code> del sistema)".
[[nodiscard]] std::string os_error(int code);

}  // namespace vantile::oauth
