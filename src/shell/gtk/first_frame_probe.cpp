#include "first_frame_probe.hpp"

#include "gobject_ptr.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vantile::shell::gtk {
namespace {

constexpr const char* kProbeScript =
    "addEventListener('load', () => requestAnimationFrame(() => requestAnimationFrame(() =>"
    " window.webkit.messageHandlers.vantileFirstFrame.postMessage(performance.now()))));";

long hwm_of(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

long parent_of(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string state;
  long ppid = -1;
  rest >> state >> ppid;
  return ppid;
}

}  // namespace

long peak_memory_kib() {
  long total = hwm_of("self");
  long self = static_cast<long>(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (parent_of(name) == self) total += hwm_of(name);
  }
  return total;
}

void install_first_frame_probe(WebKitUserContentManager* content, std::function<void()> done) {
  WebKitUserScript* script =
      webkit_user_script_new(kProbeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler(content, "vantileFirstFrame");
  gpointer callback = give_data<std::function<void()>>(std::move(done));
  g_signal_connect_data(
      content, "script-message-received::vantileFirstFrame",
      G_CALLBACK(+[](WebKitUserContentManager*, gpointer /*result*/, gpointer data) {
        std::printf("first-frame peak-kib %ld\n", peak_memory_kib());
        std::fflush(stdout);
        (*static_cast<std::function<void()>*>(data))();
      }),
      callback, [](gpointer data, GClosure*) { (void)take_data<std::function<void()>>(data); },
      G_CONNECT_DEFAULT);
}

}  // namespace vantile::shell::gtk
