/*
 * Checks how a path ends before asking the granter for it, so a path with the wrong ending never
 * reaches the granter. The granter's exceptions become returned messages, and an empty optional
 * means success. Image and export requests share one helper and differ only in their refusal text.
 */
#include "grants.hpp"

#include "../handover/handover.hpp"

namespace vantile::commands {
namespace {

constexpr std::string_view kProjectSuffix = ".vantile";

// Folds only `text`, so `suffix` must already be lower case: "A.VANTILE" matches ".vantile".
bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix) {
  // Without this check the unsigned subtraction below would wrap and substr would throw.
  if (text.size() < suffix.size()) return false;
  std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// The service's own text on failure.
std::optional<std::string> refusal_of(const Granter& grant, const std::string& path) {
  try {
    grant(path);
    return std::nullopt;
  } catch (const std::exception& e) {
    // Copied, because what() points into an exception that ends with this handler.
    return std::string(e.what());
  }
}

std::optional<std::string> allow_image_like(const Granter& grant, const std::string& path,
                                            std::string_view refusal) {
  if (!handover::has_extension(path, kImageExtensions)) return std::string(refusal) + path;
  if (auto reason = refusal_of(grant, path)) return "No se pudo autorizar " + path + ": " + *reason;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> allow_project_file(const Granter& grant, const std::string& path,
                                              const Granter& grant_temporary) {
  // The path's last eight characters, not its file name's extension.
  if (!ends_with_ignoring_ascii_case(path, kProjectSuffix)) {
    return "No es un archivo .vantile: " + path;
  }
  // For "/a/b.vantile" the grants are that path, then "/a/b.vantile.tmp"; a refusal of the first
  // skips the second.
  if (auto reason = refusal_of(grant, path)) return "No se pudo autorizar " + path + ": " + *reason;
  // The file is written through this sibling and a rename.
  if (auto reason = refusal_of(grant_temporary ? grant_temporary : grant, path + ".tmp")) {
    return "No se pudo autorizar el temporal de " + path + ": " + *reason;
  }
  return std::nullopt;
}

std::optional<std::string> allow_image_file(const Granter& grant, const std::string& path) {
  return allow_image_like(grant, path, "No es una imagen que Vantile sepa leer: ");
}

std::optional<std::string> allow_export_file(const Granter& grant, const std::string& path) {
  return allow_image_like(grant, path, "Extensión no permitida para exportar: ");
}

}  // namespace vantile::commands
