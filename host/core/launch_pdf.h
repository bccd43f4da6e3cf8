// The PDF named on the command line, handed to the interface once; and the
// PDFs of later launches that arrive while the interface cannot take them yet.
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

  // Takes the recorded path out; a second call gives nothing. The page takes it
  // once its start sequence can open documents, so from then on it hears of
  // later launches by event.
  std::optional<std::string> take() {
    std::lock_guard<std::mutex> lock(mutex_);
    page_ready_ = true;
    std::optional<std::string> taken;
    taken.swap(path_);
    return taken;
  }

  // A new page is loading (the first, or one reloaded after its web process
  // ended): until it takes the launch path, later launches are held here.
  void page_loading() {
    std::lock_guard<std::mutex> lock(mutex_);
    page_ready_ = false;
  }

  // Keeps the path of a later launch as the launch path if the page is not
  // ready for events; false when the page is ready and should get an event.
  bool hold_until_page_ready(const std::string& path_text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (page_ready_) return false;
    path_ = path_text;
    return true;
  }

 private:
  std::mutex mutex_;
  std::optional<std::string> path_;
  bool page_ready_ = false;
};

}  // namespace lirrow
