/*
 * Runs one HTTPS request on a blocking libcurl handle and walks its redirects by hand, so that
 * each redirect target passes the caller's check before it is contacted. Every hop gets a fresh
 * Transfer, which libcurl hands back to the header, body and progress callbacks; they fill the
 * response, enforce the size bound and watch the cancel flag. A callback stops a transfer through
 * its return value, so http_perform then reads the flags left behind to choose the error. The URL
 * helpers use libcurl's own parser, so hosts compare as libcurl reads them.
 */
#include "http_client.hpp"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "messages.hpp"

namespace vantile::shell {
namespace {

// Owns one URL handle. Copying is deleted because two owners would both clean up the same handle.
struct CurlUrl {
  CURLU* h = curl_url();
  CurlUrl() = default;
  CurlUrl(const CurlUrl&) = delete;
  CurlUrl& operator=(const CurlUrl&) = delete;
  ~CurlUrl() { curl_url_cleanup(h); }
  [[nodiscard]] std::string get(CURLUPart part) const {
    char* out = nullptr;
    // A part the URL does not have is reported as an error too, so absent and failed both come
    // back empty.
    if (curl_url_get(h, part, &out, 0) != CURLUE_OK || out == nullptr) return {};
    std::string s(out);
    curl_free(out);
    return s;
  }
};

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Header lines arrive with their CR LF, which goes here along with the spaces around the value;
// tabs stay.
std::string trim(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

bool is_credential(const std::string& name) {
  std::string n = lower(name);
  return n == "authorization" || n == "cookie" || n == "proxy-authorization";
}

// 300 and 304 are left out, so they are returned to the caller as ordinary answers.
bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// State of a single hop. The pointers borrow from http_perform's arguments and locals, which
// outlive the transfer.
struct Transfer {
  HttpResponse* response = nullptr;
  const HttpSettings* settings = nullptr;
  const std::atomic<bool>* cancelled = nullptr;
  const ChunkObserver* on_chunk = nullptr;
  const BodySink* sink = nullptr;
  std::size_t received = 0;
  // -1 means that no usable length was announced.
  std::int64_t content_length = -1;
  long status = 0;  // of the response whose headers are arriving
  bool too_big = false;
  bool redirecting = false;
};

// libcurl calls this once per header line, status lines included. Returning anything but the full
// size would abort the transfer.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new response (after 100 Continue): its headers replace the earlier ones.
    t->response->headers.clear();
    // "HTTP/1.1 404 Not Found" has its spaces at 8 and 12, giving status 404 and the text "Not
    // Found". Without a second space the text stays empty.
    std::size_t sp = line.find(' ');
    std::size_t sp2 = sp == std::string::npos ? std::string::npos : line.find(' ', sp + 1);
    t->response->status_text =
        sp2 == std::string::npos ? std::string() : trim(line.substr(sp2 + 1));
    t->status = sp == std::string::npos ? 0 : std::strtol(line.c_str() + sp + 1, nullptr, 10);
    t->redirecting = false;
    return size * count;
  }
  // Splitting at the first colon keeps later ones in the value. The blank line that ends the
  // headers has no colon and is skipped.
  std::size_t colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::string value = trim(line.substr(colon + 1));
    // A redirect that will be followed: its body is not the answer, nor part of its progress.
    if (is_redirect(t->status) && lower(name) == "location" && !value.empty()) {
      t->redirecting = true;
    }
    if (lower(name) == "content-length") {
      try {
        t->content_length = std::stoll(value);
      } catch (const std::exception&) {
        t->content_length = -1;
      }
    }
    t->response->headers.emplace_back(std::move(name), std::move(value));
  }
  return size * count;
}

// Returning fewer bytes than were given makes libcurl fail the transfer with a write error;
// too_big tells http_perform when the bound was the cause.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  if (t->redirecting) return n;  // a redirect's own body is not kept
  // An announced length above the bound is refused before its bytes come.
  if (t->content_length > 0 &&
      static_cast<std::uint64_t>(t->content_length) > t->settings->max_body_bytes) {
    t->too_big = true;
    return 0;
  }
  // Counts the bytes really delivered, for bodies with no announced length. With a bound of 100
  // and 90 received, a chunk of 10 passes and one of 11 is refused.
  if (t->received + n > t->settings->max_body_bytes) {
    t->too_big = true;
    return 0;
  }
  t->received += n;
  // With a sink the response's body stays empty, and the observer hears only of chunks the sink
  // accepted.
  if (t->sink != nullptr && *t->sink) {
    if (!(*t->sink)(reinterpret_cast<const std::uint8_t*>(data), n)) return 0;
    if (t->on_chunk && *t->on_chunk) (*t->on_chunk)(n, t->content_length);
    return n;
  }
  if (t->response->body.empty() && t->content_length > 0 &&
      static_cast<std::uint64_t>(t->content_length) <= t->settings->max_body_bytes) {
    // The announced size, within the bound, saves the copies of growing the buffer.
    t->response->body.reserve(static_cast<std::size_t>(t->content_length));
  }
  t->response->body.insert(t->response->body.end(), data, data + n);
  if (t->on_chunk && *t->on_chunk) (*t->on_chunk)(n, t->content_length);
  return n;
}

