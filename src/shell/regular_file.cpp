/*
 * Opens and reads regular files only, turning away folders, pipes, sockets, devices and symbolic
 * links with a Spanish reason. The path is looked at before opening and the descriptor again
 * afterwards, since the path may point to something else by then. Both readers go through that
 * opener and differ on size: one throws when the file is over its bound, the other keeps the part
 * that fits and reports the cut. Failures are thrown as runtime_error after the descriptor is
 * closed.
 */
#include "regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "messages.hpp"

namespace vantile::shell {
namespace {

[[noreturn]] void refuse(const std::string& failure, const std::string& path,
                         const std::string& reason) {
  throw std::runtime_error(failure + " " + path + ": " + reason);
}

[[noreturn]] void too_large(const std::string& text, const std::string& path) {
  std::string message = text;
  message += " ";
  message += path;
  throw std::runtime_error(message);
}

}  // namespace

std::string not_a_file_reason(mode_t mode) {
  if (S_ISDIR(mode)) return "es una carpeta";
  if (S_ISFIFO(mode)) return "es una tubería (FIFO)";
  if (S_ISSOCK(mode)) return "es un socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "es un dispositivo";
  if (S_ISLNK(mode)) return "es un enlace simbólico";
  return "no es un archivo normal";
}

std::string kind_refusal(const std::string& path) {
  struct stat st {};
  // A failed lstat gives no reason to refuse: the file may be about to be created, and otherwise
  // open() reports the error itself.
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return not_a_file_reason(st.st_mode);
}

int open_regular_file(const std::string& path, int flags, const std::string& failure) {
  // Looked at first, so a device is not even opened (opening some has effects of its own).
  if (std::string reason = kind_refusal(path); !reason.empty()) refuse(failure, path, reason);
  // Truncation is held back until the descriptor is known to be a regular file, so nothing is
  // emptied before the check.
  bool truncate = (flags & O_TRUNC) != 0;
  // O_NONBLOCK: a FIFO swapped in since the look opens at once instead of waiting for a peer.
  int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                  0644);
  if (fd < 0) {
    // Saved at once, since building the message may change errno. With O_NOFOLLOW, ELOOP is what a
    // link in the last position gives, hence its own text.
    int error = errno;
    refuse(failure, path,
           error == ELOOP ? not_a_file_reason(S_IFLNK) : messages::errno_text(error));
  }
  struct stat st {};
  // If fstat fails, st keeps its zeros, so a mode of 0 below means that errno holds the reason;
  // otherwise the mode does.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int error = errno;
    ::close(fd);
    refuse(failure, path,
           st.st_mode != 0 ? not_a_file_reason(st.st_mode) : messages::errno_text(error));
  }
  if (truncate && ::ftruncate(fd, 0) != 0) {
    int error = errno;
    ::close(fd);
    refuse(failure, path, messages::errno_text(error));
  }
  return fd;
}

std::vector<std::uint8_t> read_regular_file(const std::string& path, std::size_t max_bytes,
                                            const std::string& too_large_text) {
  const std::string failure = "No se pudo leer";
  int fd = open_regular_file(path, O_RDONLY, failure);
  struct stat st {};
  // Refuses an oversized file before reserving memory or reading any of it.
  if (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    ::close(fd);
    too_large(too_large_text, path);
  }
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[65536];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data came; it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      refuse(failure, path, messages::errno_text(error));
    }
    if (n == 0) break;
    // Checked again on the bytes really read, because the file can grow after fstat and some files
    // report size 0 yet have content.
    if (out.size() + static_cast<std::size_t>(n) > max_bytes) {
      ::close(fd);
      too_large(too_large_text, path);
    }
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  return out;
}

bool append_regular_prefix(const std::string& path, std::size_t limit,
                           std::vector<std::uint8_t>& out) {
  const std::string failure = "No se pudo leer";
  int fd = open_regular_file(path, O_RDONLY, failure);
  // The limit counts only this file's bytes; what the caller had in out before is kept.
  const std::size_t start = out.size();
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    // Grown geometrically: many files appended one after another are copied O(1) times each.
    std::size_t needed = start + std::min(static_cast<std::size_t>(st.st_size), limit);
    // With a capacity of 100 and 120 needed, 200 is reserved.
    if (needed > out.capacity()) out.reserve(std::max(needed, 2 * out.capacity()));
  }
  // One byte past the limit tells a cut file from one of exactly `limit` bytes.
  bool whole = true;
  std::uint8_t buffer[65536];
  while (true) {
    // With a limit of 10 and a file of 12 bytes, the first read takes 10, room falls to 0, and the
    // next read asks for one byte. Getting it proves the file was cut; that byte is not appended.
    std::size_t room = limit - (out.size() - start);
    ssize_t n = ::read(fd, buffer, room == 0 ? 1 : std::min(room, sizeof buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      // Drops the partly read file, so a caller that catches the error finds out as it was.
      out.resize(start);
      refuse(failure, path, messages::errno_text(error));
    }
    if (n == 0) break;
    if (room == 0) {
      whole = false;
      break;
    }
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  return whole;
}

}  // namespace vantile::shell
