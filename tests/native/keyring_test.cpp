// The secret commands on a real keyring (run inside keyring_session.sh), checked with
// secret-tool, and their failure when no keyring can be reached.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "../../src/secrets/keyring.hpp"

using namespace vantile::secrets;

namespace {

// A status of -1 means that the command could not be started or was ended by a signal.
struct Tool {
  int status = -1;
  std::string out;
};

// Inside single quotes the shell treats everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Captures standard output only; a command that needs its error output too must add 2>&1, as items
// does.
Tool run(const std::string& command) {
  Tool t;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return t;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) t.out.append(buf, n);
  // Called only after the output has been read to its end, so the command cannot be left blocked
  // on a full pipe. Its raw result needs the wait macros to yield the exit code.
  int raw = ::pclose(p);
  t.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return t;
}

// What secret-tool finds under the program's service and `key`: exactly the stored bytes.
std::optional<std::string> lookup(const std::string& key) {
  Tool t = run("secret-tool lookup service com.vantile.app account " + quoted(key));
  // The exit status tells a missing entry from one that holds an empty text, since both print
  // nothing.
  if (t.status != 0) return std::nullopt;
  return t.out;
}

std::size_t items(const std::string& key) {
  Tool t = run("secret-tool search --all service com.vantile.app account " + quoted(key) + " 2>&1");
  std::size_t n = 0;
  // secret-tool heads each item it finds with its object path in brackets. This loop counts the
  // heads that follow a newline, and the return adds the one at the very start of the output, so
  // two items give 1 + 1.
  for (std::size_t at = t.out.find("\n[/"); at != std::string::npos;
       at = t.out.find("\n[/", at + 1)) {
    ++n;
  }
  return n + (t.out.rfind("[/", 0) == 0 ? 1 : 0);
}

// Turns the three outcomes into text that one comparison can check. An empty stored value reads
// "value: " and a missing entry "null", so they stay distinct.
std::string got(SecretStore& store, const std::string& key) {
  auto r = secret_get(store, key);
  if (auto* f = std::get_if<Failure>(&r)) return "failure: " + f->message;
  const auto& v = std::get<std::optional<std::string>>(r);
  return v ? "value: " + *v : "null";
}

std::string failure_of(const std::optional<Failure>& f) {
  return f ? f->message : "ok";
}

TEST(Keyring, StoresExactlyTheValueGivenAndDeletesItWhole) {
  KeyringSecretStore store;
  const std::string key = "google-refresh-token";
  EXPECT_EQ(got(store, key), "null");
  // Deleting an entry that does not exist counts as success.
  EXPECT_EQ(failure_of(secret_delete(store, key)), "ok");

  // Accents, characters outside the basic plane, an empty text, and outer spaces with a final
  // newline must come back byte for byte. Each value is set over the one before.
  for (const std::string value : {"1//0gAbC-dEf_ghí", "ñandú 😀 𝄞", "", "  espacios\n"}) {
    EXPECT_EQ(failure_of(secret_set(store, key, value)), "ok");
    EXPECT_EQ(got(store, key), "value: " + value);
    EXPECT_EQ(lookup(key), value);
    EXPECT_EQ(items(key), 1U) << "a second set replaces the entry";
  }
  EXPECT_EQ(failure_of(secret_delete(store, key)), "ok");
  EXPECT_EQ(lookup(key), std::nullopt);
  EXPECT_EQ(items(key), 0U);
  EXPECT_EQ(got(store, key), "null");
}

