// Benchmark: serving the largest embedded file (the Skia module) from its stored form,
// against reading the same bytes from the built file on disk.
//
//   bench_serve <dist folder>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets.hpp"
#include "config.hpp"

using namespace vantile::manifest;
using Clock = std::chrono::steady_clock;

namespace {

template <class F>
double median_ms(F&& f, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    f();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: bench_serve <carpeta dist>\n");
    return 2;
  }
  const EmbeddedTable& table = embedded_table();
  const EmbeddedFile* largest = nullptr;
  for (const auto& f : table.files) {
    if (largest == nullptr || f.stored.size() > largest->stored.size()) largest = &f;
  }
  if (largest == nullptr) return 1;
  AssetProvider assets(table);
  std::string uri = std::string(kAppOrigin) + std::string(largest->path);
  std::size_t size = 0;
  double served = median_ms(
      [&] {
        auto r = assets.resolve(uri, kAppOrigin, kProductionPolicy);
        size = r ? r->body.size() : 0;
      },
      15);
  std::filesystem::path disk =
      std::filesystem::path(argv[1]) / std::string(largest->path).substr(1);
  double read = median_ms(
      [&] {
        // One read into a buffer of the file's size: the fastest honest way to get the bytes.
        std::ifstream in(disk, std::ios::binary);
        std::vector<char> bytes(std::filesystem::file_size(disk));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (bytes.size() != size) std::fprintf(stderr, "tamaños distintos\n");
      },
      15);
  std::printf(
      "serve %s: %zu bytes from %zu stored, %.1f ms; reading it from disk %.1f ms; "
      "ratio %.2f\n",
      std::string(largest->path).c_str(), size, largest->stored.size(), served, read,
      served / read);
  return 0;
}
