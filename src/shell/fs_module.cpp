#include "fs_module.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "../../manifest/scopes.hpp"
#include "../../manifest/shared.hpp"
#include "../base/gobject_ptr.hpp"
#include "args.hpp"
#include "messages.hpp"
#include "regular_file.hpp"
#include "service_base.hpp"

namespace vantile::shell {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void os_failure(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + messages::errno_text(error));
}

// Files are read whole; anything bigger than this is not one the editor asked for.
constexpr std::size_t kMaxReadBytes = std::size_t{1} << 31;

Bytes read_whole(const std::string& path) {
  Bytes out;
  out.data = read_regular_file(path, kMaxReadBytes, "archivo demasiado grande:");
  return out;
}

// Runs all of `in` through `converter`, handing `take` each piece that comes out, and answers
// how much of `in` it used. A converter that fails hands its message, if any, to `fail`, which
// throws.
template <typename Take, typename Fail>
std::size_t convert_all(GConverter* converter, const std::uint8_t* in, std::size_t size, Take take,
                        Fail fail) {
  std::vector<std::uint8_t> out(std::size_t{1} << 20);
  std::size_t read = 0;
  GConverterResult result = G_CONVERTER_CONVERTED;
  while (result != G_CONVERTER_FINISHED) {
    gsize used = 0;
    gsize made = 0;
    GError* raw_error = nullptr;
    result = g_converter_convert(converter, in + read, size - read, out.data(), out.size(),
                                 G_CONVERTER_INPUT_AT_END, &used, &made, &raw_error);
    base::ErrorPtr error(raw_error);
    if (result == G_CONVERTER_ERROR) fail(raw_error != nullptr ? raw_error->message : nullptr);
    read += used;
    take(out.data(), made);
  }
  return read;
}

// The file's length as 8 bytes, big-endian, then the file as raw DEFLATE data at the fastest
// level: a long history is lines of text that cross the bridge as a thirtieth of their size,
// and the bridge hands the page its answers a few kilobytes at a time.
Bytes read_deflated(const std::string& path) {
  std::vector<std::uint8_t> file =
      read_regular_file(path, kMaxReadBytes, "archivo demasiado grande:");
  Bytes out;
  out.data.reserve(8 + file.size() / 16 + 4096);
  const std::uint64_t size = file.size();
  for (int i = 0; i < 8; i++) out.data.push_back(static_cast<std::uint8_t>(size >> (56 - 8 * i)));
  base::GObjectPtr<GZlibCompressor> deflater(
      g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_RAW, 1));
  convert_all(
      G_CONVERTER(deflater.get()), file.data(), file.size(),
      [&](const std::uint8_t* piece, std::size_t made) {
        out.data.insert(out.data.end(), piece, piece + made);
      },
      [&](const char* why) {
        throw std::runtime_error("No se pudo leer " + path + ": " +
                                 (why != nullptr ? why : "no se comprime"));
      });
  return out;
}

// 0 once all `size` bytes are written, else the errno of the failure.
int write_fully(int fd, const void* data, std::size_t size) {
  const auto* at = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, at + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

void write_whole(const std::string& path, std::string_view data, bool append) {
  int flags = O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC);
  int fd = open_regular_file(path, flags, "No se pudo escribir");
  if (int error = write_fully(fd, data.data(), data.size())) {
    ::close(fd);
    os_failure("No se pudo escribir " + path, error);
  }
  if (::close(fd) != 0) os_failure("No se pudo escribir " + path, errno);
}

// The file gets what the raw DEFLATE data inflate to, which must be exactly `size` bytes, as
// the editor's reader requires of an archive's entry: a long history then crosses the bridge
// as the few megabytes of its file, not the hundreds it inflates to. A failure leaves nothing
// at the path.
void write_inflated(const std::string& path, std::string_view data, std::uint64_t size) {
  int fd = open_regular_file(path, O_WRONLY | O_CREAT | O_TRUNC, "No se pudo escribir");
  auto fail = [&](const std::string& why) {
    ::close(fd);
    ::unlink(path.c_str());
    throw std::runtime_error("No se pudo escribir " + path + ": " + why);
  };
  base::GObjectPtr<GZlibDecompressor> inflater(
      g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_RAW));
  std::uint64_t written = 0;
  const std::size_t read = convert_all(
      G_CONVERTER(inflater.get()), reinterpret_cast<const std::uint8_t*>(data.data()), data.size(),
      [&](const std::uint8_t* piece, std::size_t made) {
        written += made;
        if (written > size) fail("se descomprimen en más de " + std::to_string(size) + " bytes");
        if (int error_number = write_fully(fd, piece, made)) {
          fail(messages::errno_text(error_number));
        }
      },
      [&](const char*) { fail("los datos comprimidos están dañados o incompletos"); });
  if (read != data.size()) fail("hay datos tras el final de los comprimidos");
  if (written != size) {
    fail("se descomprimen en " + std::to_string(written) + " bytes y no en " +
         std::to_string(size));
  }
  if (::close(fd) != 0) {
    int error_number = errno;
    ::unlink(path.c_str());
    os_failure("No se pudo escribir " + path, error_number);
  }
}

