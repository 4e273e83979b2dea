// How the web view paints the page's layers and the page its canvases. WebKit paints them through
// GL by default; on a machine without a GPU device its GL is a software one, and painting through
// it costs more than painting on the CPU (start-up, the frame after a change of format). The
// page's WebGL is that same software GL there, whose shader compiles hold the page for hundreds of
// milliseconds at their first use.
#pragma once

#include <string>

namespace vantile::shell {

// The variable WebKit reads, in its web process, to paint the page's layers on the CPU.
inline constexpr const char* kCpuPaintingVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// Whether `dri` holds a DRM render node this process may open for reading and writing.
[[nodiscard]] bool has_render_node(const std::string& dri = "/dev/dri");

// Asks for CPU painting without a GPU device (no render node), unless the variable is set already
// (the user's choice stands). To be called before any thread or web process starts: it sets the
// environment the web processes inherit.
void choose_page_painting(bool gpu_device);

// The page's global that says its WebGL would be a software rasterizer.
inline constexpr const char* kSoftwareGlGlobal = "__VANTILE_SOFTWARE_GL__";

// A script for the top frame, run before the page's own: without a GPU device it defines the
// global above, read-only, as true; with one it is empty.
[[nodiscard]] std::string graphics_hint_script(bool gpu_device);

}  // namespace vantile::shell
