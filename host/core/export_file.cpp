/*
 * Decodes an export's body and puts the bytes in place through a temporary file that is filled,
 * synced and closed before it is renamed over the target. System call failures come back as an
 * Error with the errno's text.
 */
#include "export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <glib.h>

#include "fs_util.h"

namespace lirrow {

Result<std::string> export_bytes(const std::string& body, const std::string& encoding) {
  if (encoding == "text") return body;
  if (encoding != "base64") return Error{"unknown encoding: " + encoding};
  for (char c : body) {
    // g_base64_decode skips characters outside its alphabet instead of failing, so a damaged body
    // would decode to wrong bytes. Line breaks are refused as well.
    if (!g_ascii_isalnum(c) && c != '+' && c != '/' && c != '=') return Error{"the body is not base64"};
  }
  gsize length = 0;
  guchar* decoded = g_base64_decode(body.c_str(), &length);
  // Built with the explicit length, because decoded bytes may contain NULs.
  std::string bytes(reinterpret_cast<char*>(decoded), length);
  g_free(decoded);
  return bytes;
}

namespace {

Error refused(const std::string& what, int err) { return Error{what + ": " + os_error_text(err)}; }

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the bytes, so each round continues at `done`; a signal's
    // interruption is simply tried again.
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<Error> write_export(const std::string& path, const std::string& bytes, mode_t mode) {
  gchar* folder_text = g_path_get_dirname(path.c_str());
  std::string folder = folder_text;
  g_free(folder_text);
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return Error{"not a file to write: " + path};
  // A sibling of the target is on the same file system, which rename requires.
  std::string temp = path + ".XXXXXX";
  FileHandle file(mkostemp(temp.data(), O_CLOEXEC));
  if (!file) return refused("cannot write in the folder " + folder, errno);
  auto fail = [&](int err) {
    unlink(temp.c_str());
    return refused("cannot write in the folder " + folder, err);
  };
  // mkostemp creates the file with mode 0600, hence fchmod. The sync precedes the rename so that a
  // crash cannot leave the new name on unwritten data. errno is read as the argument, before
  // unlink can change it.
  if (!write_all(file.get(), bytes) || fchmod(file.get(), mode) != 0 || fsync(file.get()) != 0) return fail(errno);
  // release comes first so that the handle's destructor does not close the descriptor again.
  if (close(file.release()) != 0) return fail(errno);
  if (rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  return std::nullopt;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace lirrow
