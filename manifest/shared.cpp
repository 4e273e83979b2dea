/*
 * Parses the embedded JSON on first use and serves refusal texts from it, each with its
 * placeholder filled in.
 */
#include "shared.hpp"

#include <stdexcept>

namespace vantile::manifest {

const nlohmann::json& shared_data() {
  static const nlohmann::json data = nlohmann::json::parse(kSharedJson);
  return data;
}

std::string refusal(std::string_view name, std::string_view subject) {
  const auto& texts = shared_data().at("refusals");
  auto it = texts.find(std::string(name));
  if (it == texts.end()) throw std::logic_error("texto de rechazo desconocido");
  std::string text = it->get<std::string>();
  // Only the first "{}" is filled; a text without one is returned unchanged.
  std::size_t at = text.find("{}");
  if (at != std::string::npos) text.replace(at, 2, subject);
  return text;
}

}  // namespace vantile::manifest
