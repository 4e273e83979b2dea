// Benchmark probe (automation builds only): reports the page's first painted frame and, when
// asked, the first painted frame of the interactive welcome screen, each with the peak memory
// of the program and its web processes; then ends the program.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace vantile::shell::gtk {

struct ProbeOptions {
  // Also wait for the welcome screen: its heading shown in the interface's own fonts, "Empezar
  // en blanco" enabled and the recent list holding `recents` entries (0: its empty state).
  bool welcome = false;
  int recents = 0;
};

// Adds the probe's script and message handler to `content`; `done` runs after the last report.
// Each report is one line on standard output:
//   <first-frame|welcome> page-ms <since navigation> wall-ns <CLOCK_REALTIME> peak-kib <KiB>
void install_first_frame_probe(WebKitUserContentManager* content, ProbeOptions options,
                               std::function<void()> done);

// Peak resident memory (VmHWM) of this process and its direct children, in KiB.
long peak_memory_kib();

}  // namespace vantile::shell::gtk
