// The two schemes of the web view: "vantile" serves the embedded interface files, "ipc" is the
// bridge's endpoint.
#include <libsoup/soup.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>

#include "../../../manifest/config.hpp"
#include "gtk_backend.hpp"

namespace vantile::shell::gtk {
namespace {

constexpr const char* kAppScheme = "vantile";
constexpr const char* kIpcScheme = "ipc";

// Reads straight into the answer, doubling its room as the body comes, rather than through a
// small buffer: a body can be a piece of a project's history, megabytes at a time.
std::string read_all(GInputStream* stream) {
  std::string out;
  if (stream == nullptr) return out;
  std::size_t used = 0;
  while (true) {
    if (used == out.size()) out.resize(std::max<std::size_t>(16384, out.size() * 2));
    gssize n = g_input_stream_read(stream, out.data() + used, out.size() - used, nullptr, nullptr);
    if (n <= 0) break;
    used += static_cast<std::size_t>(n);
  }
  out.resize(used);
  return out;
}

std::string header(SoupMessageHeaders* headers, const char* name) {
  if (headers == nullptr) return {};
  const char* v = soup_message_headers_get_one(headers, name);
  return v == nullptr ? std::string() : std::string(v);
}

const char* reason_for(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    default:
      return "Error";
  }
}

// Sends one response. The body moves into the response stream, which frees it when done.
template <class Body>
void finish(WebKitURISchemeRequest* request, int status, const std::string& content_type, Body body,
            const std::vector<std::pair<std::string, std::string>>& headers) {
  auto* heap = static_cast<Body*>(base::give_data<Body>(std::move(body)));
  base::BoxedPtr<GBytes, g_bytes_unref> bytes(g_bytes_new_with_free_func(
      heap->data(), heap->size(), [](gpointer p) { (void)base::take_data<Body>(p); }, heap));
  auto length = static_cast<gint64>(g_bytes_get_size(bytes.get()));
  base::GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  bytes.reset();
  base::GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status),
                                        reason_for(status));
  if (!content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  }
  SoupMessageHeaders* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) {
    soup_message_headers_append(h, name.c_str(), value.c_str());
  }
  if (!content_type.empty()) soup_message_headers_replace(h, "Content-Type", content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), h);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// One request under the application's origin, answered from a worker thread's result.
struct AssetJob {
  base::GObjectPtr<WebKitURISchemeRequest> request;
  std::string uri;
  std::optional<manifest::AssetResponse> asset;
};

void send_asset(WebKitURISchemeRequest* request, const std::string& uri,
                std::optional<manifest::AssetResponse> asset) {
  if (!asset) {
    base::ErrorPtr error(
        g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no existe: %s", uri.c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  std::vector<std::pair<std::string, std::string>> headers;
  if (asset->policy) headers.emplace_back("Content-Security-Policy", *asset->policy);
  finish(request, 200, std::string(asset->content_type), std::move(asset->body), headers);
}

std::optional<manifest::AssetResponse> resolve_asset(BackendHost& host, const std::string& uri) {
  try {
    return host.on_asset(uri);
  } catch (const std::exception&) {
    return std::nullopt;  // out of memory while decompressing: the request fails, not the program
  }
}

// On the main thread: WebKit's objects are only touched there. The job belongs to the source
// and goes with it (free_job), answered or not.
gboolean answer_asset(gpointer data) {
  auto* job = static_cast<AssetJob*>(data);
  send_asset(job->request.get(), job->uri, std::move(job->asset));
  job->request.reset();
  return G_SOURCE_REMOVE;
}

void free_job(gpointer data) {
  (void)base::take_data<AssetJob>(data);
}

}  // namespace

void GtkBackend::register_schemes() {
  webkit_web_context_register_uri_scheme(web_context_.get(), kAppScheme, &on_app_scheme, this,
                                         nullptr);
  webkit_web_context_register_uri_scheme(web_context_.get(), kIpcScheme, &on_ipc_scheme, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_.get());
  // A secure origin gives the page a secure context; CORS lets it call the bridge's scheme.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_secure(security, kIpcScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kIpcScheme);
}

void GtkBackend::on_app_scheme(WebKitURISchemeRequest* request, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  const char* raw = webkit_uri_scheme_request_get_uri(request);
  std::string uri = raw ? raw : "";
  BackendHost* host = b->host_;
  if (host == nullptr) {
    send_asset(request, uri, std::nullopt);
    return;
  }
  // Decompressing a file (the Skia module is 8 MB) would stall the event loop for tens of
  // milliseconds: it runs on a worker thread and the answer is sent from the main thread.
  auto job = std::make_unique<AssetJob>();
  job->request = base::GObjectPtr<WebKitURISchemeRequest>::ref(request);
  job->uri = uri;
  auto workers = b->asset_workers_;
  ++*workers;
  try {
    std::thread([job = job.get(), host, workers] {
      job->asset = resolve_asset(*host, job->uri);
      --*workers;
      workers->notify_all();
      g_idle_add_full(G_PRIORITY_DEFAULT, &answer_asset, job, &free_job);
    }).detach();
    (void)job.release();  // the worker hands it to its idle source
  } catch (const std::system_error&) {
    --*workers;
    send_asset(request, uri, resolve_asset(*host, uri));
  }
}

void GtkBackend::on_ipc_scheme(WebKitURISchemeRequest* request, gpointer self) {
  auto* b = static_cast<GtkBackend*>(self);
  BridgeRequest r;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  r.uri = uri ? uri : "";
  r.method = method ? method : "GET";
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  r.content_type = header(headers, "Content-Type");
  r.args_header = header(headers, "Vantile-Args");
  r.origin_header = header(headers, "Origin");
  base::GObjectPtr<GInputStream> body(webkit_uri_scheme_request_get_http_body(request));
  r.body = read_all(body.get());
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  if (view != nullptr && view == b->view_) {
    const char* page = webkit_web_view_get_uri(view);
    r.page_uri = page ? page : "";
    r.window_label = b->label_;
  }
  if (b->host_ == nullptr) {
    finish(request, 400, "text/plain; charset=utf-8", std::string("la aplicación no está lista"),
           {});
    return;
  }
  auto held = base::GObjectPtr<WebKitURISchemeRequest>::ref(request);
  b->host_->on_ipc(std::move(r), [held = std::make_shared<base::GObjectPtr<WebKitURISchemeRequest>>(
                                      std::move(held))](BridgeResponse response) {
    finish(held->get(), response.status, response.content_type, std::move(response.body),
           response.headers);
  });
}

}  // namespace vantile::shell::gtk
