// The Spanish texts of the failures that the system, libcurl and the file calls report. Every
// message the host answers is built from these tables, never from strerror or
// curl_easy_strerror, whose English would reach the user.
#pragma once

#include <string>
#include <string_view>

namespace vantile::shell::messages {

// What the errno value `code` means, in a few lower-case words: "no existe".
[[nodiscard]] std::string errno_text(int code);

// "No se pudo <action> <path>: <errno_text>", as "No se pudo leer /a/b.png: no existe".
[[nodiscard]] std::string file_failure(std::string_view action, std::string_view path, int code);

// A transfer to `host` that libcurl ended with the CURLcode `code`, as "<host> no responde".
[[nodiscard]] std::string network_failure(int code, std::string_view host);

// A response from `host` longer than the bound the caller set.
[[nodiscard]] std::string too_large(std::string_view host);

// A socket call's failure: "<errno_text> (error <code> del sistema)".
[[nodiscard]] std::string system_failure(int code);

}  // namespace vantile::shell::messages
