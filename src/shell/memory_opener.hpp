// An opener that starts nothing and only keeps the URLs it was given: for the tests, and for the
// automation program, which must never launch a browser on the machine that runs the tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "opener.hpp"

namespace vantile::shell {

class MemoryUrlOpener final : public UrlOpener {
 public:
  void open(std::string_view url) override { opened_.emplace_back(url); }
  [[nodiscard]] const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace vantile::shell