// What read_files may take and give in one call, shared with the editor.
std::size_t read_files_bound(const char* name) {
  return manifest::shared_data().at("bounds").at(name).get<std::size_t>();
}

// One path of a read_files call: resolved, or the scope's refusal of it.
struct Target {
  std::string path;
  std::string refusal;
};

bool is_missing(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// The files' bytes one after another, then the JSON list of what each path gave, then that
// list's length in 4 bytes, big-endian: the bytes never move once read.
Bytes read_many(const std::vector<Target>& targets, std::size_t limit, std::size_t budget) {
  Bytes out;
  Json entries = Json::array();
  for (const auto& t : targets) {
    if (!t.refusal.empty()) {
      entries.push_back({{"error", t.refusal}});
      continue;
    }
    std::size_t before = out.data.size();
    try {
      bool whole = append_regular_prefix(t.path, std::min(limit, budget), out.data);
      std::size_t length = out.data.size() - before;
      budget -= length;
      entries.push_back({{"length", length}, {"whole", whole}});
    } catch (const std::runtime_error& e) {
      if (is_missing(t.path)) {
        entries.push_back({{"missing", true}});
      } else {
        entries.push_back({{"error", e.what()}});
      }
    }
  }
  // A resolved path is the disk's text and need not be UTF-8.
  std::string list = entries.dump(-1, ' ', false, Json::error_handler_t::replace);
  out.data.insert(out.data.end(), list.begin(), list.end());
  auto size = static_cast<std::uint32_t>(list.size());
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.data.push_back(static_cast<std::uint8_t>((size >> shift) & 0xFF));
  }
  return out;
}

Json entry_of(const fs::directory_entry& e) {
  std::error_code ec;
  bool link = e.is_symlink(ec);
  return {{"name", e.path().filename().string()},
          {"isDirectory", !link && e.is_directory(ec)},
          {"isFile", !link && e.is_regular_file(ec)},
          {"isSymlink", link}};
}

}  // namespace

FsModule::FsModule(std::shared_ptr<FsAccess> access, std::shared_ptr<MainThread> main)
    : access_(std::move(access)), main_(std::move(main)) {}

