/*
 * Follows launch arguments from the command line to the document that is opened.
 * `read_launch_options` parts options from documents, `arg_to_path` turns a document into an
 * absolute path or nothing, and `is_pdf_file` looks at the file itself. `accepted_pdf_paths` and
 * `launch_document` give the combined result for a whole list. Most tests use real files in a
 * temporary folder, because links, folders and missing files change the outcome.
 */
#include "launch_args.h"

#include <gtest/gtest.h>

#include "test_dir.h"

using namespace std::string_literals;
using lirrow::accepted_pdf_paths;
using lirrow::arg_to_path;
using lirrow::is_pdf_file;
using lirrow::launch_document;

TEST(ArgToPath, TurnsArgumentsIntoPaths) {
  struct Case {
    const char* arg;
    std::optional<std::string> path;
  } cases[] = {
      {"/books/a.pdf", "/books/a.pdf"},
      {"file:///books/My%20Book.pdf", "/books/My Book.pdf"},
      {"file:///books/%E4%B9%A6.pdf", "/books/书.pdf"},
      {"file:///books/caf%E9.pdf", "/books/caf\xe9.pdf"},
      {"FILE:///books/a.pdf", "/books/a.pdf"},
      {"file://localhost/books/a.pdf", "/books/a.pdf"},
      {"file://server/share/a.pdf", std::nullopt},
      {"https://example.com/a.pdf", std::nullopt},
      {"--verbose", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
  };
  // The base folder plays no part in these cases: each argument is either absolute already or
  // names no local file.
  for (const auto& c : cases) {
    EXPECT_EQ(arg_to_path(c.arg, "/tmp"), c.path) << "argument: [" << c.arg << "]";
  }
}

// Every character is part of a Linux file name: colons, backslashes, spaces
// and quotes at either end; and ".." after a link is the link target's parent.
TEST(ArgToPath, TakesNamesAsTheSystemDoes) {
  TestDir dir;
  const std::string names[] = {"a:b.pdf", "C:\\Books\\a.pdf", "  spaced.pdf ", "\"quoted\".pdf", "\\\\share.pdf"};
  for (const auto& name : names) {
    std::string file = dir.write(name, "%PDF-");
    // The expected value is the path `write` returned, so any trimming of spaces, quotes or
    // backslashes would show as a difference.
    EXPECT_EQ(arg_to_path(name, dir.path()), file) << "[" << name << "]";
    EXPECT_EQ(accepted_pdf_paths({name}, dir.path()), std::vector<std::string>{file}) << "[" << name << "]";
  }
  std::string doc = dir.write("x/doc.pdf", "%PDF-");
  dir.mkdir("x/y");
  // `link` leads to x/y, so "link/.." is x and the document is x/doc.pdf. Cancelling "link/.." as
  // text would give doc.pdf in the top folder, where there is none.
  ASSERT_EQ(symlink((dir / "x/y").c_str(), (dir / "link").c_str()), 0);
  EXPECT_EQ(arg_to_path("link/../doc.pdf", dir.path()), doc);
  EXPECT_EQ(accepted_pdf_paths({"link/../doc.pdf"}, dir.path()), std::vector<std::string>{doc});
  EXPECT_TRUE(accepted_pdf_paths({"a:missing.pdf", "https://example.com/a.pdf"}, dir.path()).empty());
}

// Either sign is enough for a regular file: the extension in any case, whatever the content, or
// the five bytes "%PDF-" at the start. So "%PD" passes as x.pdf but not as x.dat. A folder is
// refused even when its name ends in .pdf.
TEST(IsPdfFile, AcceptsByExtensionOrSignature) {
  TestDir dir;
  struct Case {
    std::string path;
    bool pdf;
  } cases[] = {
      {dir.write("Scan.PDF", "not really a pdf"), true},
      {dir.write("x.pdf", "%PD"), true},
      {dir.write("empty.pdf", ""), true},
      {dir.write("report.bin", "%PDF-1.7\nrest"), true},
      {dir.write("noext", "%PDF-"), true},
      {dir.write("notes.txt", "hello world"), false},
      {dir.write("x.dat", "%PD"), false},
      {dir.write("x.pdfx", "text"), false},
      {dir.write(".pdf", "hidden, not an extension"), false},
      {dir.write("a.pd", "text"), false},
      {dir.mkdir("book.pdf"), false},
      {dir / "missing.pdf", false},
      // Only the part before a NUL would reach the system: a text file, a PDF.
      {dir / "notes.txt" + "\0.pdf"s, false},
      {dir / "report.bin" + "\0.txt"s, false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_pdf_file(c.path), c.pdf) << c.path;
}

TEST(IsPdfFile, FollowsLinks) {
  TestDir dir;
  std::string target = dir.write("real.txt", "%PDF-1.4");
  std::string link = dir / "link.pdf";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_TRUE(is_pdf_file(link));
  std::string dangling = dir / "dangling.pdf";
  ASSERT_EQ(symlink((dir / "gone").c_str(), dangling.c_str()), 0);
  // The name alone would pass, but the link leads to no file.
  EXPECT_FALSE(is_pdf_file(dangling));
}

TEST(AcceptedPdfPaths, KeepsPdfsInOrderAndSkipsTheRest) {
  TestDir dir;
  std::string a = dir.write("a.pdf", "%PDF-");
  std::string b = dir.write("b.pdf", "%PDF-");
  dir.write("notes.txt", "x");
  // The file given as a URL comes back as a plain path, in its place after `a`.
  auto accepted = accepted_pdf_paths({"--verbose", dir / "notes.txt", a, "file://" + b, dir / "nope.pdf"});
  EXPECT_EQ(accepted, (std::vector<std::string>{a, b}));
}

// A PDF wins over a missing file before it; a missing file is named when no
// PDF is there; what exists but is no PDF, and what names no local file, are not.
TEST(LaunchDocument, IsTheFirstPdfElseTheFirstMissingFile) {
  TestDir dir;
  std::string a = dir.write("a.pdf", "%PDF-");
  std::string notes = dir.write("notes.txt", "x");
  std::string missing = dir / "missing.pdf";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> document;
  } cases[] = {
      {"a PDF after a missing file", {missing, a}, a},
      {"a missing file after a text file", {"--verbose", notes, missing}, missing},
      {"a relative missing name", {"missing.pdf"}, missing},
      {"a missing name without extension", {"missing"}, dir / "missing"},
      {"a missing folder on the way", {"nowhere/missing.pdf"}, dir / "nowhere/missing.pdf"},
      {"a missing file's URL", {"file://" + missing}, missing},
      {"a text file only", {notes}, std::nullopt},
      {"a folder", {dir.path()}, std::nullopt},
      {"a web address", {"https://example.com/a.pdf"}, std::nullopt},
      {"options only", {"--verbose", "-"}, std::nullopt},
      {"nothing", {}, std::nullopt},
  };
  // Each case runs against the same folder, which holds only a.pdf and notes.txt, so the other
  // names in it are missing.
  for (const auto& c : cases) EXPECT_EQ(launch_document(c.args, dir.path()), c.document) << c.name;
}

TEST(AcceptedPdfPaths, ResolvesRelativePathsAgainstTheGivenFolder) {
  TestDir dir;
  std::string book = dir.write("sub/book.pdf", "%PDF-");
  EXPECT_EQ(accepted_pdf_paths({"book.pdf"}, dir / "sub"), std::vector<std::string>{book});
  EXPECT_EQ(accepted_pdf_paths({"./book.pdf"}, dir / "sub"), std::vector<std::string>{book});
  // The path comes back without the ".." in it, equal to the plain path of the book.
  EXPECT_EQ(accepted_pdf_paths({"../sub/book.pdf"}, dir / "sub"), std::vector<std::string>{book});
  EXPECT_EQ(accepted_pdf_paths({book}, "/elsewhere"), std::vector<std::string>{book});
  // Only the given folder itself is tried: the book lies one level down in `sub` and is not
  // searched for.
  EXPECT_TRUE(accepted_pdf_paths({"book.pdf"}, dir.path()).empty());
}

TEST(AcceptedPdfPaths, MakesRelativePathsAbsoluteAgainstTheWorkingDirectory) {
  TestDir dir;
  std::string book = dir.write("book.pdf", "%PDF-");
  // The working directory belongs to the whole process, so it is remembered here and restored
  // before the result is checked; later tests would otherwise start in a folder that has been
  // removed. GLib allocates the text, hence the `g_free`.
  gchar* previous = g_get_current_dir();
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  auto accepted = accepted_pdf_paths({"book.pdf"});
  ASSERT_EQ(chdir(previous), 0);
  g_free(previous);
  EXPECT_EQ(accepted, std::vector<std::string>{book});
}

TEST(ReadLaunchOptions, SeparatesOptionsFromDocuments) {
  using lirrow::read_launch_options;
  using Args = std::vector<std::string>;
  struct Case {
    Args args;
    Args documents;
    // The flags in the cases below follow this order, so a new field has to go into every row at
    // the same place.
    bool automation, devtools, help, version;
  } cases[] = {
      {{}, {}, false, false, false, false},
      {{"a.pdf", "--devtools", "b.pdf"}, {"a.pdf", "b.pdf"}, false, true, false, false},
      {{"--automation", "--devtools"}, {}, true, true, false, false},
      {{"--help"}, {}, false, false, true, false},
      {{"--version", "a.pdf"}, {"a.pdf"}, false, false, false, true},
      // "-" alone is no option (it names no file either: arg_to_path skips it).
      {{"-"}, {"-"}, false, false, false, false},
      // After "--" every argument is a document, options too; names starting with
      // "-" are relative paths that arg_to_path must not take for options.
      {{"--", "-dash.pdf", "--help", "/books/a.pdf", "-", ""},
       {"./-dash.pdf", "./--help", "/books/a.pdf", "./-", ""},
       false,
       false,
       false,
       false},
      {{"--devtools", "--", "--"}, {"./--"}, false, true, false, false},
  };
  for (const auto& c : cases) {
    auto options = read_launch_options(c.args);
    // Lists the arguments in brackets for the failure messages, so that an empty one can still be
    // seen.
    std::string shown;
    for (const auto& arg : c.args) shown += "[" + arg + "] ";
    EXPECT_TRUE(options.ignored.empty()) << shown;
    EXPECT_EQ(options.documents, c.documents) << shown;
    EXPECT_EQ(options.automation, c.automation) << shown;
    EXPECT_EQ(options.devtools, c.devtools) << shown;
    EXPECT_EQ(options.help, c.help) << shown;
    EXPECT_EQ(options.version, c.version) << shown;
  }
}

// Options are matched by their exact spelling: another case, an added value or a short form sets
// the argument aside. It neither switches anything on nor ends up among the documents, and after
// "--" nothing is set aside.
TEST(ReadLaunchOptions, SetsUnknownOptionsAside) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> ignored, documents;
  } cases[] = {
      {{"--verbose"}, {"--verbose"}, {}},
      {{"a.pdf", "-x", "--bogus", "b.pdf"}, {"-x", "--bogus"}, {"a.pdf", "b.pdf"}},
      {{"--Help", "--devtools=1", "-h"}, {"--Help", "--devtools=1", "-h"}, {}},
      {{"--", "--verbose"}, {}, {"./--verbose"}},
  };
  for (const auto& c : cases) {
    auto options = lirrow::read_launch_options(c.args);
    EXPECT_EQ(options.ignored, c.ignored) << c.args.front();
    EXPECT_EQ(options.documents, c.documents) << c.args.front();
    EXPECT_FALSE(options.help) << c.args.front();
  }
}

// Runs both steps together: the reader turns the name into "./-dash.pdf" so that it is not taken
// for an option, and resolving it removes the "./" again.
TEST(ReadLaunchOptions, DocumentAfterDoubleDashIsAccepted) {
  TestDir dir;
  dir.write("-dash.pdf", "%PDF-1.4");
  auto options = lirrow::read_launch_options({"--", "-dash.pdf"});
  EXPECT_EQ(accepted_pdf_paths(options.documents, dir.path()), std::vector<std::string>{dir.path() + "/-dash.pdf"});
}

TEST(LaunchUsage, ListsEveryOption) {
  std::string usage = lirrow::launch_usage("lirrow");
  EXPECT_EQ(usage.rfind("Usage: lirrow ", 0), 0u) << usage;
  for (const char* option : {"--help", "--version", "--devtools", "--automation", "--"}) {
    // The spaces on both sides make each option stand as a word of its own; without them "--"
    // would be found inside "--help".
    EXPECT_NE(usage.find(std::string(" ") + option + " "), std::string::npos) << option << " missing in:\n" << usage;
  }
  EXPECT_NE(usage.find("[FILE.pdf]"), std::string::npos) << usage;
}
