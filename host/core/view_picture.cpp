/*
 * Turns a view picture into bytes and back, and judges whether a kept one still applies. The
 * stored form is a name line, a line of JSON facts, then raw pixels; the reader gives nothing
 * unless name, facts, size limits and byte count all hold. Fit is tested in two steps, against the
 * launch's files and against the window. Callers do the file access.
 */
#include "view_picture.h"

#include <glib.h>

#include <nlohmann/json.hpp>

namespace lirrow {
namespace {

// The first line of the file; a new form gets a new name, and an old file
// then simply does not fit.
constexpr const char* kFormName = "lirrow-view-picture-1";
// Far beyond any screen: a header naming more is no picture of ours.
constexpr int kLargestSide = 32768;
constexpr int kLargestScale = 8;

using Json = nlohmann::json;

// The reader asks for these keys by name and type, so a change here needs the same change there
// and a new form name.
Json facts_json(const ViewPicture& picture) {
  const PictureFacts& f = picture.facts;
  return {{"path", f.document_path},  {"version", f.document_version},
          {"store", f.store_hash},    {"width", f.width},
          {"height", f.height},       {"scale", f.scale},
          {"maximized", f.maximized}, {"fullscreen", f.fullscreen},
          {"stride", picture.stride}};
}

// The limits are tested before the product, so width * scale * 4 can't overflow an int. A width of
// 100 at scale 2 needs a stride of at least 800.
bool sane_size(int width, int height, int scale, int stride) {
  return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide && scale >= 1 &&
         scale <= kLargestScale && stride >= width * scale * 4 && stride <= kLargestSide * kLargestScale * 4;
}

}  // namespace

std::string picture_file_bytes(const ViewPicture& picture) {
  // JSON escapes a line break in the path, so the next newline marks where the pixels begin.
  std::string bytes = std::string(kFormName) + "\n" + facts_json(picture).dump(-1, ' ', true) + "\n";
  bytes += picture.pixels;
  return bytes;
}

std::optional<ViewPicture> picture_from_file_bytes(const std::string& bytes) {
  size_t form_end = bytes.find('\n');
  if (form_end == std::string::npos || bytes.compare(0, form_end, kFormName) != 0) return std::nullopt;
  size_t facts_end = bytes.find('\n', form_end + 1);
  if (facts_end == std::string::npos) return std::nullopt;
  // With exceptions off, bad JSON gives a discarded value, which is_object refuses.
  Json facts = Json::parse(bytes.begin() + static_cast<long>(form_end) + 1,
                           bytes.begin() + static_cast<long>(facts_end), nullptr, false);
  if (!facts.is_object()) return std::nullopt;
  ViewPicture picture;
  PictureFacts& f = picture.facts;
  try {
    f.document_path = facts.at("path").get<std::string>();
    f.document_version = facts.at("version").get<std::string>();
    f.store_hash = facts.at("store").get<std::string>();
    f.width = facts.at("width").get<int>();
    f.height = facts.at("height").get<int>();
    f.scale = facts.at("scale").get<int>();
    f.maximized = facts.at("maximized").get<bool>();
    f.fullscreen = facts.at("fullscreen").get<bool>();
    picture.stride = facts.at("stride").get<int>();
  } catch (const Json::exception&) {
    return std::nullopt;
  }
  if (!sane_size(f.width, f.height, f.scale, picture.stride)) return std::nullopt;
  // Widened first, as the product can exceed an int. Stride 800, height 50 and scale 2 make 80000
  // bytes; one more or less is refused.
  size_t expected = static_cast<size_t>(picture.stride) * static_cast<size_t>(f.height) * static_cast<size_t>(f.scale);
  if (bytes.size() - facts_end - 1 != expected) return std::nullopt;
  picture.pixels = bytes.substr(facts_end + 1);
  return picture;
}

std::string store_hash(const std::string& store_bytes) {
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(store_bytes.data()),
                                           store_bytes.size());
  std::string text = hex;
  g_free(hex);
  return text;
}

bool picture_fits_launch(const PictureFacts& kept, const LaunchFacts& launch) {
  // Two empty versions would compare equal yet prove nothing about the document, so an empty one
  // never fits.
  return !kept.document_version.empty() && kept.document_path == launch.document_path &&
         kept.document_version == launch.document_version && kept.store_hash == launch.store_hash;
}

bool picture_fits_view(const PictureFacts& kept, const ViewFacts& view) {
  return kept.width == view.width && kept.height == view.height && kept.scale == view.scale &&
         kept.maximized == view.maximized && kept.fullscreen == view.fullscreen;
}

std::string view_picture_path(const std::string& cache_folder) {
  gchar* path = g_build_filename(cache_folder.c_str(), kViewPictureFileName, nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

}  // namespace lirrow
