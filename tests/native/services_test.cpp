// The file-system, store, dialog, opener and single-instance services through the bridge,
// with the real permission list; and the bounds every JSON from outside is read with.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include "authority.hpp"

#include <chrono>
#include <clocale>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "../../src/base/gobject_ptr.hpp"
#include "dialogs.hpp"
#include "fs_access.hpp"
#include "fs_module.hpp"
#include "json_bounds.hpp"
#include "memory_opener.hpp"
#include "path_workers.hpp"
#include "services.hpp"
#include "shared.hpp"
#include "single_instance.hpp"
#include "store_module.hpp"
#include "test_support.hpp"

using namespace vantile;
using namespace vantile::shell;
using vantile::support::ModuleHarness;
using vantile::support::TempDir;
namespace support = vantile::support;

namespace {

using vantile::support::authority;

// Exercises the services that the page reaches through the bridge, with requests passing the real
// permission list, and compares the answers down to their message text. A harness joins a bridge,
// a main thread whose queued work a test can run by hand, and a temporary folder; a module is
// added and then called by key with JSON arguments and, for file writes, a raw body. File paths
// are checked against an FsAccess, which grants and dialog picks widen. Path workers, URL parsing
// and the single-instance socket are driven directly, with threads playing the other program.
struct FsHarness : ModuleHarness {
  TempDir root;
  // Has to stay below `root`: members are built in the order of their declaration, and this
  // initialiser uses it.
  std::string data = root / "data";
  std::shared_ptr<FsAccess> access = std::make_shared<FsAccess>();
  // The base is built first, so `bridge` and `main` exist when the module is added. The scope is
  // configured before that, so the module does not meet a request without its patterns.
  FsHarness() : ModuleHarness(authority()) {
    access->configure(authority().fs_patterns(), data);
    bridge.add_module(std::make_shared<FsModule>(access, main));
  }
  // For paths relative to the data folder. The default `{}` is a JSON null and not an object,
  // hence the first line; baseDir is set afterwards and replaces one passed in.
  BridgeResponse local(const std::string& command, const std::string& path, Json options = {}) {
    if (options.is_null()) options = Json::object();
    options["baseDir"] = "AppLocalData";
    return call("plugin:fs|" + command, {{"path", path}, {"options", options}});
  }
};

TEST(FsService, WritesReadsListsRenamesAndRemovesInsideTheDataFolder) {
  FsHarness h;
  EXPECT_EQ(h.local("mkdir", "projects/p1", {{"recursive", true}}).status, 200);
  auto w =
      h.call("plugin:fs|write_file",
             {{"path", "projects/p1/doc.json.tmp"}, {"options", {{"baseDir", "AppLocalData"}}}},
             std::string("{\"a\":1}"));
  ASSERT_EQ(w.status, 200) << w.body;
  // This append also creates the file, which does not exist yet; the second one adds to it.
  auto append = h.call("plugin:fs|write_file",
                       {{"path", "projects/p1/history.ndjson"},
                        {"options", {{"baseDir", "AppLocalData"}, {"append", true}}}},
                       std::string("one\n"));
  ASSERT_EQ(append.status, 200);
  (void)h.call("plugin:fs|write_file",
               {{"path", "projects/p1/history.ndjson"},
                {"options", {{"baseDir", "AppLocalData"}, {"append", true}}}},
               std::string("two\n"));
  EXPECT_EQ(support::read_text(h.data + "/projects/p1/history.ndjson"), "one\ntwo\n");

  // Each path of a rename has a base folder of its own, so two relative paths need both options.
  auto renamed = h.call(
      "plugin:fs|rename",
      {{"oldPath", "projects/p1/doc.json.tmp"},
       {"newPath", "projects/p1/doc.json"},
       {"options", {{"oldPathBaseDir", "AppLocalData"}, {"newPathBaseDir", "AppLocalData"}}}});
  ASSERT_EQ(renamed.status, 200) << renamed.body;
  auto read = h.local("read_file", "projects/p1/doc.json");
  EXPECT_EQ(read.content_type, "application/octet-stream");
  EXPECT_EQ(read.body, "{\"a\":1}");

  Json listed = support::json_of(h.local("read_dir", "projects/p1"));
  // A folder listing has no fixed order, so the names are compared as a set.
  std::set<std::string> names;
  for (const auto& e : listed) {
    names.insert(e["name"].get<std::string>());
    EXPECT_TRUE(e["isFile"].get<bool>());
  }
  EXPECT_EQ(names, (std::set<std::string>{"doc.json", "history.ndjson"}));
  EXPECT_TRUE(support::json_of(h.local("exists", "projects/p1/doc.json")).get<bool>());
  EXPECT_FALSE(support::json_of(h.local("exists", "projects/p1/missing")).get<bool>());

  EXPECT_EQ(h.local("remove", "projects").status, 400);  // not empty, not recursive
  EXPECT_EQ(h.local("remove", "projects", {{"recursive", true}}).status, 200);
  EXPECT_FALSE(std::filesystem::exists(h.data + "/projects"));
  // A file-system failure is a 400 with a text, just like a path outside the scope, so the body is
  // what tells them apart.
  auto gone = h.local("read_file", "projects/p1/doc.json");
  EXPECT_EQ(gone.status, 400);
  EXPECT_NE(gone.body.find("No se pudo leer"), std::string::npos);
}

TEST(FsService, RefusesPathsOutsideTheScopeWhateverTheirText) {
  FsHarness h;
  std::filesystem::create_directories(h.root / "outside");
  support::write_text(h.root / "outside/secret", "s");
  // Three links lead out in different ways: to a folder, to a file and to a name that does not
  // exist yet. `inner-link` leads back inside, so refusing links in general would fail the test
  // too.
  std::filesystem::create_symlink(h.root / "outside", h.data + "/link");
  std::filesystem::create_symlink(h.root / "outside/secret", h.data + "/file-link");
  std::filesystem::create_symlink(h.root / "outside/not-yet", h.data + "/dangling");
  std::filesystem::create_directories(h.data + "/inner");
  std::filesystem::create_symlink(h.data + "/inner", h.data + "/inner-link");
  support::write_text(h.data + "/inner/ok", "ok");

  struct Case {
    std::string path;
    bool relative;
    bool allowed;
  };
  const Case cases[] = {
      {"link/secret", true, false},        // a folder link that leads out
      {"file-link", true, false},          // a file link that leads out
      {"link/new-file", true, false},      // not there yet, below a link that leads out
      {"dangling", true, false},           // a write would follow it out
      {"inner/../inner/ok", true, false},  // ".." is never inside, whatever it resolves to
      {"inner-link/ok", true, true},       // a link that stays inside
      {"inner/ok", true, true},
      {"", true, true},  // the data folder itself
      {"/etc/passwd", false, false},
      {"/ok", true, false},  // a relative path has no leading "/"
  };
  for (const auto& c : cases) {
    Json options = c.relative ? Json{{"baseDir", "AppLocalData"}} : Json::object();
    // `exists` goes through the scope check without changing anything on disk. A refused path
    // gives 400 and not `false`, and the message quotes the path as the caller wrote it, not the
    // place it resolves to.
    auto r = h.call("plugin:fs|exists", {{"path", c.path}, {"options", options}});
    if (c.allowed) {
      EXPECT_EQ(r.status, 200) << c.path << ": " << r.body;
    } else {
      EXPECT_EQ(r.status, 400) << c.path;
      EXPECT_EQ(r.body, "forbidden path: " + c.path) << c.path;
    }
  }
  // A write must be stopped at the link as well, and the check after it shows that no file was
  // made on the far side.
  auto write = h.call("plugin:fs|write_file",
                      {{"path", "link/new-file"}, {"options", {{"baseDir", "AppLocalData"}}}},
                      std::string("x"));
  EXPECT_EQ(write.status, 400);
  EXPECT_FALSE(std::filesystem::exists(h.root / "outside/new-file"));
  // An unknown base folder is reported as a bad argument, not as a forbidden path.
  auto other = h.call("plugin:fs|exists", {{"path", "x"}, {"options", {{"baseDir", "Home"}}}});
  EXPECT_EQ(other.body, "argumentos no válidos: baseDir desconocida: Home");
}

// Raw DEFLATE, as an archive's entry holds it.
std::string deflated(const std::string& text) {
  base::GObjectPtr<GZlibCompressor> deflater(
      g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_RAW, 6));
  // The conversion is done in one call, so the whole output has to fit. The spare 1024 bytes cover
  // short texts, whose deflated form can be longer than the text.
  std::string out(text.size() + 1024, '\0');
  gsize used = 0;
  gsize made = 0;
  GConverterResult result =
      g_converter_convert(G_CONVERTER(deflater.get()), text.data(), text.size(), out.data(),
                          out.size(), G_CONVERTER_INPUT_AT_END, &used, &made, nullptr);
  // FINISHED says that the end of the stream was written too; CONVERTED would mean that more is to
  // come.
  EXPECT_EQ(result, G_CONVERTER_FINISHED);
  out.resize(made);
  return out;
}

