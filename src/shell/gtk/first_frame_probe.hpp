// Benchmark probe (automation builds only): reports the page's first painted frame and the
// peak memory of the program with its web processes, then ends the program.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace vantile::shell::gtk {

// Adds the probe's script and message handler to `content`; `done` runs after the report.
void install_first_frame_probe(WebKitUserContentManager* content, std::function<void()> done);

// Peak resident memory (VmHWM) of this process and its direct children, in KiB.
long peak_memory_kib();

}  // namespace vantile::shell::gtk
