/*
 * Measures how soon a page paints and prints one line per milestone to stdout. A script injected
 * at document start posts "first-frame" after the load event and, when asked for, "welcome" once
 * the start screen is ready; report stamps each message with the wall clock and the peak memory,
 * then calls done when the wanted milestones are in. Install the probe before the page loads,
 * since the script takes effect at the start of a document.
 */
#include "first_frame_probe.hpp"

#include "../../base/gobject_ptr.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vantile::shell::gtk {
namespace {

// Posts "<kind> <performance.now()>" once the frame after the event has been painted. The
// welcome check runs on every animation frame from the document's start until it passes.
constexpr const char* kProbeScript = R"js((() => {
  const post = (m) => window.webkit.messageHandlers.vantileFirstFrame.postMessage(m);
  const painted = (kind) => requestAnimationFrame(() => requestAnimationFrame(() =>
    post(kind + ' ' + performance.now())));
  addEventListener('load', () => painted('first-frame'));
  const want = WANT_RECENTS;
  if (want < 0) return;
  const inFont = (el) => {
    const style = getComputedStyle(el);
    return document.fonts.check(style.fontWeight + ' 16px ' + style.fontFamily);
  };
  const shown = (el) => el.getClientRects().length > 0 && inFont(el);
  const ready = () => {
    if (document.fonts.status !== 'loaded') return false;
    const heading = [...document.querySelectorAll('h1')]
      .find((h) => h.textContent === 'Material para tu lanzamiento');
    const blank = [...document.querySelectorAll('button')]
      .find((b) => b.textContent.trim() === 'Empezar en blanco');
    const recents = document.querySelector('.recientes');
    if (!heading || !blank || !recents || blank.disabled) return false;
    if (!shown(heading) || !shown(blank)) return false;
    // Each row with its copies: the inventory has come too.
    return want === 0 || recents.querySelectorAll(':scope > ul > li .donde').length >= want;
  };
  const check = () => (ready() ? painted('welcome') : requestAnimationFrame(check));
  requestAnimationFrame(check);
})();)js";

// The script gets -1 when the welcome check is off, which makes it return early. Otherwise it gets
// the number of rows to wait for, with negatives raised to 0: three recents give "const want =
// 3;".
std::string probe_script(const ProbeOptions& options) {
  std::string script = kProbeScript;
  const std::string mark = "WANT_RECENTS";
  script.replace(script.find(mark), mark.size(),
                 std::to_string(options.welcome ? std::max(options.recents, 0) : -1));
  return script;
}

// Wall time, not a monotonic clock, so the figure can be set against timestamps from other
// processes. The product needs a 64-bit long.
long wall_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long>(now.tv_sec) * 1000000000L + now.tv_nsec;
}

// Lives as long as the signal connection. The two flags let each milestone be reported once, even
// if the page loads again.
struct ProbeState {
  ProbeOptions options;
  std::function<void()> done;
  bool first_frame = false;
  bool welcome = false;
};

void report(ProbeState& state, WebKitJavascriptResult* result) {
  // Read before anything else, so that converting the message and walking /proc do not count in
  // the time.
  long at = wall_ns();
  base::CharPtr text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
  std::string message = text ? text.get() : "";
  // "welcome 812.5" splits into "welcome" and "812.5"; a message with no space counts as page time
  // 0.
  auto space = message.find(' ');
  std::string kind = message.substr(0, space);
  std::string page_ms = space == std::string::npos ? "0" : message.substr(space + 1);
  bool* seen = kind == "first-frame" ? &state.first_frame
               : kind == "welcome"   ? &state.welcome
                                     : nullptr;
  if (seen == nullptr || *seen) return;
  *seen = true;
  std::printf("%s page-ms %s wall-ns %ld peak-kib %ld\n", kind.c_str(), page_ms.c_str(), at,
              peak_memory_kib());
  // A piped stdout is buffered in blocks; flushing delivers the line now, before done may end the
  // program.
  std::fflush(stdout);
  // The milestones may come in either order; the later of the two triggers done.
  if (state.first_frame && (state.welcome || !state.options.welcome)) state.done();
}

long hwm_of(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // "VmHWM:   51200 kB" gives 51200, as stol skips the blanks and stops at the unit. A process
    // that has gone, or has no such line, counts as 0.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

long parent_of(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself hold spaces or ")", so fields are
  // counted from the last one: "42 (a b) S 7" gives 7.
  auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string state;
  long ppid = -1;
  rest >> state >> ppid;
  return ppid;
}

}  // namespace

// Adds the peaks of this process and its direct children. They need not have peaked together, and
// shared pages count in each, so the sum can exceed what was in use at one moment.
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

void install_first_frame_probe(WebKitUserContentManager* content, ProbeOptions options,
                               std::function<void()> done) {
  std::string source = probe_script(options);
  base::BoxedPtr<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content, script.get());
  webkit_user_content_manager_register_script_message_handler(content, "vantileFirstFrame");
  // The connection owns the state: its destroy notify below takes it back when the handler is
  // disconnected or the manager goes away.
  gpointer state = base::give_data<ProbeState>(ProbeState{options, std::move(done)});
  g_signal_connect_data(
      content, "script-message-received::vantileFirstFrame",
      G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        report(*static_cast<ProbeState*>(data), result);
      }),
      state, [](gpointer data, GClosure*) { (void)base::take_data<ProbeState>(data); },
      G_CONNECT_DEFAULT);
}

}  // namespace vantile::shell::gtk
