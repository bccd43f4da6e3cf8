// A temporary folder for one test, removed afterwards.
#pragma once

#include <fstream>
#include <string>

#include <glib.h>
#include <glib/gstdio.h>

// Owns one folder for the life of the object, so tests declare it as a local and let scope end the
// folder.
class TestDir {
 public:
  TestDir() {
    // The X's are replaced to give a fresh name, so tests running at once never share a folder.
    gchar* dir = g_dir_make_tmp("lirrow-test-XXXXXX", nullptr);
    path_ = dir;
    g_free(dir);
  }
  ~TestDir() {
    std::string command = "rm -rf '" + path_ + "'";
    if (system(command.c_str()) != 0) {
    }
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  std::string write(const std::string& name, const std::string& content) const {
    std::string full = *this / name;
    gchar* parent = g_path_get_dirname(full.c_str());
    g_mkdir_with_parents(parent, 0755);
    g_free(parent);
    // The unnamed stream closes at the end of this statement, so the content is written out before
    // the path is returned.
    std::ofstream(full, std::ios::binary) << content;
    return full;
  }
  std::string mkdir(const std::string& name) const {
    std::string full = *this / name;
    g_mkdir_with_parents(full.c_str(), 0755);
    return full;
  }

 private:
  std::string path_;
};

// A file that can't be opened reads as an empty string.
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
