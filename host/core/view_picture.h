// The picture of the last view: what the window showed when it closed on a
// document at rest, kept so that the next launch with that same document
// shows it at once, while the live page loads beneath. It is shown only when
// everything that shapes the view is as it was: the document's file at the
// same version, the store with the same bytes, the same view size, scale and
// window state. One picture at most: it can only ever match the store as last
// written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lirrow {

inline constexpr const char* kViewPictureFileName = "view-picture";

// What the picture was taken of and at.
struct PictureFacts {
  std::string document_path;     // the document shown, as the launch names it
  std::string document_version;  // FoundFile::version() of that file
  std::string store_hash;        // SHA-256 of the store file's bytes (store_hash)
  int width = 0;                 // the web view's allocation, in logical pixels
  int height = 0;
  int scale = 1;  // device pixels per logical pixel
  bool maximized = false;
  bool fullscreen = false;
};

// A picture in memory: its facts and its pixels, cairo's ARGB32 rows of
// `stride` bytes, width × scale by height × scale device pixels.
struct ViewPicture {
  PictureFacts facts;
  int stride = 0;
  std::string pixels;
};

// The stored form: a header of text lines, then the pixels as they are in
// memory (decoding them is one read; a PNG took several milliseconds more).
std::string picture_file_bytes(const ViewPicture& picture);
// Nothing when the bytes are not a whole picture of this form.
std::optional<ViewPicture> picture_from_file_bytes(const std::string& bytes);

// The SHA-256 of the store file's bytes, in hex; of "" when there is no file.
std::string store_hash(const std::string& store_bytes);

// What a launch brings: the document it names and the store as it is now.
struct LaunchFacts {
  std::string document_path;
  std::string document_version;
  std::string store_hash;
};

// Whether the kept picture may stand for the launch's first view, as far as
// the files tell: the same document at the same version, the store unchanged.
bool picture_fits_launch(const PictureFacts& kept, const LaunchFacts& launch);

// What the window is when its web view is first allocated.
struct ViewFacts {
  int width = 0;
  int height = 0;
  int scale = 1;
  bool maximized = false;
  bool fullscreen = false;
};

// Whether the kept picture fits the view as it comes: exactly its size, scale
// and window state.
bool picture_fits_view(const PictureFacts& kept, const ViewFacts& view);

// <cache folder>/view-picture.
std::string view_picture_path(const std::string& cache_folder);

}  // namespace lirrow
