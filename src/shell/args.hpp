// Reading a command's arguments; every refusal names the argument.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace vantile::shell::args {

using Json = nlohmann::json;

// Thrown for arguments of the wrong shape; what() is the call's failure message.
class InvalidArguments : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

[[nodiscard]] const Json& require(const Json& args, const char* name);
[[nodiscard]] std::string require_string(const Json& args, const char* name);
[[nodiscard]] std::uint64_t require_id(const Json& args, const char* name);
// A member of `object` ("options") that may be missing or null.
[[nodiscard]] std::optional<std::string> optional_string(const Json& object, const char* name);
[[nodiscard]] std::optional<std::uint64_t> optional_natural(const Json& object, const char* name);
[[nodiscard]] bool optional_bool(const Json& object, const char* name, bool fallback = false);
// args[name] when it is an object; an empty object when missing or null.
[[nodiscard]] const Json& options(const Json& args, const char* name = "options");

}  // namespace vantile::shell::args
