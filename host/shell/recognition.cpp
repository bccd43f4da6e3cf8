// Text recognition of scanned pages with tesseract. The page hands over a
// page's grey picture in pieces (WebKit copies a request's body on the main
// loop) and gets back the words with their boxes and confidence. The work
// runs on the recognition lane: one page at a time, on a thread of the
// lowest priority, with a time limit per page and large pictures shrunk
// first. Results are kept in the cache folder (recognition_cache.h), so a
// page is recognised once.
//
//   recognition_book {path}            → {book, pages: [n…]} (the pages known)
//   recognized_page {book, page}       → the words, or null
//   recognize_page {book, page, languages, width, height, at, size} + grey bytes
//                                      → {more} | {words, cached} | {missing: [package…]}
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include "host_commands.h"
#include "launch_args.h"
#include "path_text.h"
#include "pieced_text.h"
#include "recognition_cache.h"
#include "recognized_words.h"
#include "shell.h"

namespace lirrow {
namespace {

// Recognition needs no more than a 300 dpi letter page; a larger picture (a
// 600 dpi poster scan) is shrunk to this many pixels before recognition.
constexpr double kMaxPixels = 12e6;
// The largest picture taken at all (the page sends at most about 12 MP).
constexpr uint64_t kMaxPictureBytes = 64ull << 20;
// A page that is not text (a photograph) ends here with what was found.
constexpr int kPageDeadlineMs = 9000;
constexpr uint64_t kCacheLimitBytes = 256ull << 20;
constexpr const char* kSystemDataFolder = "/usr/share/tesseract-ocr/5/tessdata";

std::string data_folder() {
  const char* prefix = g_getenv("TESSDATA_PREFIX");
  return prefix && *prefix ? prefix : kSystemDataFolder;
}

// The Debian packages missing for `languages` ("eng+fra"): the ones whose data file is not there.
std::vector<std::string> missing_packages(const std::string& languages) {
  std::vector<std::string> missing;
  gchar** names = g_strsplit(languages.c_str(), "+", -1);
  for (gchar** name = names; *name; ++name) {
    std::string code = *name;
    if (code.empty()) continue;
    gchar* file = g_build_filename(data_folder().c_str(), (code + ".traineddata").c_str(), nullptr);
    bool present = g_file_test(file, G_FILE_TEST_IS_REGULAR);
    g_free(file);
    if (present) continue;
    std::string package = "tesseract-ocr-" + code;
    std::replace(package.begin(), package.end(), '_', '-');
    missing.push_back(package);
  }
  g_strfreev(names);
  return missing;
}

bool valid_languages(const std::string& languages) {
  if (languages.empty() || languages.size() > 200) return false;
  return std::all_of(languages.begin(), languages.end(),
                     [](char c) { return g_ascii_islower(c) || c == '_' || c == '+'; });
}

// A grey picture shrunk by whole-area averaging so that it holds at most kMaxPixels.
struct Grey {
  std::string bytes;
  int width;
  int height;
  double scale = 1.0;
};

Grey shrunk(std::string bytes, int width, int height) {
  double pixels = static_cast<double>(width) * height;
  if (pixels <= kMaxPixels) return {std::move(bytes), width, height};
  double scale = std::sqrt(kMaxPixels / pixels);
  int w = std::max(1, static_cast<int>(width * scale));
  int h = std::max(1, static_cast<int>(height * scale));
  std::string out(static_cast<size_t>(w) * h, '\0');
  for (int y = 0; y < h; ++y) {
    int y0 = static_cast<int>(static_cast<int64_t>(y) * height / h);
    int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * height / h));
    for (int x = 0; x < w; ++x) {
      int x0 = static_cast<int>(static_cast<int64_t>(x) * width / w);
      int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * width / w));
      uint64_t sum = 0;
      for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) sum += static_cast<unsigned char>(bytes[static_cast<size_t>(yy) * width + xx]);
      out[static_cast<size_t>(y) * w + x] = static_cast<char>(sum / (static_cast<uint64_t>(y1 - y0) * (x1 - x0)));
    }
  }
  return {std::move(out), w, h, static_cast<double>(w) / width};
}

// The recognizer, kept between pages for the languages it was started with.
// Used by the recognition lane's one thread only.
struct Recognizer {
  tesseract::TessBaseAPI api;
  std::string languages;
  bool ready = false;

  bool start(const std::string& wanted) {
    if (ready && languages == wanted) return true;
    api.End();
    ready = api.Init(data_folder().c_str(), wanted.c_str(), tesseract::OEM_LSTM_ONLY) == 0;
    languages = wanted;
    if (ready) api.SetPageSegMode(tesseract::PSM_AUTO);
    return ready;
  }

