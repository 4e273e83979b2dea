#include "dialogs.hpp"

#include <fstream>

namespace vantile::shell {

void QueuedDialogs::show(const DialogRequest& request, DialogDone done) {
  shown_.push_back(request);
  std::optional<std::string> answer;
  if (!file_.empty()) {
    std::ifstream in(file_);
    std::string line;
    std::size_t n = 0;
    while (std::getline(in, line)) {
      if (n++ == lines_taken_) {
        ++lines_taken_;
        if (!line.empty()) answer = line;
        break;
      }
    }
  } else if (!queue_.empty()) {
    answer = std::move(queue_.front());
    queue_.pop_front();
  }
  done(std::move(answer));
}

}  // namespace vantile::shell
