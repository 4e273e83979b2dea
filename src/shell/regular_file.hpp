// Opening files from outside without ever waiting on one that is not a file: a FIFO, a socket
// or a device named like an image or a project is refused before anything reads or writes it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantile::shell {

// Why a path that exists is not a file that may be read or written: "es una carpeta",
// "es una tubería (FIFO)", "es un socket", "es un dispositivo", "es un enlace simbólico".
// Every refusal of the file service about the kind of a path says one of these.
[[nodiscard]] std::string not_a_file_reason(mode_t mode);

// The reason `path` may not be opened as a file: empty when it is a regular file or does not
// exist; never follows a link at its last component.
[[nodiscard]] std::string kind_refusal(const std::string& path);

// Opens `path` (`flags` of open(2): O_RDONLY, or O_WRONLY with O_CREAT and maybe O_APPEND;
// O_TRUNC is applied only after the check) as a regular file, without following a link at its
// last component and without blocking on a FIFO or device. Throws std::runtime_error
// "<failure> <path>: <reason>" (as "No se pudo leer /a/b.png: es una tubería (FIFO)").
[[nodiscard]] int open_regular_file(const std::string& path, int flags, const std::string& failure);

// The bytes of the regular file `path`, refused without reading when it holds more than
// `max_bytes` (also when it grows while read). Throws std::runtime_error with
// "No se pudo leer <path>: <reason>" or "<too_large_text> <path>".
[[nodiscard]] std::vector<std::uint8_t> read_regular_file(const std::string& path,
                                                          std::size_t max_bytes,
                                                          const std::string& too_large_text);

// Appends at most `limit` bytes from the start of the regular file `path` to `out` and says
// whether that was the whole file. On failure `out` is left as it was; the failures are
// read_regular_file's.
[[nodiscard]] bool append_regular_prefix(const std::string& path, std::size_t limit,
                                         std::vector<std::uint8_t>& out);

}  // namespace vantile::shell
