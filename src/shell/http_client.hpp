// HTTPS transfers with libcurl, every address checked before it is reached: the first and every
// redirect. Blocking: run it on a worker thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vantile::shell {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Takes the response body as it arrives instead of the response keeping it; false stops the
// transfer ("No se pudo guardar la respuesta de <host>").
using BodySink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;  // already checked and normalised
  HeaderList headers;
  std::vector<std::uint8_t> body;
  BodySink sink;
};

struct HttpResponse {
  long status = 0;
  std::string status_text;
  std::string url;  // after redirects
  HeaderList headers;
  std::vector<std::uint8_t> body;
};

struct HttpSettings {
  long connect_timeout_ms = 15000;
  // A transfer that moves no byte for this long fails, so a silent server never hangs a call.
  long stall_timeout_s = 30;
  std::size_t max_body_bytes = std::size_t{1} << 30;
  int max_redirects = 10;
  // Read by test builds only (the release program's client ignores them): libcurl's
  // "host:port:address:port" routes and the test authority's certificate.
  std::vector<std::string> connect_to;
  std::string ca_file;
};

// Throws manifest::ScopeError for an address the caller's scope does not allow; returns the
// normalised text to send.
using UrlCheck = std::function<std::string(const std::string& url)>;
// Called with each chunk's size as it arrives.
using ChunkObserver = std::function<void(std::size_t length, std::int64_t content_length)>;

// Sends the request and follows redirects itself: each target passes `check` first, the method
// becomes GET where browsers make it so, and credentials never go to another host. A body
// above `max_body_bytes` ends the transfer as soon as its announced length or its bytes pass
// the bound. Throws std::runtime_error with a Spanish message naming the host on a network
// failure, "petición cancelada" once `cancelled` is set.
[[nodiscard]] HttpResponse http_perform(HttpRequest request, const UrlCheck& check,
                                        const HttpSettings& settings,
                                        const std::atomic<bool>& cancelled,
                                        const ChunkObserver& on_chunk = {});

// Resolves `location` against `base` as a browser does; empty when it does not parse.
[[nodiscard]] std::string resolve_location(const std::string& base, const std::string& location);

// The host part of `url` as libcurl reads it (lower case), for comparing origins.
[[nodiscard]] std::string curl_host(const std::string& url);

}  // namespace vantile::shell
