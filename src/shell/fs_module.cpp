#include "fs_module.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "args.hpp"
#include "messages.hpp"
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
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) os_failure("No se pudo leer " + path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int error = errno != 0 && !S_ISDIR(st.st_mode) ? errno : EISDIR;
    ::close(fd);
    os_failure("No se pudo leer " + path, error);
  }
  if (static_cast<std::size_t>(st.st_size) > kMaxReadBytes) {
    ::close(fd);
    throw std::runtime_error("archivo demasiado grande: " + path);
  }
  Bytes out;
  out.data.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[65536];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      os_failure("No se pudo leer " + path, error);
    }
    if (n == 0) break;
    if (out.data.size() + static_cast<std::size_t>(n) > kMaxReadBytes) {
      ::close(fd);
      throw std::runtime_error("archivo demasiado grande: " + path);
    }
    out.data.insert(out.data.end(), buffer, buffer + n);
  }
  ::close(fd);
  return out;
}

void write_whole(const std::string& path, const std::vector<std::uint8_t>& data, bool append) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) os_failure("No se pudo escribir " + path, errno);
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      os_failure("No se pudo escribir " + path, error);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) os_failure("No se pudo escribir " + path, errno);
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
  if (c != "read_file" && c != "write_file" && c != "exists" && c != "mkdir" && c != "read_dir" &&
      c != "remove" && c != "rename") {
    return false;
  }
  // Arguments and scope are checked now, so a refusal never waits behind other work.
  const Json& opts = options(a);
  if (c == "rename") {
    std::string old_path =
        access_->resolve(require_string(a, "oldPath"), optional_string(opts, "oldPathBaseDir"));
    std::string new_path =
        access_->resolve(require_string(a, "newPath"), optional_string(opts, "newPathBaseDir"));
    answer_later(worker_, main_, reply, [old_path, new_path]() -> Outcome {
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
    answer_later(worker_, main_, reply, [path]() -> Outcome { return read_whole(path); });
  } else if (c == "write_file") {
    if (!call.body) throw InvalidArguments("argumentos no válidos: falta el contenido del archivo");
    bool append = optional_bool(opts, "append");
    auto body = std::make_shared<std::vector<std::uint8_t>>(*call.body);
    answer_later(worker_, main_, reply, [path, body, append]() -> Outcome {
      write_whole(path, *body, append);
      return Json(nullptr);
    });
  } else if (c == "exists") {
    answer_later(worker_, main_, reply, [path]() -> Outcome {
      struct stat st {};
      return Json(::stat(path.c_str(), &st) == 0);
    });
  } else if (c == "mkdir") {
    answer_later(worker_, main_, reply, [path, recursive]() -> Outcome {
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
    answer_later(worker_, main_, reply, [path]() -> Outcome {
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
    answer_later(worker_, main_, reply, [path, recursive]() -> Outcome {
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

}  // namespace vantile::shell
