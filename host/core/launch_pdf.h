// The PDF named on the command line, handed to the interface once.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace lirrow {

class LaunchPdf {
 public:
  void record(std::string path_text) {
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = std::move(path_text);
  }

  // Takes the recorded path out; a second call gives nothing.
  std::optional<std::string> take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<std::string> taken;
    taken.swap(path_);
    return taken;
  }

 private:
  std::mutex mutex_;
  std::optional<std::string> path_;
};

}  // namespace lirrow