  // The words, or nothing when the program began to end meanwhile (a page cut
  // short then is not the page's words).
  std::optional<Json> recognize(const Grey& grey) {
    api.SetImage(reinterpret_cast<const unsigned char*>(grey.bytes.data()), grey.width, grey.height, 1, grey.width);
    api.SetSourceResolution(static_cast<int>(300 * grey.scale));
    tesseract::ETEXT_DESC monitor;
    monitor.set_deadline_msecs(kPageDeadlineMs);
    monitor.cancel = [](void*, int) { return off_loop_ending(); };
    api.Recognize(&monitor);
    if (off_loop_ending()) {
      api.Clear();
      return std::nullopt;
    }
    std::unique_ptr<char[]> listing(api.GetTSVText(0));
    api.Clear();
    return words_from_listing(listing ? listing.get() : "", grey.scale);
  }
};

struct Recognition {
  std::unique_ptr<RecognitionCache> cache;
  PiecedText picture;  // the recognition lane's alone
  Recognizer recognizer;
};

Reply recognize(Recognition& state, const Json& a, std::string piece) {
  const std::string& book = a["book"].get_ref<const std::string&>();
  const std::string& languages = a["languages"].get_ref<const std::string&>();
  auto width = a["width"].get<uint64_t>();
  auto height = a["height"].get<uint64_t>();
  auto size = a["size"].get<uint64_t>();
  if (!is_content_key(book)) return Reply::failure("not a book key", Reply::ErrorKind::Argument);
  if (!valid_languages(languages)) return Reply::failure("bad languages", Reply::ErrorKind::Argument);
  if (width == 0 || height == 0 || width > 20000 || height > 20000 || width * height != size)
    return Reply::failure("the picture's size does not match its bytes", Reply::ErrorKind::Argument);
  if (size > kMaxPictureBytes) return Reply::failure("the picture is too large", Reply::ErrorKind::Argument);
  auto whole = state.picture.add(a["at"].get<uint64_t>(), size, piece);
  if (!whole.ok()) return Reply::failure(whole.error());
  if (!whole.value()) return Reply::json({{"more", true}});
  std::string bytes = std::move(*whole.value());
  auto page = a["page"].get<uint64_t>();
  std::string picture = content_key(bytes, languages + " " + std::to_string(width));
  if (auto known = state.cache->picture_words(picture)) {
    state.cache->keep(book, static_cast<unsigned>(page), picture, *known);
    return Reply::json({{"words", *known}, {"cached", true}});
  }
  auto missing = missing_packages(languages);
  if (!missing.empty()) return Reply::json({{"missing", missing}});
  if (!state.recognizer.start(languages)) return Reply::failure("the recognizer did not start for " + languages);
  auto recognized =
      state.recognizer.recognize(shrunk(std::move(bytes), static_cast<int>(width), static_cast<int>(height)));
  if (!recognized) return Reply::failure("the program is ending");
  Json words = std::move(*recognized);
  auto kept = state.cache->keep(book, static_cast<unsigned>(page), picture, words);
  if (!kept.ok()) g_warning("recognised words not kept: %s", kept.error().c_str());
  return Reply::json({{"words", std::move(words)}, {"cached", false}});
}

}  // namespace

void register_recognition(Shell& shell) {
  // Tesseract would start a thread per core for each page otherwise.
  g_setenv("OMP_THREAD_LIMIT", "1", FALSE);
  auto state = std::make_shared<Recognition>();
  gchar* folder = g_build_filename(shell.folders.cache.c_str(), "recognition", nullptr);
  state->cache = std::make_unique<RecognitionCache>(folder, kCacheLimitBytes);
  g_free(folder);

  shell.commands.add_sync(
      "recognition_book", {{"path", ArgType::Path}},
      [state, grants = &shell.grants](const Json& a) {
        std::string path = *path_from_text(a["path"].get_ref<const std::string&>());
        // Only a document the user handed the program: its content key is a fact of its bytes.
        FoundFile found = FoundFile::at(path);
        if (auto refused = refusal_of(grants->admit(path, found))) return std::move(*refused);
        if (!is_pdf_file(found, path)) return Reply::failure("not a pdf file");
        auto book = file_content_key(found);
        if (!book.ok()) return Reply::failure(book.error());
        return Reply::json({{"book", book.value()}, {"pages", state->cache->pages_of(book.value())}});
      },
      Lane::Files);

  shell.commands.add_sync(
      "recognized_page", {{"book", ArgType::Text}, {"page", ArgType::UInt64}},
      [state](const Json& a) {
        auto words = state->cache->page_words(a["book"].get<std::string>(), a["page"].get<unsigned>());
        return Reply::json(words ? *words : Json(nullptr));
      },
      Lane::Files);

  shell.commands.add_text_sync(
      "recognize_page",
      {{"book", ArgType::Text},
       {"page", ArgType::UInt64},
       {"languages", ArgType::Text},
       {"width", ArgType::UInt64},
       {"height", ArgType::UInt64},
       {"at", ArgType::UInt64},
       {"size", ArgType::UInt64}},
      [state](const Json& a, std::string piece) { return recognize(*state, a, std::move(piece)); }, Lane::Recognition);
}

}  // namespace lirrow