// A nonzero return aborts the transfer. libcurl also calls this while no data moves, so a cancel
// takes effect during a stall.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancelled->load() ? 1 : 0;
}

// Workers may arrive here together; call_once makes the later ones wait until libcurl is ready.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// `name` must be given in lower case. The first match wins, and a missing header reads as empty.
std::string header_value(const HeaderList& headers, const std::string& name) {
  for (const auto& [n, v] : headers) {
    if (lower(n) == name) return v;
  }
  return {};
}

}  // namespace

std::string resolve_location(const std::string& base, const std::string& location) {
  CurlUrl u;
  if (curl_url_set(u.h, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return {};
  // Setting a URL on a handle that already holds one resolves it against the first: base path /a/b
  // with location "c" gives /a/c.
  if (curl_url_set(u.h, CURLUPART_URL, location.c_str(), 0) != CURLUE_OK) return {};
  return u.get(CURLUPART_URL);
}

std::string curl_host(const std::string& url) {
  CurlUrl u;
  if (curl_url_set(u.h, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  return lower(u.get(CURLUPART_HOST));
}

HttpResponse http_perform(HttpRequest request, const UrlCheck& check, const HttpSettings& settings,
                          const std::atomic<bool>& cancelled, const ChunkObserver& on_chunk) {
  global_init();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw std::runtime_error("no se pudo preparar la petición");
  // Taken once, before the loop: credentials are withheld by comparison with the original host,
  // not the previous hop, so a redirect back to it gets them again.
  const std::string first_host = curl_host(request.url);
  HttpResponse response;
  std::string url = request.url;
  for (int hop = 0;; ++hop) {
    if (cancelled.load()) throw std::runtime_error("petición cancelada");
    CURL* h = curl.get();
    // Clears the options, with their pointers into the last hop's locals, but keeps live
    // connections for reuse.
    curl_easy_reset(h);
    Transfer t;
    t.response = &response;
    t.settings = &settings;
    t.cancelled = &cancelled;
    t.on_chunk = &on_chunk;
    t.sink = &request.sink;
    response = HttpResponse{};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    // libcurl must not follow redirects itself, or their targets would skip `check`.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a threaded program.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, settings.connect_timeout_ms);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, settings.stall_timeout_s);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 256L * 1024L);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    // The progress callback is off by default; without this line a cancel would not interrupt a
    // running transfer.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
#ifdef VANTILE_TEST_ROUTING
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> routes(nullptr,
                                                                       &curl_slist_free_all);
    for (const auto& r : settings.connect_to) {
      routes.reset(curl_slist_append(routes.release(), r.c_str()));
    }
    if (routes) curl_easy_setopt(h, CURLOPT_CONNECT_TO, routes.get());
    if (!settings.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings.ca_file.c_str());
#endif
    const bool other_host = curl_host(url) != first_host;
    // libcurl does not copy the list, so it has to live until the transfer returns.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr,
                                                                        &curl_slist_free_all);
    for (const auto& [name, value] : request.headers) {
      if (other_host && is_credential(name)) continue;
      // "Name;" sends a header with an empty value; "Name:" would drop it.
      std::string line = name;
      if (value.empty()) {
        line += ';';
      } else {
        line += ": ";
        line += value;
      }
      headers.reset(curl_slist_append(headers.release(), line.c_str()));
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == "HEAD") {
      curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET" || !request.body.empty()) {
      // Sets only the method's name; the post fields are what send the body. The explicit size
      // lets the body contain zero bytes, and the data is not copied, so it must stay unchanged
      // during the transfer.
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    }
    CURLcode rc = curl_easy_perform(h);
    // The order matters: a cancel wins even over a finished transfer, and too_big must come before
    // rc, where it would show only as a write error.
    if (cancelled.load() || rc == CURLE_ABORTED_BY_CALLBACK) {
      throw std::runtime_error("petición cancelada");
    }
    if (t.too_big) throw std::runtime_error(messages::too_large(curl_host(url)));
    if (rc != CURLE_OK) throw std::runtime_error(messages::network_failure(rc, curl_host(url)));
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    response.url = url;
    std::string location = header_value(response.headers, "location");
    if (!is_redirect(response.status) || location.empty()) return response;
    // hop starts at 0, so a limit of 10 follows ten redirects and throws on the eleventh.
    if (hop >= settings.max_redirects) {
      throw std::runtime_error(messages::network_failure(CURLE_TOO_MANY_REDIRECTS, curl_host(url)));
    }
    std::string next = resolve_location(url, location);
    if (next.empty()) throw std::runtime_error("redirección no válida: " + location);
    url = check(next);  // a target outside the scope ends the request with the scope's refusal
    // A PUT answered with 303 becomes a GET without a body, but answered with 302 it stays a PUT
    // with its body. 307 and 308 keep both for any method.
    if (response.status == 303 ||
        ((response.status == 301 || response.status == 302) && request.method == "POST")) {
      if (request.method != "HEAD") request.method = "GET";
      request.body.clear();
    }
  }
}

}  // namespace vantile::shell
