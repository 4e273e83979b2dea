// The OAuth loopback receiver on real sockets on 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <thread>

#include "../../src/oauth/oauth.hpp"

using namespace vantile;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Plays the browser against the loopback receiver over real TCP connections to 127.0.0.1. A test
// starts a listener into an OauthState, moves it from there into a wait on another thread, sends
// requests through raw sockets and compares the bytes that come back with the two fixed pages. The
// future then gives the accepted URL or a failure message. The order matters: a start fills the
// slot, wait_async empties it, and url_of uses up its future, so it is called once per wait.
int connect_to(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool refuses(std::uint16_t port) {
  int fd = connect_to(port);
  if (fd >= 0) ::close(fd);
  return fd < 0;
}

// A stream socket may take just part of the buffer, so the view shrinks by what was taken and the
// rest is sent again. With MSG_NOSIGNAL a receiver that has already closed ends the sending
// quietly instead of raising SIGPIPE.
void send_text(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Everything the receiver sends until it closes; "<reset>" when the connection was reset.
std::string read_answer(int fd, std::chrono::milliseconds limit = 10s) {
  std::string out;
  // The limit covers the whole answer: the time left is worked out again before each read, so a
  // peer that trickles bytes cannot stretch it.
  auto deadline = Clock::now() + limit;
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // A page that came whole on a connection left open also gets this mark, so comparing it with
    // the expected answer fails.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      return out + "<no end>";
    }
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0) return out + (errno == ECONNRESET ? "<reset>" : "<error>");
    if (n == 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

std::string request(std::string_view line) {
  return std::string(line) + "\r\nHost: 127.0.0.1\r\nUser-Agent: prueba\r\n\r\n";
}

struct Started {
  oauth::OauthState state;
  std::uint16_t port = 0;
};

std::uint16_t start(oauth::OauthState& state) {
  auto started = oauth::oauth_start(state);
  EXPECT_TRUE(std::holds_alternative<std::uint16_t>(started));
  return std::holds_alternative<std::uint16_t>(started) ? std::get<std::uint16_t>(started) : 0;
}

// The wait on its own thread, as the runtime runs it.
std::future<std::variant<std::string, oauth::Failure>> wait_async(oauth::OauthState& state,
                                                                  std::uint64_t timeout) {
  // Taken on the calling thread, so the slot is already empty when this function returns, however
  // far the other thread has got.
  auto taken = oauth::take_listener(state);
  EXPECT_TRUE(std::holds_alternative<oauth::Listener>(taken));
  // The lambda is not mutable, so a listener captured by value would be const inside it and could
  // not be moved from; through the pointer it can.
  auto listener = std::make_shared<oauth::Listener>(std::move(std::get<oauth::Listener>(taken)));
  // A deferred future would not run before get, but the tests talk to the receiver earlier than
  // that. A future from async also blocks in its destructor until the wait ends.
  return std::async(std::launch::async, [listener, timeout] {
    return oauth::wait_for_redirect(std::move(*listener), timeout);
  });
}

std::string url_of(std::future<std::variant<std::string, oauth::Failure>>& waited) {
  auto r = waited.get();
  if (auto* f = std::get_if<oauth::Failure>(&r)) return "failure: " + f->message;
  return std::get<std::string>(r);
}

const std::string kOk = oauth::loopback_answer(true);
const std::string kNotFound = oauth::loopback_answer(false);

TEST(Oauth, AnswersAreTheFixedPagesWithTheirLengths) {
  EXPECT_EQ(kOk.substr(0, kOk.find("\r\n\r\n") + 4),
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 233\r\n"
            "Connection: close\r\n\r\n");
  // The body starts 4 bytes after the blank line is found, so this holds the declared 233 against
  // the real size.
  EXPECT_EQ(kOk.size() - (kOk.find("\r\n\r\n") + 4), 233U);
  EXPECT_NE(kOk.find("<p>Listo. Ya puedes volver a Vantile.</p>"), std::string::npos);
  // Compared whole: the body written here is 31 + 55 = 86 bytes, as its header declares.
  EXPECT_EQ(kNotFound,
            "HTTP/1.1 404 Not Found\r\nContent-Type: text/html; charset=utf-8\r\n"
            "Content-Length: 86\r\nConnection: close\r\n\r\n<!doctype html><html lang=\"es\">"
            "<head><meta charset=\"utf-8\"></head><body></body></html>");
}

TEST(Oauth, RequestLinesAcceptedOnlyForGetWithACodeOrAnError) {
  struct Case {
    std::string line;
    std::optional<std::string> target;
  };
  // The target is the second word: leading blanks, a tab or U+00A0 as separator and an absent
  // version are accepted, so "  GET   /oauth?code=1" gives "/oauth?code=1". The method must be GET
  // in capitals. The parameter is matched loosely but by case: "xcode=1" passes, "CODE=1" does
  // not. Bytes that are not valid UTF-8 refuse the line: a lone 0xff, an encoded surrogate, an
  // overlong form.
  const std::vector<Case> cases = {
      {"GET /oauth?state=s&code=4/abc HTTP/1.1\r\n", "/oauth?state=s&code=4/abc"},
      {"GET /?error=access_denied&state=s HTTP/1.1\r\n", "/?error=access_denied&state=s"},
      {"GET /x?xcode=1 HTTP/1.1\r\n", "/x?xcode=1"},
      {"GET\t/oauth?code=1\u00a0HTTP/1.1\n", "/oauth?code=1"},
      {"  GET   /oauth?code=1", "/oauth?code=1"},
      {"GET /favicon.ico HTTP/1.1\r\n", std::nullopt},
      {"POST /oauth?code=1 HTTP/1.1\r\n", std::nullopt},
      {"get /oauth?code=1 HTTP/1.1\r\n", std::nullopt},
      {"GET\r\n", std::nullopt},
      {"GET /oauth?CODE=1 HTTP/1.1\r\n", std::nullopt},
      {"GET /oauth?code=\xff HTTP/1.1\r\n", std::nullopt},
      {"GET /oauth?code=\xed\xa0\x80 HTTP/1.1\r\n", std::nullopt},
      {"GET /oauth?code=\xc0\xaf HTTP/1.1\r\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(oauth::accepted_target(c.line), c.target) << c.line;
}

TEST(Oauth, TheRedirectIsAcceptedAfterRequestsThatAreNot) {
  oauth::OauthState state;
  std::uint16_t port = start(state);
  auto waited = wait_async(state, 30);
  struct Refused {
    std::string bytes;
  };
  const std::vector<std::string> refused = {
      request("GET /favicon.ico HTTP/1.1"),
      request("POST /oauth?state=s&code=1 HTTP/1.1"),
      request("get /oauth?code=1 HTTP/1.1"),
      request("GET"),
      request("GET /oauth?code=\xc3\x28 HTTP/1.1"),
      // A request line longer than the read buffer.
      request("GET /oauth?code=" + std::string(std::size_t{10} * 1024, 'a') + " HTTP/1.1"),
  };
  // One connection at a time: had a refused request ended the wait, the next round would find no
  // receiver to answer it.
  for (const auto& bytes : refused) {
    int fd = connect_to(port);
    ASSERT_GE(fd, 0);
    send_text(fd, bytes);
    EXPECT_EQ(read_answer(fd), kNotFound) << bytes.substr(0, 40);
    ::close(fd);
  }
  // A header block far longer than the buffer: the answer still arrives whole, without a reset.
  int fd = connect_to(port);
  // Closing a TCP socket with input still unread makes the kernel send a reset, which can destroy
  // an answer on its way. The 20 KiB of header after a good request line provoke that case.
  send_text(fd, "GET /oauth?state=s%20t&code=4/0A HTTP/1.1\r\nX-Relleno: " +
                    std::string(std::size_t{20} * 1024, 'x') + "\r\n\r\n");
  EXPECT_EQ(read_answer(fd), kOk);
  ::close(fd);
  // The target is put behind a fixed origin without the port, and its percent escape is not
  // decoded.
  EXPECT_EQ(url_of(waited), "http://127.0.0.1/oauth?state=s%20t&code=4/0A");
  // After the wait its port is closed.
  EXPECT_TRUE(refuses(port));
}

TEST(Oauth, AnErrorRedirectIsAcceptedToo) {
  oauth::OauthState state;
  std::uint16_t port = start(state);
  auto waited = wait_async(state, 30);
  int fd = connect_to(port);
  send_text(fd, request("GET /?error=access_denied&state=abc HTTP/1.1"));
  EXPECT_EQ(read_answer(fd), kOk);
  ::close(fd);
  EXPECT_EQ(url_of(waited), "http://127.0.0.1/?error=access_denied&state=abc");
}

TEST(Oauth, IdleAndSlowConnectionsDoNotHoldUpTheRedirect) {
  oauth::OauthState state;
  std::uint16_t port = start(state);
  auto waited = wait_async(state, 60);
  // Six that send nothing, and one that sends a byte at a time and would never end its line.
  std::vector<int> idle;
  idle.reserve(6);
  for (int i = 0; i < 6; ++i) idle.push_back(connect_to(port));
  int slow = connect_to(port);
  std::atomic<bool> stop{false};
  std::thread dribble([slow, &stop] {
    for (int i = 0; i < 70 && !stop; ++i) {
      send_text(slow, "G");
      std::this_thread::sleep_for(100ms);
    }
  });
  // Lets the receiver take up the idle connections first, so that they are really in its hands
  // when the good one arrives.
  std::this_thread::sleep_for(200ms);
  auto began = Clock::now();
  int good = connect_to(port);
  send_text(good, request("GET /oauth?code=1 HTTP/1.1"));
  EXPECT_EQ(read_answer(good), kOk);
  EXPECT_EQ(url_of(waited), "http://127.0.0.1/oauth?code=1");
  // A silent client is kept for about 5 s, so ending within 1 s shows that connections are served
  // side by side and not in turn.
  EXPECT_LT(Clock::now() - began, 1s);
  // The wait's end answers the others too.
  for (int fd : idle) {
    EXPECT_EQ(read_answer(fd, 2s), kNotFound);
    ::close(fd);
  }
  stop = true;
  dribble.join();
  ::close(slow);
  ::close(good);
}

TEST(Oauth, SilentAndSlowClientsAreAnsweredWithinTheReceiveTimeout) {
  oauth::OauthState state;
  std::uint16_t port = start(state);
  auto began = Clock::now();
  auto waited = wait_async(state, 60);
  int silent = connect_to(port);
  int slow = connect_to(port);
  // Seven bytes, one a second: if each byte restarted the 5 s allowance, this client would last
  // well past the 7 s checked below.
  std::thread dribble([slow] {
    for (int i = 0; i < 7; ++i) {
      send_text(slow, "G");
      std::this_thread::sleep_for(1s);
    }
  });
  // Each gets the 404 answer once its 5 s are up; the wait goes on.
  EXPECT_EQ(read_answer(silent), kNotFound);
  // Just the start is compared, because this client may still be sending when the receiver closes,
  // and a reset would add its mark after the page.
  EXPECT_EQ(read_answer(slow).substr(0, kNotFound.size()), kNotFound);
  // Both clients are timed together: served in turn, they would need about 10 s.
  auto took = Clock::now() - began;
  EXPECT_GE(took, 5s);
  EXPECT_LT(took, 7s);
  int good = connect_to(port);
  send_text(good, request("GET /oauth?code=1 HTTP/1.1"));
  EXPECT_EQ(read_answer(good), kOk);
  EXPECT_EQ(url_of(waited), "http://127.0.0.1/oauth?code=1");
  dribble.join();
  ::close(silent);
  ::close(slow);
  ::close(good);
}

TEST(Oauth, ABrowserThatHasGoneAwayDoesNotEndTheWaitOrTheProcess) {
  oauth::OauthState state;
  std::uint16_t port = start(state);
  auto waited = wait_async(state, 30);
  // A SIGPIPE on the receiver's thread would end the whole test program, not just this test.
  for (int i = 0; i < 3; ++i) {
    int fd = connect_to(port);
    send_text(fd, request("GET /favicon.ico HTTP/1.1"));
    // Closed with a reset before the answer is written: writing to it must not raise SIGPIPE.
    linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(fd);
  }
  int closed_at_once = connect_to(port);
  ::close(closed_at_once);
  std::this_thread::sleep_for(200ms);
  int fd = connect_to(port);
  send_text(fd, request("GET /oauth?code=ok HTTP/1.1"));
  EXPECT_EQ(read_answer(fd), kOk);
  ::close(fd);
  EXPECT_EQ(url_of(waited), "http://127.0.0.1/oauth?code=ok");
}

TEST(Oauth, TheDeadlineEndsAnIdleWaitButAPendingConnectionIsServedFirst) {
  oauth::OauthState state;
  std::uint16_t port = start(state);
  auto began = Clock::now();
  auto waited = wait_async(state, 1);
  EXPECT_EQ(url_of(waited), "failure: Se agotó el tiempo esperando la respuesta de Google");
  EXPECT_GE(Clock::now() - began, 1s);
  EXPECT_LT(Clock::now() - began, 3s);
  EXPECT_TRUE(refuses(port));

  port = start(state);
  // The kernel completes the connection and keeps its bytes before anything accepts it. With a
  // timeout of 0 the time is up from the start, so the request is served only if pending
  // connections are looked at before the deadline.
  int fd = connect_to(port);
  send_text(fd, request("GET /oauth?code=antes HTTP/1.1"));
  auto immediate = wait_async(state, 0);
  EXPECT_EQ(url_of(immediate), "http://127.0.0.1/oauth?code=antes");
  ::close(fd);

  // With nothing pending, 0 fails at once; it does not mean an endless wait.
  start(state);
  auto idle = wait_async(state, 0);
  EXPECT_EQ(url_of(idle), "failure: Se agotó el tiempo esperando la respuesta de Google");
}

TEST(Oauth, TheSlotHoldsTheLastStartUntilAWaitOrACancelTakesIt) {
  oauth::OauthState state;
  EXPECT_FALSE(oauth::oauth_cancel(state).has_value());
  auto none = oauth::take_listener(state);
  ASSERT_TRUE(std::holds_alternative<oauth::Failure>(none));
  EXPECT_EQ(std::get<oauth::Failure>(none).message, "No hay ninguna espera de OAuth abierta");

  std::uint16_t first = start(state);
  std::uint16_t second = start(state);
  EXPECT_NE(first, second);
  EXPECT_TRUE(refuses(first));
  // This probe leaves a closed connection in the queue, which the wait below has to get past.
  EXPECT_FALSE(refuses(second));

  // Cancel during a wait: the answer is null and the wait goes on to its own end.
  auto waited = wait_async(state, 30);
  // The wait has moved the listener out of the slot, so cancel finds nothing there to close.
  EXPECT_FALSE(oauth::oauth_cancel(state).has_value());
  auto again = oauth::take_listener(state);
  EXPECT_TRUE(std::holds_alternative<oauth::Failure>(again));
  int fd = connect_to(second);
  ASSERT_GE(fd, 0);
  send_text(fd, request("GET /oauth?code=tras-cancelar HTTP/1.1"));
  EXPECT_EQ(read_answer(fd), kOk);
  ::close(fd);
  EXPECT_EQ(url_of(waited), "http://127.0.0.1/oauth?code=tras-cancelar");

  std::uint16_t third = start(state);
  EXPECT_FALSE(oauth::oauth_cancel(state).has_value());
  EXPECT_TRUE(refuses(third));
}

TEST(Oauth, ABrokenLockFailsEveryCommandAndLeavesTheSlotAlone) {
  oauth::OauthState state;
  std::uint16_t held = start(state);
  // An exception inside `with` leaves the slot marked as broken, so the calls below answer with a
  // failure instead of using the value.
  EXPECT_THROW((void)state.slot.with([](auto&) { throw std::runtime_error("roto"); }),
               std::runtime_error);
  auto started = oauth::oauth_start(state);
  ASSERT_TRUE(std::holds_alternative<oauth::Failure>(started));
  EXPECT_EQ(std::get<oauth::Failure>(started).message, "estado de OAuth corrupto");
  EXPECT_EQ(oauth::oauth_cancel(state)->message, "estado de OAuth corrupto");
  auto taken = oauth::take_listener(state);
  ASSERT_TRUE(std::holds_alternative<oauth::Failure>(taken));
  EXPECT_EQ(std::get<oauth::Failure>(taken).message, "estado de OAuth corrupto");
  // The listener in the slot was not touched.
  EXPECT_FALSE(refuses(held));
}

TEST(Oauth, SystemErrorsCarryTheirCode) {
  // 111 is the value of ECONNREFUSED on Linux, so the expected text is tied to that platform.
  EXPECT_EQ(oauth::os_error(ECONNREFUSED), "la conexión fue rechazada (error 111 del sistema)");
}

}  // namespace