TEST(FsService, InflatesAnEntryIntoAFileOfExactlyItsSizeOrLeavesNone) {
  FsHarness h;
  ASSERT_EQ(h.local("mkdir", "projects/p1", {{"recursive", true}}).status, 200);
  std::string lines;
  for (int i = 0; i < 200'000; ++i) lines += "{\"seq\":" + std::to_string(i) + "}\n";  // ~3 MiB
  std::string packed = deflated(lines);
  const std::string target = h.data + "/projects/p1/history.opening.tmp";
  // The presence of `inflatedSize` among the options is what makes this an inflating write; the
  // body is then the packed data.
  auto write = [&](const std::string& body, Json options) {
    options["baseDir"] = "AppLocalData";
    return h.call("plugin:fs|write_file",
                  {{"path", "projects/p1/history.opening.tmp"}, {"options", options}}, body);
  };

  auto whole = write(packed, {{"inflatedSize", lines.size()}});
  ASSERT_EQ(whole.status, 200) << whole.body;
  // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes.
  EXPECT_TRUE(support::read_text(target) == lines);

  const std::string failure = "No se pudo escribir " + target + ": ";
  struct Case {
    const char* what;
    std::string body;
    std::uint64_t size;
    std::string message;
  };
  std::string damaged = packed;
  // Turns over every bit of one byte in the middle. This body stays out of the table below because
  // its message cannot be foretold: the stream may be found broken, or inflate to something else.
  damaged[damaged.size() / 2] = static_cast<char>(~damaged[damaged.size() / 2]);
  // The declared size has to hold exactly. Here the content has 2,888,890 bytes: 200,000 lines
  // with 9 fixed characters each, plus 1,088,890 digits. Declaring 2,888,889 is refused as "more
  // than" that, without the true size; declaring 2,888,891 is refused with both numbers, since the
  // end of the data was reached.
  const std::vector<Case> refused = {
      {"declared short", packed, lines.size() - 1,
       failure + "se descomprimen en más de " + std::to_string(lines.size() - 1) + " bytes"},
      {"declared long", packed, lines.size() + 1,
       failure + "se descomprimen en " + std::to_string(lines.size()) + " bytes y no en " +
           std::to_string(lines.size() + 1)},
      {"cut short", packed.substr(0, packed.size() / 2), lines.size(),
       failure + "los datos comprimidos están dañados o incompletos"},
      {"bytes after the end", packed + "tail", lines.size(),
       failure + "hay datos tras el final de los comprimidos"},
      {"no DEFLATE", std::string(4096, '\xff'), lines.size(),
       failure + "los datos comprimidos están dañados o incompletos"},
  };
  for (const auto& c : refused) {
    // An older file at the target has to go as well: after a refusal nothing may remain there that
    // could be taken for the inflated content.
    support::write_text(target, "left over");
    auto r = write(c.body, {{"inflatedSize", c.size}});
    EXPECT_EQ(r.status, 400) << c.what;
    EXPECT_EQ(r.body, c.message) << c.what;
    EXPECT_FALSE(std::filesystem::exists(target)) << c.what;
  }
  // A damaged stream may still inflate to something; whatever it gives must be refused.
  auto flipped = write(damaged, {{"inflatedSize", lines.size()}});
  EXPECT_EQ(flipped.status, 400) << flipped.body;
  EXPECT_FALSE(std::filesystem::exists(target));

  // Arguments that cannot be meant are refused before any work.
  EXPECT_EQ(write(packed, {{"inflatedSize", lines.size()}, {"append", true}}).body,
            "argumentos no válidos: «inflatedSize» no admite «append»");
  // 2 to the 40th is far beyond the 2147483648 bytes (2 to the 31st) named in the message. The
  // packed data are the good ones, so it is the declared number that gets refused.
  EXPECT_EQ(write(packed, {{"inflatedSize", std::uint64_t{1} << 40}}).body,
            "argumentos no válidos: «inflatedSize» pasa de 2147483648 bytes");
  EXPECT_EQ(write(packed, {{"inflatedSize", -1}}).status, 400);
}

// What a deflated read answers: the length, then raw DEFLATE data that inflate to the file.
TEST(FsService, ReadsAFileDeflatedBehindItsLength) {
  FsHarness h;
  std::string lines;
  for (int i = 0; i < 200'000; ++i) lines += "{\"seq\":" + std::to_string(i) + "}\n";  // ~3 MiB
  // A large file, an empty one and a single byte: the empty one still has to give a length of 0
  // and a complete stream.
  const struct {
    const char* name;
    std::string content;
  } files[] = {{"history.ndjson", lines}, {"empty", ""}, {"one", "x"}};
  for (const auto& f : files) {
    support::write_text(h.data + "/" + f.name, f.content);
    auto r = h.local("read_file", f.name, {{"deflate", true}});
    ASSERT_EQ(r.status, 200) << f.name << ": " << r.body;
    ASSERT_GE(r.body.size(), 8u) << f.name;
    std::uint64_t size = 0;
    // The length takes 8 bytes, the most significant first: 0 0 0 0 0 0 1 2 is 1 * 256 + 2 = 258.
    // The cast keeps bytes above 0x7f from being widened as negative numbers.
    for (int i = 0; i < 8; i++) size = size << 8 | static_cast<unsigned char>(r.body[i]);
    EXPECT_EQ(size, f.content.size()) << f.name;
    base::GObjectPtr<GZlibDecompressor> inflater(
        g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_RAW));
    // One byte more than expected gives the empty file a usable buffer and lets a stream that
    // yields too much show itself.
    std::string out(f.content.size() + 1, '\0');
    gsize used = 0;
    gsize made = 0;
    EXPECT_EQ(g_converter_convert(G_CONVERTER(inflater.get()), r.body.data() + 8, r.body.size() - 8,
                                  out.data(), out.size(), G_CONVERTER_INPUT_AT_END, &used, &made,
                                  nullptr),
              G_CONVERTER_FINISHED)
        << f.name;
    // The stream has to end where the answer ends, with nothing behind it.
    EXPECT_EQ(used, r.body.size() - 8) << f.name;
    EXPECT_TRUE(out.substr(0, made) == f.content) << f.name;
  }
  // Rules out a stream that merely wraps the bytes: such repetitive lines must shrink to less than
  // a quarter.
  EXPECT_LT(h.local("read_file", "history.ndjson", {{"deflate", true}}).body.size(),
            lines.size() / 4);
  // The same refusals as a plain read.
  auto missing = h.local("read_file", "nothing", {{"deflate", true}});
  EXPECT_EQ(missing.status, 400);
  // Held against the plain read's own text, so the two ways of reading cannot drift apart.
  EXPECT_EQ(missing.body, h.local("read_file", "nothing").body);
  EXPECT_EQ(h.local("read_file", "one", {{"deflate", "yes"}}).status, 400);
}

TEST(FsService, GrantsReachOneFileOrOneTreeAndNoFurther) {
  FsHarness h;
  std::filesystem::create_directories(h.root / "docs/sub");
  support::write_text(h.root / "docs/a.vantile", "A");
  support::write_text(h.root / "docs/b.vantile", "B");
  // Absolute paths without a base folder: outside the data folder, just a grant can let these
  // through.
  auto read = [&](const std::string& p) { return h.call("plugin:fs|read_file", {{"path", p}}); };
  EXPECT_EQ(read(h.root / "docs/a.vantile").status, 400);
  h.access->grant_file(h.root / "docs/a.vantile");
  EXPECT_EQ(read(h.root / "docs/a.vantile").body, "A");
  // `b` lies beside the granted file, so this shows that a file grant does not open its folder.
  EXPECT_EQ(read(h.root / "docs/b.vantile").status, 400);
  // A grant names a path not there yet (a save target), and only that one.
  h.access->grant_file(h.root / "docs/new.png");
  auto w = h.call("plugin:fs|write_file", {{"path", h.root / "docs/new.png"}}, std::string("png"));
  EXPECT_EQ(w.status, 200) << w.body;
  // Grants add up, and the next call already sees them: `b`, refused a moment ago, can now be
  // read.
  h.access->grant_directory(h.root / "docs", true);
  EXPECT_EQ(read(h.root / "docs/b.vantile").body, "B");
  // A grant has to be absolute and free of "..". It throws instead of tidying the path up, so what
  // is opened is what the caller named.
  EXPECT_THROW(h.access->grant_file("relative/path"), manifest::ScopeError);
  EXPECT_THROW(h.access->grant_file(h.root / "docs/../x"), manifest::ScopeError);
}

// A FIFO, a socket or a device where a file is expected: each is refused with its kind at
// once, and the service goes on answering (a FIFO used to hold its only worker for good).
TEST(FsService, WhatIsNotARegularFileIsRefusedWithoutWaitingOnIt) {
  FsHarness h;
  const std::string fifo = h.data + "/tuberia.png";
  // Opening a FIFO normally blocks until its other end is opened. Nobody opens it here, so a
  // service that opened it that way would not answer.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socket = h.data + "/enchufe.json";
  support::UnixListener listener(socket);
  std::filesystem::create_directories(h.data + "/carpeta.png");
  // The devices lie outside the data folder; without this grant the answer would be about the
  // scope and not about the kind of file.
  h.access->grant_directory("/dev", false);
  struct Case {
    std::string command;
    std::string path;
    std::string failure;
  };
  const Case cases[] = {
      {"read_file", fifo, "No se pudo leer " + fifo + ": es una tubería (FIFO)"},
      {"write_file", fifo, "No se pudo escribir " + fifo + ": es una tubería (FIFO)"},
      {"read_file", socket, "No se pudo leer " + socket + ": es un socket"},
      {"write_file", socket, "No se pudo escribir " + socket + ": es un socket"},
      {"read_file", "/dev/zero", "No se pudo leer /dev/zero: es un dispositivo"},
      {"write_file", "/dev/null", "No se pudo escribir /dev/null: es un dispositivo"},
      {"read_file", h.data + "/carpeta.png",
       "No se pudo leer " + h.data + "/carpeta.png: es una carpeta"},
  };
  for (const auto& c : cases) {
    // The write gets a body, since leaving it out has an error of its own that would hide the one
    // looked for.
    auto r = c.command == "write_file"
                 ? h.call("plugin:fs|write_file", {{"path", c.path}}, std::string("x"))
                 : h.call("plugin:fs|read_file", {{"path", c.path}});
    EXPECT_EQ(r.status, 400) << c.command << " " << c.path;
    EXPECT_EQ(r.body, c.failure);
  }
  // An ordinary read after all the refusals shows that none of them left the service stuck.
  support::write_text(h.data + "/ok.png", "png");
  EXPECT_EQ(h.local("read_file", "ok.png").body, "png");
}

// What one path of a read_files answer gave: its bytes, or the entry as sent.
struct Piece {
  Json entry;
  std::string bytes;
};

// The answer's layout: the files' bytes, then the JSON list, then its length in 4 bytes.
std::vector<Piece> pieces_of(const BridgeResponse& r) {
  EXPECT_EQ(r.content_type, "application/octet-stream");
  const std::string& b = r.body;
  // The body of a failed call is a message. Throwing it shows the reason, where going on would
  // read its last 4 bytes as a length.
  if (r.status != 200 || b.size() < 4) throw std::runtime_error("failed: " + b);
  // The last 4 bytes hold n, most significant byte first, and the list ends right before them.
  // With 3 bytes of files and a list of 30, the body has 37 bytes and the list starts at 37 - 4 -
  // 30 = 3.
  std::size_t n = 0;
  for (std::size_t i = b.size() - 4; i < b.size(); ++i)
    n = n << 8 | static_cast<unsigned char>(b[i]);
  Json list = Json::parse(b.substr(b.size() - 4 - n, n));
  std::vector<Piece> out;
  std::size_t at = 0;
  for (const auto& e : list) {
    // An entry for a missing or refused file has no length and added no bytes, so the offset stays
    // where it is for the next one.
    std::size_t length = e.contains("length") ? e["length"].get<std::size_t>() : 0;
    out.push_back({e, b.substr(at, length)});
    at += length;
  }
  // The lengths together must use up exactly what lies before the list.
  EXPECT_EQ(at, b.size() - 4 - n) << "bytes left over";
  return out;
}

// Unlike `local`, this adds no base folder: for relative paths the caller has to put baseDir into
// `options`.
BridgeResponse read_files(FsHarness& h, const Json& paths, Json options = Json::object()) {
  return h.call("plugin:fs|read_files", {{"paths", paths}, {"options", options}});
}

// Every path meets the scope and the file checks of read_file and fails alone: the answer
// holds, for each, what read_file would have given for it.
TEST(FsService, ReadFilesAnswersEachPathAsReadFileWouldAndInItsOrder) {
  FsHarness h;
  std::filesystem::create_directories(h.data + "/projects/a");
  std::filesystem::create_directories(h.root / "outside");
  support::write_text(h.data + "/projects/a/manifest.json", "{\"projectId\":\"a\"}");
  support::write_text(h.data + "/projects/a/document.json", "{\"name\":\"Disco\"}");
  support::write_text(h.data + "/projects/a/empty", "");
  support::write_text(h.root / "outside/secret", "s");
  std::filesystem::create_symlink(h.root / "outside/secret", h.data + "/projects/a/leak.json");
  std::filesystem::create_symlink(h.data + "/projects/a/document.json", h.data + "/inner-link");
  ASSERT_EQ(::mkfifo((h.data + "/projects/a/pipe.json").c_str(), 0600), 0);
  // Good and failing paths alternate, so failures have readable files after them. The manifest is
  // named twice: a repeated path is answered again in full.
  const std::vector<std::string> paths = {"projects/a/manifest.json",
                                          "projects/a/missing.json",
                                          "projects/a/leak.json",
                                          "projects/a/document.json",
                                          "projects/../projects/a/document.json",
                                          "/etc/passwd",
                                          "projects/a/pipe.json",
                                          "projects/a",
                                          "projects/nope/manifest.json",
                                          "inner-link",
                                          "projects/a/empty",
                                          "projects/a/manifest.json"};
  auto got = pieces_of(read_files(h, paths, {{"baseDir", "AppLocalData"}}));
  ASSERT_EQ(got.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // A read_file of the same path is the yardstick. Its success becomes a length and `whole`, its
    // "no existe" becomes `missing`, and another failure is passed on with its text.
    auto alone = h.local("read_file", paths[i]);
    const Json& e = got[i].entry;
    if (alone.status == 200) {
      EXPECT_EQ(e, (Json{{"length", alone.body.size()}, {"whole", true}})) << paths[i];
      EXPECT_EQ(got[i].bytes, alone.body) << paths[i];
    } else if (alone.body.find(": no existe") != std::string::npos) {
      EXPECT_EQ(e, (Json{{"missing", true}})) << paths[i];
    } else {
      EXPECT_EQ(e, (Json{{"error", alone.body}})) << paths[i];
    }
  }
  // The cases above cover each kind of outcome.
  EXPECT_EQ(got[1].entry, (Json{{"missing", true}}));
  EXPECT_EQ(got[2].entry, (Json{{"error", "forbidden path: projects/a/leak.json"}}));
  EXPECT_EQ(got[4].entry,
            (Json{{"error", "forbidden path: projects/../projects/a/document.json"}}));
  EXPECT_EQ(got[6].entry["error"],
            "No se pudo leer " + h.data + "/projects/a/pipe.json: es una tubería (FIFO)");
  // A missing folder above the file counts as missing too, not as an error.
  EXPECT_EQ(got[8].entry, (Json{{"missing", true}}));
  EXPECT_EQ(got[9].bytes, "{\"name\":\"Disco\"}");
  // Granted absolute paths are read too, and nothing else outside the data folder.
  h.access->grant_file(h.root / "outside/secret");
  auto absolute = pieces_of(read_files(h, Json::array({h.root / "outside/secret", "/etc/hosts"})));
  EXPECT_EQ(absolute[0].bytes, "s");
  EXPECT_EQ(absolute[1].entry, (Json{{"error", "forbidden path: /etc/hosts"}}));
  // An empty list is a valid request: the body is then an empty JSON list and its length.
  EXPECT_TRUE(pieces_of(read_files(h, Json::array())).empty());
}

TEST(FsService, ReadFilesIsBoundedInPathsAndInBytesAnswered) {
  FsHarness h;
  // The bounds come from the shared data and are pinned to literals just below, so a change there
  // is noticed here.
  static const std::size_t kPaths = manifest::shared_data()["bounds"]["readFilesPaths"];
  static const std::size_t kBytes = manifest::shared_data()["bounds"]["readFilesBytes"];
  ASSERT_EQ(kPaths, 256u);
  ASSERT_EQ(kBytes, std::size_t{64} << 20);
  support::write_text(h.data + "/ten", "0123456789");
  support::write_text(h.data + "/three", "abc");
  const Json local = {{"baseDir", "AppLocalData"}};

  // A prefix: at most maxBytes of each file, and whether that was all of it.
  Json cut = local;
  // maxBytes counts for each file and not for the answer. Ten bytes cut at 3 give "012" and
  // `whole` false, while a file of exactly 3 bytes is whole.
  cut["maxBytes"] = 3;
  auto prefix = pieces_of(read_files(h, Json::array({"ten", "three", "ten"}), cut));
  EXPECT_EQ(prefix[0].entry, (Json{{"length", 3}, {"whole", false}}));
  EXPECT_EQ(prefix[0].bytes, "012");
  EXPECT_EQ(prefix[1].entry, (Json{{"length", 3}, {"whole", true}}));
  EXPECT_EQ(prefix[2].bytes, "012");

  // The whole answer stays within its bound: the file that reaches it is cut there, the
  // ones after it give nothing.
  for (const char* big : {"/big1", "/big2"}) {
    std::filesystem::path p = h.data + big;
    // resize_file stretches the empty file to 40 MiB without its bytes being written out here.
    support::write_text(p, "");
    std::filesystem::resize_file(p, 40u << 20);
  }
  // The bound is 64 MiB: big1 takes 40, big2 gets the remaining 24, and nothing is left for
  // `three`, which still has its entry, with length 0 and `whole` false.
  auto budget = pieces_of(read_files(h, Json::array({"big1", "big2", "three"}), local));
  EXPECT_EQ(budget[0].entry, (Json{{"length", 40u << 20}, {"whole", true}}));
  EXPECT_EQ(budget[1].entry, (Json{{"length", kBytes - (40u << 20)}, {"whole", false}}));
  EXPECT_EQ(budget[2].entry, (Json{{"length", 0}, {"whole", false}}));

  // As many paths as the bound, each one checked; one more refuses the call.
  Json many = Json::array();
  // Even places can be read and odd ones are refused, so 254 gives "abc" and 255 an error. The
  // refused paths count towards the bound too: with them there are 256, and one more is too many.
  for (std::size_t i = 0; i < kPaths; ++i) many.push_back(i % 2 == 0 ? "three" : "../three");
  auto all = pieces_of(read_files(h, many, local));
  ASSERT_EQ(all.size(), kPaths);
  EXPECT_EQ(all[254].bytes, "abc");
  EXPECT_EQ(all[255].entry, (Json{{"error", "forbidden path: ../three"}}));
  many.push_back("three");

  // A bad argument fails the whole call with 400, unlike a bad path, which just gets an error in
  // its own entry. The first case uses `many`, now 257 paths long.
  const std::pair<Json, std::string> refused[] = {
      {{{"paths", many}, {"options", local}},
       "argumentos no válidos: «paths» tiene más de 256 rutas"},
      {{{"options", local}}, "argumentos no válidos: falta «paths»"},
      {{{"paths", "three"}, {"options", local}},
       "argumentos no válidos: «paths» debe ser una lista"},
      {{{"paths", Json::array({"three", 3})}, {"options", local}},
       "argumentos no válidos: «paths» debe ser una lista de textos"},
      {{{"paths", Json::array({"three"})},
        {"options", {{"baseDir", "AppLocalData"}, {"maxBytes", -1}}}},
       "argumentos no válidos: «maxBytes» debe ser un número natural"},
      {{{"paths", Json::array({"three"})},
        {"options", {{"baseDir", "AppLocalData"}, {"maxBytes", 1.5}}}},
       "argumentos no válidos: «maxBytes» debe ser un número natural"},
      {{{"paths", Json::array({"three"})}, {"options", {{"baseDir", "Home"}}}},
       "argumentos no válidos: baseDir desconocida: Home"},
  };
  for (const auto& [args, message] : refused) {
    auto r = h.call("plugin:fs|read_files", args);
    // Cut short because the arguments of the first case hold 257 paths.
    EXPECT_EQ(r.status, 400) << args.dump().substr(0, 80);
    EXPECT_EQ(r.body, message);
  }
}

// Calls on the same path (or a folder above it) keep their order; others run beside a call
// that hangs, and the end of the program does not wait for it past the grace.
TEST(PathWorkers, AHangingCallHoldsUpOnlyTheCallsOnItsOwnPaths) {
  std::promise<void> release;
  // The hanging call keeps its own copy of this future, as it goes on waiting after `workers` is
  // gone. The strings, the lock and `record` are declared outside the inner block for the same
  // reason.
  std::shared_future<void> released = release.get_future().share();
  std::mutex m;
  std::vector<std::string> done;
  auto record = [&](const std::string& what) {
    std::lock_guard lock(m);
    done.push_back(what);
  };
  std::promise<void> other_done;
  {
    // The destructor at the end of this block is part of the test: it has to return although the
    // first call still hangs.
    PathWorkers workers(4, 300);
    workers.run({"/a/lento.png"}, [&, released] {
      released.wait();
      record("lento");
    });
    workers.run({"/a/lento.png"}, [&] { record("después"); });  // the same path: after it
    workers.run({"/a"}, [&] { record("carpeta"); });            // a folder above it: after it
    // A call may name several paths. Neither of these overlaps "/a", so it need not wait for the
    // calls before it.
    workers.run({"/b/x", "/c/y"}, [&] {
      record("otro");
      other_done.set_value();
    });
    EXPECT_EQ(other_done.get_future().wait_for(std::chrono::seconds(10)),
              std::future_status::ready);
    // Declared after `workers`, this lock is released before their destructor runs. Held any
    // longer, it could block a worker in `record` while the destructor waits for it.
    std::lock_guard lock(m);
    EXPECT_EQ(done, std::vector<std::string>{"otro"});
  }  // the grace runs out while "lento" still hangs: nothing waits for it
  {
    std::lock_guard lock(m);
    EXPECT_EQ(done, std::vector<std::string>{"otro"});
  }
  // Frees the hanging call after its owner has gone. The two calls queued behind it have to run as
  // well, so work that was accepted is not dropped.
  release.set_value();
  // Nothing signals the last call, so this looks again every 10 ms, for about 2 s at most.
  for (int i = 0; i < 200; ++i) {
    {
      std::lock_guard lock(m);
      if (done.size() == 4) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::lock_guard lock(m);
  // The order is the point: "otro" overtook the hanging call, while the two that overlap it ran
  // after it, in the order they were given.
  EXPECT_EQ(done, (std::vector<std::string>{"otro", "lento", "después", "carpeta"}));
}

TEST(PathWorkers, PathsOverlapWhenOneIsTheOtherOrLiesBelowIt) {
  EXPECT_TRUE(paths_overlap("/a/b", "/a/b"));
  EXPECT_TRUE(paths_overlap("/a", "/a/b/c"));
  // The root already ends in a slash, so appending one before comparing would look for "//" and
  // miss this.
  EXPECT_TRUE(paths_overlap("/", "/a"));
  // As text "/a/b" begins "/a/bc", but as paths they are neighbours: the comparison has to go by
  // whole names.
  EXPECT_FALSE(paths_overlap("/a/b", "/a/bc"));
  EXPECT_FALSE(paths_overlap("/a/b", "/a/c"));
}

TEST(FsService, ArgumentsOfTheWrongShapeAreRefusedWithTheirName) {
  FsHarness h;
  const std::pair<Json, std::string> cases[] = {
      {Json::object(), "argumentos no válidos: falta «path»"},
      {{{"path", 3}}, "argumentos no válidos: «path» debe ser un texto"},
      {{{"path", "a"}, {"options", 1}}, "argumentos no válidos: «options» debe ser un objeto"},
      {{{"path", "a"}, {"options", {{"baseDir", "AppLocalData"}, {"recursive", "yes"}}}},
       "argumentos no válidos: «recursive» debe ser verdadero o falso"},
  };
  for (const auto& [args, message] : cases) {
    auto r = h.call("plugin:fs|mkdir", args);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.body, message) << args.dump();
  }
  // The content travels as the raw body and not among the arguments, so its absence has a message
  // of its own.
  auto no_body =
      h.call("plugin:fs|write_file", {{"path", "x"}, {"options", {{"baseDir", "AppLocalData"}}}});
  EXPECT_EQ(no_body.body, "argumentos no válidos: falta el contenido del archivo");
}

TEST(JsonBounds, DeepInputIsRefusedBeforeAnythingRecursiveRuns) {
  // Depth is the number of brackets open at once: three pass a limit of 3, four do not.
  EXPECT_TRUE(json_depth_within("[[[]]]", 3));
  EXPECT_FALSE(json_depth_within("[[[[]]]]", 3));
  EXPECT_TRUE(json_depth_within(R"(["[[[[[[", {"a": "{{{{"}])", 3));  // brackets in strings
  // The escaped quote does not end the string, so the brackets behind it are still text and the
  // depth stays at 1.
  EXPECT_TRUE(json_depth_within(R"(["\"[[[["])", 1));

  // The payload that used to end the process: 160,000 nested arrays sent as an event.
  ModuleHarness h(authority());
  EventHub hub;
  h.bridge.add_module(std::make_shared<EventModule>(hub));
  // Put together as text: building it as a Json value would nest just as deep inside the test.
  std::string deep =
      "{\"event\":\"x\",\"payload\":" + std::string(160000, '[') + std::string(160000, ']') + "}";
  BridgeRequest r;
  r.method = "POST";
  // The key stands percent-encoded in the address: %3A is ":" and %7C is "|", which gives
  // plugin:event|emit.
  r.uri = "ipc://localhost/plugin%3Aevent%7Cemit";
  r.content_type = "application/json";
  r.body = deep;
  r.page_uri = "vantile://localhost/index.html";
  r.window_label = "main";
  auto answer = h.send(r);
  EXPECT_EQ(answer.status, 400);
  EXPECT_EQ(answer.body, "argumentos no válidos: anidado a más de 256 niveles");
  // The same depth in the raw-body arguments header.
  r.content_type = "application/octet-stream";
  r.body = "bytes";
  // With a raw body the arguments arrive in this header, a second way in for JSON, so the limit
  // has to hold here as well; 1000 levels are far past 256.
  r.args_header = std::string(1000, '[') + std::string(1000, ']');
  EXPECT_EQ(h.send(r).status, 400);
}

struct StoreHarness : ModuleHarness {
  TempDir dir;
  // While this is above zero, a rename fails with EXDEV and counts it down, so 1 makes just the
  // next save fail.
  int renames_to_fail = 0;
  std::shared_ptr<StoreModule> store;
  StoreHarness() : ModuleHarness(authority()) { reset(); }
  // Makes a new module over the same folder, which is how a test plays a second run of the
  // program.
  void reset() {
    store.reset();
    // The rename is passed in so that a test can make it fail; otherwise the real one runs. The
    // lambda keeps `this`, so the harness has to stay in place while the module can still save.
    store = std::make_shared<StoreModule>(dir.path(), main, [this](const char* a, const char* b) {
      if (renames_to_fail > 0) {
        --renames_to_fail;
        errno = EXDEV;
        return -1;
      }
      return ::rename(a, b);
    });
    bridge.add_module(store);
  }
  // Gives the number by which later calls name the store, their `rid`.
  std::uint64_t load(const std::string& name, bool auto_save) {
    return support::json_of(
               call("plugin:store|load", {{"path", name}, {"options", {{"autoSave", auto_save}}}}))
        .get<std::uint64_t>();
  }
  Json op(const std::string& command, const Json& args) {
    return support::json_of(call("plugin:store|" + command, args));
  }
};

TEST(StoreService, KeepsValuesSavesThroughATemporaryFileAndReloads) {
  StoreHarness h;
  auto id = h.load("ajustes.json", false);
  EXPECT_EQ(h.load("ajustes.json", false), id);  // the same file, the same store
  // The answer is a pair of value and presence: [null, false] for an absent key, which sets it
  // apart from a key that holds null.
  EXPECT_EQ(h.op("get", {{"rid", id}, {"key", "recorridoVisto"}}), Json::array({nullptr, false}));
  h.op("set", {{"rid", id}, {"key", "recorridoVisto"}, {"value", true}});
  h.op("set", {{"rid", id}, {"key", "lista"}, {"value", {1, 2}}});
  EXPECT_EQ(h.op("get", {{"rid", id}, {"key", "recorridoVisto"}}), Json::array({true, true}));
  EXPECT_EQ(h.op("length", {{"rid", id}}), 2);
  // The keys come back sorted and not in the order they were set, as "recorridoVisto" went in
  // first.
  EXPECT_EQ(h.op("keys", {{"rid", id}}), Json::array({"lista", "recorridoVisto"}));
  // The answer says whether the key was there, so deleting it again gives false without being an
  // error.
  EXPECT_TRUE(h.op("delete", {{"rid", id}, {"key", "lista"}}).get<bool>());
  EXPECT_FALSE(h.op("delete", {{"rid", id}, {"key", "lista"}}).get<bool>());
  EXPECT_FALSE(std::filesystem::exists(h.dir / "ajustes.json"));  // no autoSave: not yet
  h.op("save", {{"rid", id}});
  EXPECT_EQ(Json::parse(support::read_text(h.dir / "ajustes.json")),
            Json({{"recorridoVisto", true}}));
  EXPECT_FALSE(std::filesystem::exists(h.dir / "ajustes.json.tmp"));

  // A second program run reads what the first saved.
  h.reset();
  auto again = h.load("ajustes.json", false);
  EXPECT_EQ(h.op("get", {{"rid", again}, {"key", "recorridoVisto"}}), Json::array({true, true}));
}

TEST(StoreService, AutoSaveWritesWithinOneHundredMilliseconds) {
  StoreHarness h;
  auto id = h.load("recents.json", true);
  h.op("set", {{"rid", id}, {"key", "a"}, {"value", 1}});
  h.op("set", {{"rid", id}, {"key", "b"}, {"value", 2}});
  // The test loop runs timers at once, so each change has its own; none waits over 100 ms.
  auto delays = h.main->delays();
  ASSERT_FALSE(delays.empty());
  for (unsigned d : delays) EXPECT_LE(d, 100u);
  // Looks for the key set last, because a save made after the first change alone would already
  // have created the file.
  auto saved = [&] {
    return std::filesystem::exists(h.dir / "recents.json") &&
           support::read_text(h.dir / "recents.json").find("\"b\"") != std::string::npos;
  };
  // Runs the queued main-thread work until the second change is on disk; the 50 turns keep a save
  // that never comes from hanging the test.
  for (int i = 0; i < 50 && !saved(); ++i) h.main->wait_and_run(20);
  EXPECT_EQ(Json::parse(support::read_text(h.dir / "recents.json")), Json({{"a", 1}, {"b", 2}}));
}

TEST(StoreService, AFailingRenameLeavesTheOldFileWholeAndNoTemporaryFile) {
  StoreHarness h;
  support::write_text(h.dir / "drive.json", R"({"carpeta":"vieja"})");
  auto id = h.load("drive.json", false);
  h.op("set", {{"rid", id}, {"key", "carpeta"}, {"value", "nueva"}});
  // The rename is the step that puts the new content in place, so failing there has to leave the
  // old file as it was.
  h.renames_to_fail = 1;
  auto failed = h.call("plugin:store|save", {{"rid", id}});
  EXPECT_EQ(failed.status, 400);
  EXPECT_NE(failed.body.find("No se pudo guardar"), std::string::npos) << failed.body;
  EXPECT_EQ(support::read_text(h.dir / "drive.json"), R"({"carpeta":"vieja"})");
  EXPECT_FALSE(std::filesystem::exists(h.dir / "drive.json.tmp"));
  // The changed value is still in memory after the failure, so saving again works without setting
  // it anew.
  EXPECT_EQ(h.call("plugin:store|save", {{"rid", id}}).status, 200);
  EXPECT_EQ(Json::parse(support::read_text(h.dir / "drive.json"))["carpeta"], "nueva");
}

// Only a regular file within the bound is read: a link to /dev/zero, a FIFO, a folder or an
// oversized file at a store's name is refused at once, without reading it.
TEST(StoreService, ReadsOnlyARegularFileWithinItsBound) {
  StoreHarness h;
  std::filesystem::create_symlink("/dev/zero", h.dir / "cero.json");
  ASSERT_EQ(::mkfifo((h.dir / "tuberia.json").c_str(), 0600), 0);
  std::filesystem::create_directories(h.dir / "carpeta.json");
  support::write_text(h.dir / "real.json", R"({"a":1})");
  // This link points to a good store file in the same folder and is refused all the same: being a
  // link is enough. `real.json` itself loads at the end.
  std::filesystem::create_symlink(h.dir / "real.json", h.dir / "enlace.json");
  // Sparse: the bound is checked on the size, before a byte is read.
  { std::ofstream big(h.dir / "grande.json"); }
  std::filesystem::resize_file(h.dir / "grande.json", (std::size_t{16} << 20) + 1);
  const std::pair<std::string, std::string> cases[] = {
      {"cero.json", "No se pudo leer " + (h.dir / "cero.json") + ": es un enlace simbólico"},
      {"enlace.json", "No se pudo leer " + (h.dir / "enlace.json") + ": es un enlace simbólico"},
      {"tuberia.json", "No se pudo leer " + (h.dir / "tuberia.json") + ": es una tubería (FIFO)"},
      {"carpeta.json", "No se pudo leer " + (h.dir / "carpeta.json") + ": es una carpeta"},
      {"grande.json", "almacén demasiado grande: " + (h.dir / "grande.json")},
  };
  for (const auto& [name, failure] : cases) {
    auto r = h.call("plugin:store|load", {{"path", name}, {"options", Json::object()}});
    EXPECT_EQ(r.status, 400) << name;
    EXPECT_EQ(r.body, failure);
  }
  auto ok = h.load("real.json", false);
  EXPECT_EQ(h.op("get", {{"rid", ok}, {"key", "a"}}), Json::array({1, true}));
}

// "<file>.tmp" is made afresh: a link there (planted, or dangling) is removed, never written
// through, and a leftover file is replaced; the store file ends up a regular file.
TEST(StoreService, TheTemporaryFileIsCreatedAfreshNeverThroughALink) {
  StoreHarness h;
  // A folder of its own, so that writing through a planted link would reach a file outside the
  // store's folder.
  support::TempDir elsewhere;
  const std::string victim = elsewhere / "ajeno.txt";
  support::write_text(victim, "de otro");
  struct Case {
    std::string name;
    std::string planted_target;  // a link to this at "<name>.tmp"; empty: a leftover file
  };
  const Case cases[] = {
      {"ajustes.json", victim},
      {"recents.json", elsewhere / "no-existe.txt"},
      {"drive.json", ""},
  };
  for (const auto& c : cases) {
    const std::string tmp = h.dir / (c.name + ".tmp");
    if (c.planted_target.empty()) {
      support::write_text(tmp, "a medias");
    } else {
      std::filesystem::create_symlink(c.planted_target, tmp);
    }
    auto id = h.load(c.name, false);
    h.op("set", {{"rid", id}, {"key", "k"}, {"value", c.name}});
    EXPECT_EQ(h.call("plugin:store|save", {{"rid", id}}).status, 200) << c.name;
    EXPECT_FALSE(std::filesystem::is_symlink(h.dir / c.name)) << c.name;
    EXPECT_EQ(Json::parse(support::read_text(h.dir / c.name)), Json({{"k", c.name}}));
    // symlink_status looks at the link itself. Plain `exists` would follow a dangling link and
    // report it as absent.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tmp))) << c.name;
  }
  EXPECT_EQ(support::read_text(victim), "de otro");
  // This name would have appeared if the save had written through the dangling link.
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "no-existe.txt"));
}

TEST(StoreService, RefusesFilesThatAreNotObjectsAndNamesThatAreNotBare) {
  StoreHarness h;
  support::write_text(h.dir / "list.json", "[1,2]");
  support::write_text(h.dir / "deep.json", std::string(5000, '[') + std::string(5000, ']'));
  // Both files are valid JSON, but arrays, and a store has to be an object at the top. The second
  // nests 5000 levels deep and has to end in the same refusal.
  for (const char* name : {"list.json", "deep.json"}) {
    auto r = h.call("plugin:store|load", {{"path", name}, {"options", Json::object()}});
    EXPECT_EQ(r.status, 400) << name;
    EXPECT_NE(r.body.find("no es un objeto JSON"), std::string::npos) << r.body;
  }
  // A store's name must be a bare file name. With a separator or ".." it could lead out of the
  // store folder, and an empty one would name no file.
  for (const char* name : {"../x.json", "a/b.json", "", ".."}) {
    auto r = h.call("plugin:store|load", {{"path", name}, {"options", Json::object()}});
    EXPECT_EQ(r.body, std::string("nombre de almacén no válido: ") + name);
  }
  EXPECT_EQ(h.call("plugin:store|get", {{"rid", 99}, {"key", "a"}}).body,
            "almacén desconocido: 99");
}

struct DialogHarness : ModuleHarness {
  TempDir root;
  std::shared_ptr<FsAccess> access = std::make_shared<FsAccess>();
  std::shared_ptr<QueuedDialogs> dialogs = std::make_shared<QueuedDialogs>();
  DialogHarness() : ModuleHarness(authority()) {
    access->configure(authority().fs_patterns(), root / "data");
    bridge.add_module(std::make_shared<FsModule>(access, main));
  }
};

TEST(DialogService, ThePickedPathIsGrantedBeforeTheAnswer) {
  // Built through the services so the dialog and fs modules share one scope.
  TempDir root;
  support::write_text(root / "picked.vantile", "P");
  std::filesystem::create_directories(root / "folder");
  support::write_text(root / "folder/inside.png", "I");
  auto dialogs = std::make_shared<QueuedDialogs>();
  // Queued in the order the dialogs are opened below: a file for the first, a cancel for the save,
  // a folder for the last.
  dialogs->push(root / "picked.vantile");
  dialogs->push(std::nullopt);
  dialogs->push(root / "folder");

  ModuleHarness h(authority());
  auto access = std::make_shared<FsAccess>();
  access->configure(authority().fs_patterns(), root / "data");
  h.bridge.add_module(std::make_shared<FsModule>(access, h.main));
  // What matters here is the main thread and the `access` it provides, the same object that the fs
  // module checks. `context` throws, so an unexpected use of it would show up.
  class Handle final : public AppHandle {
   public:
    Handle(std::shared_ptr<ManualMainThread> main, std::shared_ptr<FsAccess> access)
        : main_(std::move(main)) {
      provide(std::move(access));
    }
    const manifest::Context& context() const override { throw std::logic_error("unused"); }
    void exit(int) override {}
    void emit(std::string_view, const Json&) override {}
    bool focus_window(std::string_view) override { return true; }
    std::shared_ptr<MainThread> main_thread() override { return main_; }
    void call_page(std::uint64_t, const Json&) override {}

   private:
    std::shared_ptr<ManualMainThread> main_;
  } app(h.main, access);
  DialogService service(dialogs, root / "data");
  // Setup comes before the first call: `app` is the service's way to the shared scope, which its
  // constructor was not given.
  service.setup(app);
  h.bridge.add_module(service.module());

  auto read = [&](const std::string& p) { return h.call("plugin:fs|read_file", {{"path", p}}); };
  // Refused before the pick, so the later success can be put down to the grant.
  EXPECT_EQ(read(root / "picked.vantile").status, 400);
  Json filters = Json::array({{{"name", "Proyecto"}, {"extensions", {"vantile"}}}});
  auto picked =
      h.call("plugin:dialog|open",
             {{"options", {{"filters", filters}, {"directory", false}, {"multiple", false}}}});
  EXPECT_EQ(support::json_of(picked), root / "picked.vantile");
  // The page may read the file as soon as it has the answer, so the grant has to be in place by
  // then.
  EXPECT_EQ(read(root / "picked.vantile").body, "P");
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].filters[0].extensions, std::vector<std::string>{"vantile"});

  // A cancelled dialog is a success with null, not an error.
  EXPECT_TRUE(support::json_of(
                  h.call("plugin:dialog|save", {{"options", {{"defaultPath", "Portada.vantile"}}}}))
                  .is_null());
  auto folder = h.call("plugin:dialog|open", {{"options", {{"directory", true}}}});
  EXPECT_EQ(support::json_of(folder), root / "folder");
  // Picking a folder opens the files in it, though the dialog named just the folder.
  EXPECT_EQ(read(root / "folder/inside.png").body, "I");
  EXPECT_EQ(h.call("plugin:dialog|open", {{"options", {{"multiple", true}}}}).body,
            "argumentos no válidos: solo se puede elegir un archivo");
}

TEST(DialogService, AnswersFileTakesOneLinePerDialog) {
  TempDir dir;
  // An empty line stands for a cancelled dialog, and so does the end of the file: four dialogs
  // over these three lines give a path, nothing, a path, nothing.
  support::write_text(dir / "answers", "/a/one\n\n/a/two\n");
  QueuedDialogs dialogs(dir / "answers");
  std::vector<std::optional<std::string>> got;
  for (int i = 0; i < 4; ++i) dialogs.show({}, [&](auto p) { got.push_back(p); });
  EXPECT_EQ(got, (std::vector<std::optional<std::string>>{"/a/one", std::nullopt, "/a/two",
                                                          std::nullopt}));
}

TEST(OpenerService, OpensOnlyTheScopesSchemesAndHandsOnTheNormalisedUrl) {
  ModuleHarness h(authority());
  auto opener = std::make_shared<MemoryUrlOpener>();
  h.bridge.add_module(std::make_shared<OpenerModule>(opener, authority().opener_scope()));
  // What is handed on is the parsed URL and not the text received: scheme and host in lower case,
  // the default port 443 dropped, path and query unchanged.
  const std::pair<std::string, std::string> allowed[] = {
      {"HTTPS://Accounts.Google.COM:443/o/oauth2?x=1", "https://accounts.google.com/o/oauth2?x=1"},
      {"mailto:hola@vantile.app?subject=Hola", "mailto:hola@vantile.app?subject=Hola"},
      {"tel:+34600000000", "tel:+34600000000"},
  };
  for (const auto& [url, normalised] : allowed) {
    auto r = h.call("plugin:opener|open_url", {{"url", url}});
    EXPECT_EQ(r.status, 200) << url << r.body;
    ASSERT_FALSE(opener->opened().empty());
    EXPECT_EQ(opener->opened().back(), normalised);
  }
  // Refused for different reasons: a scheme outside the scope, an empty user part before the host,
  // an attachment parameter in a mailto whatever its case, and an invalid IPv6 address. The
  // message quotes the URL as it came.
  for (const char* url :
       {"file:///etc/passwd", "javascript:alert(1)", "http://@evil.example/",
        "mailto:a@b?attach=/etc/passwd", "mailto:a@b?subject=x&ATTACHMENT=%2Fhome",
        "https://[zz::1]/", "ftp://x/"}) {
    auto r = h.call("plugin:opener|open_url", {{"url", url}});
    EXPECT_EQ(r.body, std::string("Not allowed to open url ") + url);
  }
  // Still the three from the first loop: no refused URL reached the opener.
  EXPECT_EQ(opener->opened().size(), 3u);
}

TEST(UrlParsing, IsTheSameUnderAnyLocale) {
  // GTK sets the locale from the environment; the reading of a URL must not follow it.
  const char* locales[] = {"tr_TR.UTF-8", "tr_TR.ISO-8859-9", "tr_TR", "C.UTF-8"};
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because later setlocale calls may overwrite the text that the pointer leads
  // to.
  std::string saved = previous != nullptr ? previous : "C";
  // Scope 1 is the one that plugin:http|fetch carries.
  auto scope = manifest::Authority::url_scope_of({&authority().list().command_scopes.at(1)});
  auto allows = [&scope](const char* url) {
    try {
      (void)scope.check_http(url);
      return true;
    } catch (const manifest::ScopeError&) {
      return false;
    }
  };
  for (const char* loc : locales) {
    // A locale that the machine lacks is skipped, so how many are really tried depends on where
    // the test runs.
    if (std::setlocale(LC_ALL, loc) == nullptr) continue;
    EXPECT_TRUE(allows("HTTPS://ITUNES.APPLE.COM/search")) << loc;
    // The opposite case: in ISO-8859-9 this byte is a capital dotted I, whose Turkish lower case
    // is a plain i, so lower-casing by the locale would make it the allowed host.
    EXPECT_FALSE(allows("https://\xDDtunes.apple.com/")) << loc;
    EXPECT_FALSE(allows("https://itunes.apple.com\xDD/")) << loc;
  }
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_FALSE(allows("https://@itunes.apple.com/"));
  // "::" may stand once in an IPv6 address, since two would leave open how many zeros each one
  // replaces.
  EXPECT_FALSE(manifest::parse_url("https://[1::2::3]/"));
  EXPECT_TRUE(manifest::parse_url("https://[::1]:8443/"));
}

TEST(FsService, FailuresNameThePathAndReadInSpanish) {
  FsHarness h;
  const std::string d = h.data;
  ASSERT_EQ(h.local("mkdir", "hecha").status, 200);
  auto write_into_nothing = h.call(
      "plugin:fs|write_file",
      {{"path", "falta/a.json"}, {"options", {{"baseDir", "AppLocalData"}}}}, std::string("{}"));
  struct Case {
    const char* name;
    BridgeResponse got;
    std::string message;
  };
  // The calls pass relative paths, yet the messages name the absolute ones; a failed rename names
  // the old path. The answers are gathered while the table is built, when "hecha" already exists
  // and "falta" does not.
  const Case cases[] = {
      {"read", h.local("read_file", "falta.png"), "No se pudo leer " + d + "/falta.png: no existe"},
      {"read a folder", h.local("read_file", "hecha"),
       "No se pudo leer " + d + "/hecha: es una carpeta"},
      {"write", write_into_nothing, "No se pudo escribir " + d + "/falta/a.json: no existe"},
      {"mkdir", h.local("mkdir", "hecha"), "No se pudo crear " + d + "/hecha: ya existe"},
      {"read_dir", h.local("read_dir", "falta"),
       "No se pudo leer la carpeta " + d + "/falta: no existe"},
      {"remove", h.local("remove", "falta"), "No se pudo borrar " + d + "/falta: no existe"},
      {"rename",
       h.call(
           "plugin:fs|rename",
           {{"oldPath", "falta"},
            {"newPath", "otra"},
            {"options", {{"oldPathBaseDir", "AppLocalData"}, {"newPathBaseDir", "AppLocalData"}}}}),
       "No se pudo renombrar " + d + "/falta: no existe"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.body, c.message) << c.name;
    EXPECT_EQ(support::english_in(c.got.body), "") << c.name;
  }
}

TEST(SingleInstance, ALaterLaunchHandsItsArgumentsOverWithRelativePathsResolved) {
  TempDir dir;
  auto main = std::make_shared<ManualMainThread>();
  std::vector<LaunchRequest> got;
  std::string socket = dir / "instance.sock";
  // Without a socket the answer is an immediate false, which tells a launch that it is the first.
  EXPECT_FALSE(hand_to_running_instance(socket, {{"vantile"}, "/"}));  // nobody listens yet
  {
    InstanceListener listener(socket, main, [&](LaunchRequest r) { got.push_back(std::move(r)); });
    struct stat st {};
    ASSERT_EQ(::stat(socket.c_str(), &st), 0);
    // The mask takes the permission bits of the group and of others, which all have to be off.
    EXPECT_EQ(st.st_mode & 0077, 0u);  // this user's only
    // Handing over blocks until the first instance's main thread has run the callback. This test
    // plays that thread, so the later launch needs another one.
    auto handed = std::async(std::launch::async, [&] {
      return hand_to_running_instance(
          socket,
          {{"/usr/bin/vantile", "Portada.vantile", "--flag", "/abs/b.vantile"}, "/home/ana"});
    });
    // The later launch is answered only once the main thread has run the callback.
    EXPECT_EQ(handed.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    main->wait_and_run(2000);
    ASSERT_TRUE(handed.get());
    ASSERT_EQ(got.size(), 1u);
    // Relative names are resolved against the sender's folder, as the receiver runs in another:
    // "Portada.vantile" becomes "/home/ana/Portada.vantile". The option and the absolute paths
    // stay as they are.
    EXPECT_EQ(got[0].args,
              (std::vector<std::string>{"/usr/bin/vantile", "/home/ana/Portada.vantile", "--flag",
                                        "/abs/b.vantile"}));
    EXPECT_EQ(got[0].cwd, "/home/ana");
  }
  // Once the first instance is gone, its socket no longer answers.
  EXPECT_FALSE(hand_to_running_instance(socket, {{"vantile"}, "/"}));

  // An instance that goes before its main thread has taken the request leaves the later launch
  // unanswered, so that it does not end as if it had handed over.
  std::future<bool> dropped;
  {
    InstanceListener listener(socket, main, [&](LaunchRequest r) { got.push_back(std::move(r)); });
    // The future is declared outside the block: destroyed inside it, it would wait there for the
    // launch while the listener was still alive.
    dropped = std::async(std::launch::async, [&] {
      return hand_to_running_instance(socket, {{"vantile"}, "/"});
    });
    // Waits, for about 2 s at most, until the request is queued, and leaves it there: the listener
    // has to go while the request is still pending.
    for (int i = 0; i < 100 && main->pending() == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(main->pending(), 1u);
  }
  EXPECT_FALSE(dropped.get());
  // Still the one from the first part: the callback of the dropped request did not run.
  EXPECT_EQ(got.size(), 1u);
}

// A connection to `socket` from this user that may send `prefix` and then nothing; -1 when none.
int idle_connection(const std::string& socket, const std::string& prefix = {}) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The count includes the closing zero, and the path has to fit the fixed array in sun_path.
  std::memcpy(addr.sun_path, socket.c_str(), socket.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  if (!prefix.empty()) (void)::send(fd, prefix.data(), prefix.size(), MSG_NOSIGNAL);
  return fd;
}

// True once the other end has closed `fd` (reads give its end rather than waiting).
bool closed_by_peer(int fd, int within_ms) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, within_ms) <= 0) return false;
  char c = 0;
  // recv gives 0 for an orderly end. A byte still waiting or an error counts as not closed.
  return ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

TEST(SingleInstance, IdleAndSlowConnectionsNeitherHoldUpALaterLaunchNorTakeTheSocket) {
  TempDir dir;
  auto main = std::make_shared<ManualMainThread>();
  std::vector<LaunchRequest> got;
  std::string socket = dir / "instance.sock";
  InstanceListener listener(socket, main, [&](LaunchRequest r) { got.push_back(std::move(r)); });
  // Nine that send nothing, one that stops inside the length, one that announces a body it
  // never sends, and one that drips a byte at a time.
  std::vector<int> idle;
  idle.reserve(11);
  for (int i = 0; i < 9; ++i) idle.push_back(idle_connection(socket));
  // A message begins with its length in 4 bytes, the most significant first. Two bytes stop inside
  // it; the next line announces 0x40 = 64 bytes and sends one. The explicit counts are needed
  // because a string made from the bare literal would end at its first zero.
  idle.push_back(idle_connection(socket, std::string("\0\0", 2)));
  idle.push_back(idle_connection(socket, std::string("\0\0\0\x40{", 5)));
  int drip = idle_connection(socket, std::string("\0", 1));
  for (int fd : idle) ASSERT_GE(fd, 0);
  ASSERT_GE(drip, 0);

  auto start = std::chrono::steady_clock::now();
  auto handed = std::async(std::launch::async, [&] {
    return offer_to_running_instance(socket, {{"vantile", "/p/b.vantile"}, "/"});
  });
  // Runs the handed-over request as the main thread. A result of 0 would mean that none arrived
  // within 3 s, held up by the idle connections.
  ASSERT_GT(main->wait_and_run(3000), 0u);
  EXPECT_EQ(handed.get(), Handover::handed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].args.back(), "/p/b.vantile");

  // Each is closed once its message is late, however slowly it goes on sending.
  bool drip_closed = false;
  // Sends another byte about every 100 ms, for 40 rounds at most. If each byte renewed the time
  // allowed for a message, this connection would still be open at the end.
  for (int i = 0; i < 40 && !drip_closed; ++i) {
    (void)::send(drip, "\0", 1, MSG_NOSIGNAL);
    drip_closed = closed_by_peer(drip, 100);
  }
  EXPECT_TRUE(drip_closed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
  for (int fd : idle) {
    EXPECT_TRUE(closed_by_peer(fd, 3000));
    ::close(fd);
  }
  ::close(drip);

  // While this instance lives, nobody else can become the instance nor replace its socket.
  EXPECT_THROW(InstanceListener(socket, main, [](const LaunchRequest&) {}), InstanceRunning);
  // The first listener has to go on answering after the failed attempt to take its place.
  auto again = std::async(std::launch::async, [&] {
    return hand_to_running_instance(socket, {{"vantile"}, "/"});
  });
  main->wait_and_run(3000);
  EXPECT_TRUE(again.get());
  EXPECT_EQ(got.size(), 2u);
}

// Only what the single-instance service uses of an application: its main thread.
class MainOnlyApp final : public AppHandle {
 public:
  std::shared_ptr<ManualMainThread> main = std::make_shared<ManualMainThread>();
  const manifest::Context& context() const override { throw std::logic_error("unused"); }
  void exit(int) override {}
  void emit(std::string_view, const Json&) override {}
  bool focus_window(std::string_view) override { return true; }
  std::shared_ptr<MainThread> main_thread() override { return main; }
  void call_page(std::uint64_t, const Json&) override {}
};

TEST(SingleInstance, ALaterLaunchReplacesOnlyASocketThatNoInstanceHolds) {
  TempDir dir;
  std::string socket = dir / "instance.sock";
  // Something that is no instance sits on the socket: it takes connections and drops them.
  int squatter = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, socket.c_str(), socket.size() + 1);
  ASSERT_EQ(::bind(squatter, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(squatter, 8), 0);
  std::thread dropper([squatter] {
    // Ends when accept fails, which the shutdown of the listening socket further down brings
    // about; closing the descriptor alone need not wake a blocked accept.
    for (int fd; (fd = ::accept(squatter, nullptr, nullptr)) >= 0;) ::close(fd);
  });
  std::vector<int> exits;
  std::vector<LaunchRequest> got;
  MainOnlyApp app;
  // The exit function is passed in, so a decision to end the program is recorded here instead of
  // ending the test.
  SingleInstanceService first([&](AppHandle&, const LaunchRequest& r) { got.push_back(r); },
                              {"vantile"}, socket, [&](int code) { exits.push_back(code); });
  // The squatter takes the connection but gives no answer, so setup must not mistake it for a
  // running instance.
  first.setup(app);
  ::shutdown(squatter, SHUT_RDWR);
  // Joined before the descriptor is closed, so that the thread cannot call accept on a number that
  // something else has been given.
  dropper.join();
  ::close(squatter);
  EXPECT_TRUE(exits.empty());  // it became the instance, in the squatter's place

  // A later launch hands over to it and ends with 0; its socket stays the first one's.
  MainOnlyApp later_app;
  // Setup waits for the first instance to take the request, and this thread has to play that
  // instance's main thread meanwhile.
  std::future<void> later = std::async(std::launch::async, [&] {
    SingleInstanceService later_service([](AppHandle&, const LaunchRequest&) {},
                                        {"vantile", "/p/c.vantile"}, socket,
                                        [&](int code) { exits.push_back(code); });
    later_service.setup(later_app);
  });
  app.main->wait_and_run(5000);
  // Ends the other thread's work before `exits` is read, as its exit function writes there.
  later.get();
  EXPECT_EQ(exits, std::vector<int>{0});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].args.back(), "/p/c.vantile");
}

TEST(SingleInstance, ASocketLeftByAGoneInstanceIsTakenOver) {
  TempDir dir;
  auto main = std::make_shared<ManualMainThread>();
  std::string socket = dir / "instance.sock";
  // What a crash leaves: the socket file, bound once, that nobody listens on.
  {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socket.c_str(), socket.size() + 1);
    // bind creates the socket file and close leaves it behind. As nothing listens on it, a
    // connection is refused.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
  }
  // A refused connection counts as nobody there, which is what lets the listener below take over
  // the path.
  EXPECT_EQ(offer_to_running_instance(socket, {{"vantile"}, "/"}), Handover::nobody);
  int calls = 0;
  InstanceListener listener(socket, main, [&](const LaunchRequest&) { ++calls; });
  auto handed = std::async(std::launch::async, [&] {
    return hand_to_running_instance(socket, {{"vantile"}, "/"});
  });
  main->wait_and_run(3000);
  EXPECT_TRUE(handed.get());
  EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

TEST(ProcessService, RestartStartsTheProgramAgainAndOnlyAnswersWhenThatFailed) {
  ModuleHarness h(authority());
  int restarts = 0;
  // The restarter passed in just counts and returns, so the test sees the path on which the answer
  // is a failure; a real restart would not come back to give one.
  ProcessService service([&] { ++restarts; });
  class NoApp final : public AppHandle {
   public:
    const manifest::Context& context() const override { throw std::logic_error("unused"); }
    void exit(int) override {}
    void emit(std::string_view, const Json&) override {}
    bool focus_window(std::string_view) override { return true; }
    std::shared_ptr<MainThread> main_thread() override { return nullptr; }
    void call_page(std::uint64_t, const Json&) override {}
  } app;
  service.setup(app);
  h.bridge.add_module(service.module());
  // A restarter that returns means the new program did not start.
  EXPECT_EQ(h.call("plugin:process|restart", Json::object()).body,
            "no se pudo reiniciar el programa");
  EXPECT_EQ(restarts, 1);
  // Refused by the permission list, so the request does not get as far as the service and the
  // count stays at 1.
  EXPECT_EQ(h.call("plugin:process|exit", Json::object()).body,
            "Command plugin:process|exit not allowed by ACL");
  EXPECT_EQ(restarts, 1);
}

}  // namespace