bool FsModule::invoke(const Call& call, const Reply& reply) {
  using namespace args;
  const std::string& c = call.command;
  const Json& a = call.args;
  if (c != "read_file" && c != "read_files" && c != "write_file" && c != "exists" && c != "mkdir" &&
      c != "read_dir" && c != "remove" && c != "rename") {
    return false;
  }
  // Arguments and scope are checked now, so a refusal never waits behind other work.
  const Json& opts = options(a);
  if (c == "read_files") {
    read_files(a, opts, reply);
    return true;
  }
  if (c == "rename") {
    std::string old_path =
        access_->resolve(require_string(a, "oldPath"), optional_string(opts, "oldPathBaseDir"));
    std::string new_path =
        access_->resolve(require_string(a, "newPath"), optional_string(opts, "newPathBaseDir"));
    answer_later(workers_, {old_path, new_path}, main_, reply, [old_path, new_path]() -> Outcome {
      if (std::rename(old_path.c_str(), new_path.c_str()) != 0) {
        os_failure("No se pudo renombrar " + old_path, errno);
      }
      return Json(nullptr);
    });
    return true;
  }
  std::string path = access_->resolve(require_string(a, "path"), optional_string(opts, "baseDir"));
  bool recursive = optional_bool(opts, "recursive");
  if (c == "read_file") {
    bool deflate = optional_bool(opts, "deflate");
    answer_later(workers_, {path}, main_, reply, [path, deflate]() -> Outcome {
      return deflate ? read_deflated(path) : read_whole(path);
    });
  } else if (c == "write_file") {
    if (!call.body) throw InvalidArguments("argumentos no válidos: falta el contenido del archivo");
    bool append = optional_bool(opts, "append");
    std::optional<std::uint64_t> inflated = optional_natural(opts, "inflatedSize");
    if (inflated && append) {
      throw InvalidArguments("argumentos no válidos: «inflatedSize» no admite «append»");
    }
    if (inflated && *inflated > kMaxReadBytes) {
      throw InvalidArguments("argumentos no válidos: «inflatedSize» pasa de " +
                             std::to_string(kMaxReadBytes) + " bytes");
    }
    answer_later(workers_, {path}, main_, reply,
                 [path, body = call.body, append, inflated]() -> Outcome {
                   if (inflated) {
                     write_inflated(path, *body, *inflated);
                   } else {
                     write_whole(path, *body, append);
                   }
                   return Json(nullptr);
                 });
  } else if (c == "exists") {
    answer_later(workers_, {path}, main_, reply, [path]() -> Outcome {
      struct stat st {};
      return Json(::stat(path.c_str(), &st) == 0);
    });
  } else if (c == "mkdir") {
    answer_later(workers_, {path}, main_, reply, [path, recursive]() -> Outcome {
      std::error_code ec;
      if (recursive) {
        fs::create_directories(path, ec);
        if (ec)
          throw std::runtime_error("No se pudo crear " + path + ": " +
                                   messages::errno_text(ec.value()));
      } else if (::mkdir(path.c_str(), 0755) != 0) {
        os_failure("No se pudo crear " + path, errno);
      }
      return Json(nullptr);
    });
  } else if (c == "read_dir") {
    answer_later(workers_, {path}, main_, reply, [path]() -> Outcome {
      std::error_code ec;
      Json out = Json::array();
      for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        out.push_back(entry_of(*it));
      }
      if (ec)
        throw std::runtime_error("No se pudo leer la carpeta " + path + ": " +
                                 messages::errno_text(ec.value()));
      return out;
    });
  } else {  // remove
    answer_later(workers_, {path}, main_, reply, [path, recursive]() -> Outcome {
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0) os_failure("No se pudo borrar " + path, errno);
      std::error_code ec;
      if (recursive && S_ISDIR(st.st_mode)) {
        fs::remove_all(path, ec);  // removes links, never what they point to
        if (ec)
          throw std::runtime_error("No se pudo borrar " + path + ": " +
                                   messages::errno_text(ec.value()));
      } else if (S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) != 0 : ::unlink(path.c_str()) != 0) {
        os_failure("No se pudo borrar " + path, errno);
      }
      return Json(nullptr);
    });
  }
  return true;
}

// Each path meets the scope exactly as read_file's does; a refusal or failure is that path's
// alone, so one odd file leaves the others readable.
void FsModule::read_files(const Json& a, const Json& opts, const Reply& reply) {
  using namespace args;
  static const std::size_t max_paths = read_files_bound("readFilesPaths");
  static const std::size_t max_bytes = read_files_bound("readFilesBytes");
  const Json& list = require(a, "paths");
  if (!list.is_array()) throw InvalidArguments("argumentos no válidos: «paths» debe ser una lista");
  if (list.size() > max_paths) {
    throw InvalidArguments("argumentos no válidos: «paths» tiene más de " +
                           std::to_string(max_paths) + " rutas");
  }
  for (const auto& p : list) {
    if (!p.is_string()) {
      throw InvalidArguments("argumentos no válidos: «paths» debe ser una lista de textos");
    }
  }
  std::optional<std::string> base = optional_string(opts, "baseDir");
  FsAccess::check_base_dir(base);
  std::size_t limit = max_bytes;
  if (auto asked = optional_natural(opts, "maxBytes")) {
    limit = static_cast<std::size_t>(std::min<std::uint64_t>(*asked, max_bytes));
  }
  std::vector<Target> targets;
  std::vector<std::string> resolved;
  targets.reserve(list.size());
  for (const auto& p : list) {
    try {
      resolved.push_back(access_->resolve(p.get<std::string>(), base));
      targets.push_back({resolved.back(), {}});
    } catch (const manifest::ScopeError& e) {
      targets.push_back({{}, e.what()});
    }
  }
  answer_later(workers_, resolved, main_, reply,
               [targets = std::move(targets), limit]() -> Outcome {
                 return read_many(targets, limit, max_bytes);
               });
}

}  // namespace vantile::shell
