// Helpers shared by the native service tests: temporary folders, a bridge harness and the
// local HTTPS server with a certificate authority made for the run.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "bridge.hpp"
#include "main_thread.hpp"

namespace vantile::support {

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/vantile-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) throw std::runtime_error("mkdtemp");
    path_ = std::filesystem::canonical(made).string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string operator/(const std::string& rest) const { return path_ + "/" + rest; }

 private:
  std::string path_;
};

inline void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a shell command; true when it exits 0.
inline bool sh(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

// One module behind a real bridge and permission list, answering on a manual main thread.
struct ModuleHarness {
  explicit ModuleHarness(const manifest::Authority& authority) : bridge(authority) {}

  // Sends one call from the application's page and returns its answer once it arrives.
  shell::BridgeResponse call(const std::string& key, const shell::Json& args,
                             std::optional<std::string> bytes = std::nullopt) {
    shell::BridgeRequest r;
    r.method = "POST";
    std::string encoded;
    for (char c : key) {
      if (c == '|') {
        encoded += "%7C";
      } else if (c == ':') {
        encoded += "%3A";
      } else {
        encoded += c;
      }
    }
    r.uri = "ipc://localhost/" + encoded;
    r.page_uri = "vantile://localhost/index.html";
    r.window_label = "main";
    if (bytes) {
      r.content_type = "application/octet-stream";
      r.body = *bytes;
      std::string json = args.dump();
      std::string pct;
      for (unsigned char c : json) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", c);
        pct += buf;
      }
      r.args_header = pct;
    } else {
      r.content_type = "application/json";
      r.body = args.dump();
    }
    return send(r);
  }

  shell::BridgeResponse send(const shell::BridgeRequest& r) {
    std::optional<shell::BridgeResponse> out;
    int answers = 0;
    bridge.handle(r, [&](shell::BridgeResponse resp) {
      ++answers;
      out = std::move(resp);
    });
    for (int i = 0; i < 400 && !out; ++i) main->wait_and_run(50);
    main->run_all();
    if (!out) throw std::runtime_error("no answer to " + r.uri);
    if (answers != 1) throw std::runtime_error("more than one answer to " + r.uri);
    return *out;
  }

  shell::Bridge bridge;
  std::shared_ptr<shell::ManualMainThread> main = std::make_shared<shell::ManualMainThread>();
};

// The English words of `message`, from those the system's, libcurl's and the keyring's own
// descriptions are made of; empty when it reads as Spanish.
inline std::string english_in(const std::string& message) {
  static const char* const kWords[] = {
      "the",     "not",        "could",      "couldn",    "cannot",     "can't",       "failed",
      "failure", "file",       "such",       "directory", "permission", "denied",      "resolve",
      "host",    "connection", "refused",    "timeout",   "timed",      "certificate", "peer",
      "too",     "many",       "redirects",  "found",     "invalid",    "platform",    "storage",
      "secure",  "attribute",  "longer",     "than",      "limit",      "encoded",     "access",
      "unable",  "reset",      "broken",     "pipe",      "exists",     "empty",       "read-only",
      "space",   "left",       "device",     "operation", "response",   "received",    "server",
      "name",    "network",    "unreachable"};
  std::string lowered;
  for (char c : message) lowered += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  std::string found;
  std::size_t i = 0;
  while (i < lowered.size()) {
    std::size_t j = i;
    while (j < lowered.size() &&
           ((lowered[j] >= 'a' && lowered[j] <= 'z') || lowered[j] == '\'' || lowered[j] == '-')) {
      ++j;
    }
    std::string word = lowered.substr(i, j - i);
    for (const char* w : kWords) {
      if (word == w) found += (found.empty() ? "" : " ") + word;
    }
    i = j == i ? i + 1 : j;
  }
  return found;
}

inline shell::Json json_of(const shell::BridgeResponse& r) {
  if (r.status != 200) throw std::runtime_error("failed: " + r.body);
  return shell::Json::parse(r.body);
}

}  // namespace vantile::support
