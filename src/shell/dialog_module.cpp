#include "dialog_module.hpp"

#include "args.hpp"

namespace vantile::shell {
namespace {

// The chooser the page asked for, from "open" or "save" and their options.
DialogRequest dialog_request(const Call& call) {
  using namespace args;
  const Json& o = options(call.args);
  DialogRequest r;
  r.kind = call.command == "open" ? DialogRequest::Open : DialogRequest::Save;
  r.directory = r.kind == DialogRequest::Open && optional_bool(o, "directory");
  if (optional_bool(o, "multiple")) {
    throw InvalidArguments("argumentos no válidos: solo se puede elegir un archivo");
  }
  r.title = optional_string(o, "title").value_or("");
  r.default_path = optional_string(o, "defaultPath");
  if (auto f = o.find("filters"); f != o.end() && !f->is_null()) {
    if (!f->is_array())
      throw InvalidArguments("argumentos no válidos: «filters» debe ser una lista");
    for (const auto& item : *f) {
      if (!item.is_object()) throw InvalidArguments("argumentos no válidos: filtro no válido");
      DialogFilter filter;
      filter.name = optional_string(item, "name").value_or("");
      const Json& ext = require(item, "extensions");
      if (!ext.is_array())
        throw InvalidArguments("argumentos no válidos: «extensions» debe ser una lista");
      for (const auto& e : ext) {
        if (!e.is_string()) throw InvalidArguments("argumentos no válidos: extensión no válida");
        filter.extensions.push_back(e.get<std::string>());
      }
      r.filters.push_back(std::move(filter));
    }
  }
  return r;
}

}  // namespace

bool DialogModule::invoke(const Call& call, const Reply& reply) {
  if (call.command != "open" && call.command != "save") return false;
  DialogRequest r = dialog_request(call);
  bool directory = r.directory;
  dialogs_->show(r, [reply, access = access_, directory](std::optional<std::string> path) {
    if (!path) {
      reply(Json(nullptr));
      return;
    }
    try {
      // Granted before the page hears of it, so its next call may use the path.
      if (directory) {
        access->grant_directory(*path, true);
      } else {
        access->grant_file(*path);
      }
      reply(Json(*path));
    } catch (const std::exception& e) {
      reply(Failure{e.what()});
    }
  });
  return true;
}

}  // namespace vantile::shell
