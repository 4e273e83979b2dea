/*
 * Turns errno values and libcurl codes into Spanish sentences for the user. File and socket
 * failures go through one errno table, transfer failures through a switch that works the host name
 * into nearly every sentence. Codes without an entry still give a readable text that carries the
 * number, so no input is left without an answer. The functions keep no state and only build
 * strings.
 */
#include "messages.hpp"

#include <curl/curl.h>

#include <cerrno>
#include <utility>

namespace vantile::shell::messages {
namespace {

// One row of the errno table. Several codes may share a text, as EACCES and EPERM do, but a code
// needs only one row because the lookup stops at the first match.
struct ErrnoText {
  int code;
  const char* text;
};

// The errors a file, a folder or a local socket call can end with here.
constexpr ErrnoText kErrno[] = {
    {ENOENT, "no existe"},
    {EACCES, "no tienes permiso"},
    {EPERM, "no tienes permiso"},
    {EISDIR, "es una carpeta"},
    {ENOTDIR, "una parte de la ruta no es una carpeta"},
    {EEXIST, "ya existe"},
    {ENOTEMPTY, "la carpeta no está vacía"},
    {ENOSPC, "no queda espacio en el disco"},
    {EDQUOT, "no queda espacio en tu cuota de disco"},
    {EROFS, "el disco es de solo lectura"},
    {ENAMETOOLONG, "el nombre es demasiado largo"},
    {ELOOP, "hay demasiados enlaces simbólicos seguidos"},
    {EMFILE, "hay demasiados archivos abiertos"},
    {ENFILE, "hay demasiados archivos abiertos"},
    {EIO, "el disco falló al leer o escribir"},
    {EBUSY, "está en uso"},
    {ETXTBSY, "está en uso"},
    {EXDEV, "está en otro disco"},
    {EFBIG, "el archivo es demasiado grande"},
    {ENXIO, "no es un archivo normal"},
    {ENODEV, "no es un archivo normal"},
    {EINVAL, "la operación no es válida aquí"},
    {ENOMEM, "no hay memoria suficiente"},
    {EAGAIN, "no está disponible ahora mismo"},
    {EINTR, "se interrumpió"},
    {EBADF, "el archivo ya está cerrado"},
    {ECONNREFUSED, "la conexión fue rechazada"},
    {ECONNRESET, "la conexión se cortó"},
    {ECONNABORTED, "la conexión se cortó"},
    {EPIPE, "la conexión se cerró"},
    {ETIMEDOUT, "se agotó el tiempo de espera"},
    {EADDRINUSE, "la dirección ya está en uso"},
    {EADDRNOTAVAIL, "la dirección no está disponible"},
    {ENETUNREACH, "no hay red"},
    {ENOBUFS, "no hay memoria suficiente"},
    {EAFNOSUPPORT, "el sistema no admite esta conexión"},
    {EPROTO, "la conexión falló"},
    {ENOTSOCK, "no es una conexión"},
};

// Every CURLcode that an HTTPS transfer can end with; anything else takes the fallback.
std::string curl_text(int code, const std::string& host) {
  // The host arrives here already replaced by a generic name when it was empty, so the sentences
  // can join it without checking.
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return "No se encuentra " + host + ": revisa la conexión a internet";
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "No se encuentra el proxy para llegar a " + host;
    case CURLE_COULDNT_CONNECT:
      return host + " no acepta la conexión";
    case CURLE_OPERATION_TIMEDOUT:
      return host + " no responde";
    // These codes concern judging the server's certificate, including the files and lists used to
    // judge it; the next group covers failures in setting up TLS itself.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CRL_BADFILE:
      return "El certificado de " + host + " no es de confianza";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CLIENTCERT:
      return "No se pudo abrir una conexión segura con " + host;
    case CURLE_TOO_MANY_REDIRECTS:
      return host + " redirige demasiadas veces";
    // Shares its sentence with callers that enforce a size bound themselves, so both routes read
    // the same.
    case CURLE_FILESIZE_EXCEEDED:
      return too_large(host);
    // Here not a single byte came back, unlike CURLE_PARTIAL_FILE below, where the transfer ended
    // short of the announced length.
    case CURLE_GOT_NOTHING:
      return host + " cerró la conexión sin responder";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return "Se cortó la conexión con " + host;
    case CURLE_PARTIAL_FILE:
      return "La respuesta de " + host + " llegó incompleta";
    // Something did arrive, but it broke the HTTP framing or the content encoding, so these codes
    // share one text.
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_QUIC_CONNECT_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_UNRECOVERABLE_POLL:
      return host + " respondió algo que no se entiende";
    case CURLE_PROXY:
      return "El proxy no deja llegar a " + host;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return "La dirección de " + host + " no es válida";
    case CURLE_OUT_OF_MEMORY:
      return "No hay memoria suficiente para hablar con " + host;
    // libcurl reports this when one of the program's own callbacks asks it to stop. It is a
    // cancellation, not a fault of the server, so the host is left out.
    case CURLE_ABORTED_BY_CALLBACK:
      return "petición cancelada";
    // libcurl gives this when the receiving side does not take all the bytes it was handed, so the
    // text speaks of storing the response and not of the connection.
    case CURLE_WRITE_ERROR:
      return "No se pudo guardar la respuesta de " + host;
    default:
      return "No se pudo hablar con " + host + " (error " + std::to_string(code) + " de libcurl)";
  }
}

}  // namespace

// A linear search is enough for a short table used on failures. A code without a row, 0 included,
// gives its number: 9999 becomes "error 9999 del sistema".
std::string errno_text(int code) {
  for (const auto& e : kErrno) {
    if (e.code == code) return e.text;
  }
  return "error " + std::to_string(code) + " del sistema";
}

// Takes the code as an argument instead of reading errno, so the caller has to save errno before
// any cleanup call that could change it.
std::string file_failure(std::string_view action, std::string_view path, int code) {
  return "No se pudo " + std::string(action) + " " + std::string(path) + ": " + errno_text(code);
}

std::string network_failure(int code, std::string_view host) {
  // "el servidor" fits both at the start of a sentence and after "de" or "con", so the same
  // fallback serves every text.
  std::string name = host.empty() ? std::string("el servidor") : std::string(host);
  return curl_text(code, name);
}

std::string too_large(std::string_view host) {
  return "La respuesta de " + (host.empty() ? std::string("el servidor") : std::string(host)) +
         " es demasiado grande";
}

// Adds the number after the words because different codes can share a text: ENOBUFS and ENOMEM
// read alike without it.
std::string system_failure(int code) {
  return errno_text(code) + " (error " + std::to_string(code) + " del sistema)";
}

}  // namespace vantile::shell::messages
