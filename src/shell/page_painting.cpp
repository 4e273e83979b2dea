/*
 * Looks for a usable GPU render node and turns the answer, handed back in by the caller, into an
 * environment setting and a page script.
 */
#include "page_painting.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vantile::shell {

bool has_render_node(const std::string& dri) {
  std::error_code error;
  // A missing or unreadable folder sets the error code instead of throwing, and counts as no GPU.
  std::filesystem::directory_iterator it(dri, error);
  if (error) return false;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    // renderD128 matches, card0 does not; a node without access is passed over and the search goes
    // on.
    if (name.starts_with("renderD") && ::access(entry.path().c_str(), R_OK | W_OK) == 0) {
      return true;
    }
  }
  return false;
}

void choose_page_painting(bool gpu_device) {
  if (!gpu_device) ::setenv(kCpuPaintingVariable, "1", 0);
}

std::string graphics_hint_script(bool gpu_device) {
  if (gpu_device) return "";
  return std::string("\nObject.defineProperty(window, \"") + kSoftwareGlGlobal +
         "\", { value: true });\n";
}

}  // namespace vantile::shell
