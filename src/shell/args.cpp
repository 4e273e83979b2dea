#include "args.hpp"

namespace vantile::shell::args {
namespace {

[[noreturn]] void refuse(const char* name, const char* what) {
  throw InvalidArguments(std::string("argumentos no válidos: «") + name + "» " + what);
}

}  // namespace

const Json& require(const Json& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end()) {
    throw InvalidArguments(std::string("argumentos no válidos: falta «") + name + "»");
  }
  return *it;
}

std::string require_string(const Json& args, const char* name) {
  const Json& v = require(args, name);
  if (!v.is_string()) refuse(name, "debe ser un texto");
  return v.get<std::string>();
}

std::uint64_t require_id(const Json& args, const char* name) {
  const Json& v = require(args, name);
  if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<std::int64_t>() >= 0)) {
    refuse(name, "debe ser un número natural");
  }
  return v.get<std::uint64_t>();
}

std::optional<std::string> optional_string(const Json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) refuse(name, "debe ser un texto");
  return it->get<std::string>();
}

std::optional<std::uint64_t> optional_natural(const Json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_number_unsigned() && !(it->is_number_integer() && it->get<std::int64_t>() >= 0)) {
    refuse(name, "debe ser un número natural");
  }
  return it->get<std::uint64_t>();
}

bool optional_bool(const Json& object, const char* name, bool fallback) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) refuse(name, "debe ser verdadero o falso");
  return it->get<bool>();
}

const Json& options(const Json& args, const char* name) {
  static const Json kEmpty = Json::object();
  auto it = args.find(name);
  if (it == args.end() || it->is_null()) return kEmpty;
  if (!it->is_object()) refuse(name, "debe ser un objeto");
  return *it;
}

}  // namespace vantile::shell::args
