// What the application needs of the desktop's file choosers.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantile::shell {

struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct DialogRequest {
  enum Kind { Open, Save } kind = Open;
  bool directory = false;  // open: choose a folder
  std::string title;
  std::vector<DialogFilter> filters;
  std::optional<std::string> default_path;  // a folder, a file, or (save) a bare file name
};

using DialogDone = std::function<void(std::optional<std::string> path)>;

// Shows one dialog without blocking the event loop. `done` runs exactly once on the main
// thread with the absolute path picked, or nullopt when the user cancelled.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void show(const DialogRequest& request, DialogDone done) = 0;
};

// The twin for tests and the automation program: answers from a queue instead of asking a
// person. With a file, each dialog takes the file's next unread line (an empty line cancels),
// so a test can write answers while the program runs. An empty queue cancels.
class QueuedDialogs final : public Dialogs {
 public:
  QueuedDialogs() = default;
  explicit QueuedDialogs(std::string answers_file) : file_(std::move(answers_file)) {}
  void push(std::optional<std::string> answer) { queue_.push_back(std::move(answer)); }
  void show(const DialogRequest& request, DialogDone done) override;
  [[nodiscard]] const std::vector<DialogRequest>& shown() const { return shown_; }

 private:
  std::string file_;
  std::size_t lines_taken_ = 0;
  std::deque<std::optional<std::string>> queue_;
  std::vector<DialogRequest> shown_;
};

}  // namespace vantile::shell
