// Benchmark helper (bench/http.sh): downloads one URL through the bridge's HTTP service, routed
// to a local test server, and times a small file read through the bridge's file service.
// Prints "http <best ms>" and "fs_read <median µs> direct <median µs>".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "../manifest/permissions.hpp"
#include "../src/shell/bridge.hpp"
#include "../src/shell/fs_module.hpp"
#include "../src/shell/http_module.hpp"
#include "../src/shell/main_thread.hpp"

using namespace vantile;
using namespace vantile::shell;
using Clock = std::chrono::steady_clock;

namespace {

// Times the same work with and without the bridge. `run` sets up one bridge with the HTTP and file
// modules, measures the HTTP client on its own, then a download through the bridge, then a small
// file read both ways. `send` makes each bridged call look like one from the main window's page
// and runs the manual main thread until the answer has arrived, so every call is complete before
// the next begins. Results go to standard output and errors to standard error.
BridgeResponse send(const Bridge& bridge, ManualMainThread& main, const std::string& key,
                    const Json& args) {
  BridgeRequest r;
  r.method = "POST";
  std::string encoded;
  // Only the "|" is escaped: "plugin:http|fetch" becomes "plugin:http%7Cfetch".
  for (char c : key) encoded += c == '|' ? std::string("%7C") : std::string(1, c);
  r.uri = "ipc://localhost/" + encoded;
  r.content_type = "application/json";
  r.body = args.dump();
  r.page_uri = "vantile://localhost/index.html";
  r.window_label = "main";
  std::optional<BridgeResponse> out;
  // The callback writes to the local `out` by reference, so this function must stay in the loop
  // below until the answer is in.
  bridge.handle(r, [&](BridgeResponse resp) { out = std::move(resp); });
  while (!out) main.wait_and_run(100);
  return std::move(*out);
}

// Sorts its own copy, leaving the caller's samples in order. `v` must not be empty; for an even
// count it takes the upper middle, so 200 samples give the 101st smallest.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int run(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: bench_http <port> <ca file> <url> <data dir>\n";
    return 2;
  }
  manifest::Authority authority(manifest::permission_list());
  auto main = std::make_shared<ManualMainThread>();
  HttpSettings settings;
  settings.connect_to = {std::string("::127.0.0.1:") + argv[1]};
  settings.ca_file = argv[2];
  Bridge bridge(authority);
  bridge.add_module(std::make_shared<HttpModule>(main, settings));
  auto access = std::make_shared<FsAccess>();
  access->configure(authority.fs_patterns(), argv[4]);
  bridge.add_module(std::make_shared<FsModule>(access, main));

  // Larger than any real time, so the first run replaces it.
  double client = 1e18;
  for (int run = 0; run < 5; ++run) {
    auto start = Clock::now();
    std::atomic<bool> cancelled{false};
    HttpRequest request;
    request.url = argv[3];
    auto r = http_perform(
        request, [](const std::string& u) { return u; }, settings, cancelled);
    client =
        std::min(client, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::cout << "client " << client << "\n";
  double best = 1e18;
  for (int run = 0; run < 5; ++run) {
    auto start = Clock::now();
    Json config = {
        {"clientConfig", {{"method", "GET"}, {"url", argv[3]}, {"headers", Json::array()}}}};
    // The three calls depend on each other: `fetch` answers with a bare id, `fetch_send` takes it
    // and answers with an object whose own "rid" is the one the body is read by. The time covers
    // all three.
    Json rid = Json::parse(send(bridge, *main, "plugin:http|fetch", config).body);
    Json sent = Json::parse(send(bridge, *main, "plugin:http|fetch_send", {{"rid", rid}}).body);
    auto body = send(bridge, *main, "plugin:http|fetch_read_body", {{"rid", sent["rid"]}});
    if (body.status != 200 || body.body.empty()) {
      std::cerr << "download failed: " << body.body << "\n";
      return 1;
    }
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::cout << "http " << best << "\n";

  // The temporary stream closes at the end of this statement, so the file is fully written before
  // the first read.
  std::ofstream(std::string(argv[4]) + "/small.json") << R"({"recorridoVisto":true})";
  std::vector<double> bridged;
  std::vector<double> direct;
  for (int i = 0; i < 200; ++i) {
    auto start = Clock::now();
    (void)send(bridge, *main, "plugin:fs|read_file",
               {{"path", "small.json"}, {"options", {{"baseDir", "AppLocalData"}}}});
    bridged.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    // Restarts the clock for a direct read of the same file, right after the bridged one, so both
    // samples are taken under like conditions.
    start = Clock::now();
    std::ifstream in(std::string(argv[4]) + "/small.json", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    direct.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::cout << "fs_read " << median(bridged) << " direct " << median(direct) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "bench_http: " << e.what() << "\n";
    return 1;
  }
}