TEST(Keyring, LimitsAreCheckedBeforeTheStoreIsCalled) {
  KeyringSecretStore store;
  // The limit is counted in UTF-16: 1280 letters of 2 bytes make exactly 2560, and so do 640 emoji
  // of 4 bytes. One more letter gives 2562 and is refused.
  const std::string full(1280, 'a');
  const std::string astral_full = [] {
    std::string s;
    for (int i = 0; i < 640; ++i) s += "😀";
    return s;
  }();
  EXPECT_EQ(failure_of(secret_set(store, "limite", full)), "ok");
  EXPECT_EQ(failure_of(secret_set(store, "limite", astral_full)), "ok");
  const std::string value_message =
      "No se pudo acceder a «limite» en el llavero: el valor ocupa más de 2560 bytes en UTF-16";
  EXPECT_EQ(failure_of(secret_set(store, "limite", full + "b")), value_message);
  EXPECT_EQ(failure_of(secret_set(store, "limite", astral_full + "b")), value_message);
  EXPECT_EQ(lookup("limite"), astral_full) << "the entry stored before stays";

  // The key's limit is inclusive too, at 513 bytes. A key of 514 is refused by get, set and delete
  // alike, with the same message.
  const std::string key513(513, 'k');
  const std::string key514(514, 'k');
  EXPECT_EQ(failure_of(secret_set(store, key513, "v")), "ok");
  EXPECT_EQ(got(store, key513), "value: v");
  EXPECT_EQ(failure_of(secret_delete(store, key513)), "ok");
  const std::string key_message =
      "No se pudo acceder a «" + key514 + "» en el llavero: la clave ocupa más de 513 bytes";
  EXPECT_EQ(got(store, key514), "failure: " + key_message);
  EXPECT_EQ(failure_of(secret_set(store, key514, "v")), key_message);
  EXPECT_EQ(failure_of(secret_delete(store, key514)), key_message);
  EXPECT_EQ(lookup(key514), std::nullopt);
}

TEST(Keyring, AKeyWithANulNeverReachesTheEntryBeforeIt) {
  KeyringSecretStore store;
  const std::string key = "google-refresh-token";
  // A C function reading this key would stop at the null and see plain google-refresh-token. The
  // one-character string is needed because a literal would lose the null when converted.
  const std::string tricked = key + std::string(1, '\0') + "x";
  ASSERT_EQ(failure_of(secret_set(store, key, "el-bueno")), "ok");
  const std::string message =
      "No se pudo acceder a «" + tricked + "» en el llavero: la clave contiene un carácter nulo";
  EXPECT_EQ(got(store, tricked), "failure: " + message);
  EXPECT_EQ(failure_of(secret_set(store, tricked, "el-malo")), message);
  EXPECT_EQ(failure_of(secret_delete(store, tricked)), message);
  // Neither the refused set nor the refused delete may have touched the entry with the shorter
  // name.
  EXPECT_EQ(lookup(key), "el-bueno");
  EXPECT_EQ(items(key), 1U);
  EXPECT_EQ(failure_of(secret_delete(store, key)), "ok");
}

TEST(Keyring, AnEntryThatIsNotTextFailsToRead) {
  KeyringSecretStore store;
  // The shell's printf writes the bytes 0xFF and 0xFE, which never occur in UTF-8. secret-tool
  // stores them, so the entry does not pass through secret_set.
  ASSERT_EQ(run("printf '\\377\\376' | secret-tool store --label otro service com.vantile.app "
                "account ajeno")
                .status,
            0);
  EXPECT_EQ(got(store, "ajeno"),
            "failure: No se pudo acceder a «ajeno» en el llavero: lo guardado no es texto");
}

// Run with no session bus at all: the commands fail and nothing is written anywhere.
TEST(NoKeyring, EveryCommandFailsAndNothingIsWritten) {
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  KeyringSecretStore store;
  const std::string prefix =
      "No se pudo acceder a «google-refresh-token» en el llavero: no hay ningún llavero "
      "disponible en el escritorio";
  // The second round shows that a first failure leaves nothing behind that changes the next
  // answer. Only the start of each message is compared, so a detail may follow it.
  for (int i = 0; i < 2; ++i) {
    std::string set = failure_of(secret_set(store, "google-refresh-token", "secreto"));
    EXPECT_EQ(set.rfind(prefix, 0), 0U) << set;
    std::string read = got(store, "google-refresh-token");
    EXPECT_EQ(read.rfind("failure: " + prefix, 0), 0U) << read;
    std::string removed = failure_of(secret_delete(store, "google-refresh-token"));
    EXPECT_EQ(removed.rfind(prefix, 0), 0U) << removed;
  }
  // Every regular file anywhere under HOME counts, so the run needs a HOME that holds none
  // beforehand. Directories are allowed.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
    files += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(files, 0U) << "a secret store must never fall back to a file";
}

}  // namespace
