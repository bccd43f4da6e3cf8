// FIFOs and devices where a PDF or the store is expected. Opening a FIFO for
// reading waits for a writer, so every file access must look at what a path
// names before it opens anything, and then read exactly what it looked at.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "fs_util.h"
#include "launch_args.h"
#include "pdf_files.h"
#include "store_file.h"
#include "test_dir.h"

using namespace lirrow;

namespace {

std::string make_fifo(const TestDir& dir, const std::string& name) {
  std::string path = dir / name;
  EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
  return path;
}

// Runs `work` on a thread of its own. A file access blocked in open() on the
// FIFO never comes back by itself: after a grace period the test fails, and
// writers are opened and closed (through `fifo`, which may be a link to the
// FIFO) until the access has returned.
template <class Work>
auto run_beside_fifo(const std::string& fifo, Work work) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    ADD_FAILURE() << "a file access waited for a writer of " << fifo;
    while (done.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout) {
      int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) close(writer);
    }
  }
  return done.get();
}

}  // namespace

TEST(SpecialFiles, AreNeitherPdfsNorSizedNorRead) {
  TestDir dir;
  std::string real = dir.write("real.pdf", "%PDF-1.4 body");
  std::string link_to_fifo = dir / "link.pdf";
  std::string fifo_pdf = make_fifo(dir, "pipe.pdf");
  ASSERT_EQ(symlink(fifo_pdf.c_str(), link_to_fifo.c_str()), 0);
  const std::string specials[] = {fifo_pdf, make_fifo(dir, "pipe"), link_to_fifo, "/dev/null", "/dev/zero"};
  for (const auto& path : specials) {
    run_beside_fifo(path, [&] {
      EXPECT_FALSE(is_pdf_file(path)) << path;
      EXPECT_EQ(pdf_file_size(path).error(), kFileNotFound) << path;
      EXPECT_EQ(read_pdf_chunk(path, 0, 10).error(), kNotAPdfFile) << path;
      EXPECT_EQ(read_pdf_bytes(path).error(), kNotAPdfFile) << path;
      std::string content;
      EXPECT_FALSE(read_whole_file(path, content)) << path;
    });
  }
  EXPECT_EQ(read_pdf_chunk(real, 0, 5).value(), (Bytes{'%', 'P', 'D', 'F', '-'}));
}

TEST(SpecialFiles, APathSwappedBetweenAPdfAndAFifoNeverBlocks) {
  TestDir dir;
  std::string content = "%PDF-1.4 swapped in and out";
  std::string regular = dir.write("regular", content);
  std::string fifo = make_fifo(dir, "fifo");
  std::string named = dir / "book.pdf";
  std::string unnamed = dir / "book";  // tested by its signature, which is read
  std::atomic<bool> stop{false};
  // Hard links renamed into place: each path names the PDF or the FIFO, never nothing.
  std::thread swapper([&] {
    std::string staged = dir / "staged";
    for (bool to_fifo = false; !stop; to_fifo = !to_fifo) {
      for (const auto& target : {named, unnamed}) {
        if (link((to_fifo ? fifo : regular).c_str(), staged.c_str()) == 0) rename(staged.c_str(), target.c_str());
      }
    }
  });
  int read_whole = run_beside_fifo(fifo, [&] {
    int whole = 0;
    for (int i = 0; i < 3000; ++i) {
      for (const auto& path : {named, unnamed}) {
        auto chunk = read_pdf_chunk(path, 0, 64);
        if (chunk.ok()) EXPECT_EQ(std::string(chunk.value().begin(), chunk.value().end()), content);
        else EXPECT_EQ(chunk.error(), kNotAPdfFile);
        auto size = pdf_file_size(path);
        if (size.ok()) EXPECT_EQ(size.value(), content.size());
        std::string text;
        if (read_whole_file(path, text)) {
          EXPECT_EQ(text, content);
          ++whole;
        }
      }
    }
    return whole;
  });
  stop = true;
  swapper.join();
  EXPECT_GT(read_whole, 0) << "the swap never let a read through";
}

TEST(SpecialFiles, AFifoAtTheStorePathsHoldsNothingUp) {
  TestDir dir;
  std::string legacy = make_fifo(dir, "Quenby-data.json");
  dir.mkdir("data/com.quenby.app");
  std::string store_path = make_fifo(dir, "data/com.quenby.app/data.json");
  run_beside_fifo(legacy, [&] {
    StoreFile(dir / "fresh/com.quenby.app/data.json", legacy).migrate_legacy();
    EXPECT_FALSE(path_exists(dir / "fresh/com.quenby.app/data.json"));
  });
  run_beside_fifo(store_path, [&] {
    auto loaded = StoreFile(store_path, std::nullopt).load();
    ASSERT_FALSE(loaded.ok()) << "a FIFO is no absent store";
    EXPECT_EQ(loaded.error(), "Invalid argument (os error 22)");
  });
}
