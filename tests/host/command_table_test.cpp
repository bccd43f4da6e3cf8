/*
 * Drives command tables through `dispatch` and checks the replies, the files on disk and the
 * launch state that result. Most tests build a `HostTable`, which registers the host commands over
 * a launch path, a store and a set of file grants, and send calls through `call`. Those objects
 * are shared with the commands, so a test can grant a file or record a launch directly and then
 * see the effect through a command. The last tests register small handlers of their own on a bare
 * table, to check argument shapes and exceptions apart from the host commands.
 */
#include "command_table.h"

#include <gtest/gtest.h>

#include "host_commands.h"
#include "pdf_files.h"
#include "test_dir.h"

#include <sched.h>
#include <unistd.h>

using namespace lirrow;
using namespace std::string_literals;

namespace {

// Turns the callback of `dispatch` into a return value. This works only for commands that answer
// before `dispatch` returns, because the locals captured by reference are read straight after it.
// The count catches both a missing answer and a second one, which would otherwise silently replace
// the first.
Reply call(const CommandTable& table, const std::string& name, const Json& args, std::string text = {}) {
  std::optional<Reply> reply;
  int answers = 0;
  table.dispatch(
      name, args,
      [&](Reply r) {
        reply = std::move(r);
        ++answers;
      },
      std::move(text));
  EXPECT_EQ(answers, 1) << name;
  return reply.value_or(Reply::failure("no reply"));
}

// The order of the members matters: `dir` comes first because the store's default path is built
// from it. Destruction runs the other way, so the table goes before the launch, store and grants
// its commands were registered with, and the folder goes last.
struct HostTable {
  TestDir dir;
  LaunchPdf launch;
  StoreFile store;
  FileGrants grants;
  CommandTable table;
  // With `store_path`, the store of another table (an earlier session's).
  explicit HostTable(const std::string& store_path = "")
      : store(store_path.empty() ? dir / "data/com.quenby.app/data.json" : store_path, std::nullopt) {
    register_host_commands(table, launch, store, grants);
  }
};

}  // namespace

// Whole vectors are compared, so a command added, removed or listed in another order fails here.
TEST(CommandTable, RegistersTheHostCommands) {
  HostTable h;
  EXPECT_EQ(h.table.names(), (std::vector<std::string>{"load_data", "pdf_file_info", "pdf_file_size", "processor_count",
                                                       "read_pdf_bytes", "read_pdf_chunk", "read_pdf_ranges",
                                                       "save_data", "take_launch_pdf"}));
}

// No file is granted in this test. A call that got past the argument check would be refused as a
// file not chosen, with kind `Permission`, so the kind `Argument` shows that the check came first.
TEST(CommandTable, RefusesBadArgumentsBeforeTheCommandRuns) {
  HostTable h;
  std::string pdf = h.dir.write("a.pdf", "%PDF-1.4");
  std::string notes = h.dir.write("notes.txt", "plain text");
  struct Case {
    const char* name;
    Json args;
    Reply::ErrorKind kind;
  } cases[] = {
      {"read_pdf_chunk", {{"path", pdf}, {"offset", -1}, {"len", 10}}, Reply::ErrorKind::Argument},
      {"read_pdf_ranges", {{"path", pdf}, {"ranges", {{{"offset", 0}}}}}, Reply::ErrorKind::Argument},
      {"read_pdf_ranges", {{"path", pdf}, {"ranges", {{{"offset", 0}, {"len", -2}}}}}, Reply::ErrorKind::Argument},
      {"read_pdf_ranges", {{"path", pdf}, {"ranges", 3}}, Reply::ErrorKind::Argument},
      {"read_pdf_chunk", {{"path", pdf}, {"offset", 1.5}, {"len", 10}}, Reply::ErrorKind::Argument},
      {"read_pdf_chunk", {{"path", pdf}, {"offset", 0}}, Reply::ErrorKind::Argument},
      {"read_pdf_chunk", {{"path", 7}, {"offset", 0}, {"len", 10}}, Reply::ErrorKind::Argument},
      {"pdf_file_size", Json::object(), Reply::ErrorKind::Argument},
      {"pdf_file_size", {{"path", nullptr}}, Reply::ErrorKind::Argument},
      {"pdf_file_info", {{"path", pdf + "\0.pdf"s}}, Reply::ErrorKind::Argument},
      {"read_pdf_chunk", {{"path", pdf}, {"offset", 0}, {"len", 10}, {"version", 3}}, Reply::ErrorKind::Argument},
      {"save_data", {{"ifUnchanged", "yes"}}, Reply::ErrorKind::Argument},
      {"load_data", Json::array(), Reply::ErrorKind::Argument},
      {"no_such_command", Json::object(), Reply::ErrorKind::UnknownCommand},
      // A NUL would end the path for the system but not for the PDF test.
      {"read_pdf_chunk", {{"path", notes + "\0.pdf"s}, {"offset", 0}, {"len", 10}}, Reply::ErrorKind::Argument},
      {"read_pdf_bytes", {{"path", notes + "\0.pdf"s}}, Reply::ErrorKind::Argument},
      {"pdf_file_size", {{"path", pdf + "\0anything"s}}, Reply::ErrorKind::Argument},
      {"read_pdf_bytes", {{"path", "file:///etc/passwd%00.pdf"}}, Reply::ErrorKind::Argument},
      {"pdf_file_size", {{"path", "file://server/share/a.pdf"}}, Reply::ErrorKind::Argument},
  };
  for (const auto& c : cases) {
    Reply reply = call(h.table, c.name, c.args);
    EXPECT_EQ(reply.kind, Reply::Kind::Error) << c.args;
    EXPECT_EQ(reply.error_kind, c.kind) << c.args << " " << reply.error;
  }
  // The message has to name the argument at fault: the first case has a good path and length but
  // an offset of -1.
  EXPECT_NE(call(h.table, "read_pdf_chunk", cases[0].args).error.find("offset"), std::string::npos);
  // The `s` suffix keeps the NUL as a character of the string. A plain "\0" would be appended as
  // an empty C string, leaving a good path.
  EXPECT_EQ(
      call(h.table, "pdf_file_size", {{"path", pdf + "\0"s}}).error,
      "invalid args `path` for command `pdf_file_size`: expected a local path or file URL without NUL characters");
}

TEST(CommandTable, CarriesResultsAndErrorTexts) {
  HostTable h;
  // 13 bytes: "%PDF-" at 0 to 4, "1.4" at 5 to 7, a space at 8 and "body" at 9 to 12. The offsets
  // and sizes below count on this layout.
  std::string pdf = h.dir.write("a.pdf", "%PDF-1.4 body");
  h.grants.grant(pdf);
  // Granted though no such file is written, so the call gets past the permission check and the
  // error comes from the command itself, with kind `Command`.
  h.grants.grant(h.dir / "gone.pdf");
  Reply chunk = call(h.table, "read_pdf_chunk", {{"path", pdf}, {"offset", 5}, {"len", 3}});
  ASSERT_EQ(chunk.kind, Reply::Kind::Bytes);
  EXPECT_EQ(std::string(chunk.bytes.begin(), chunk.bytes.end()), "1.4");
  EXPECT_EQ(call(h.table, "pdf_file_size", {{"path", pdf}}).value, 13);
  // The whole file comes as a stream of JSON text, one array element for each byte, which is why
  // the parsed array has 13 elements.
  Reply whole = call(h.table, "read_pdf_bytes", {{"path", pdf}});
  ASSERT_EQ(whole.kind, Reply::Kind::Stream);
  std::string text;
  // Each call takes the next piece and an empty one marks the end. A single piece need not be
  // valid JSON, so the text is parsed only once joined.
  for (std::string piece = whole.pieces(); !piece.empty(); piece = whole.pieces()) text += piece;
  EXPECT_EQ(Json::parse(text).size(), 13u);
  Reply missing = call(h.table, "pdf_file_size", {{"path", h.dir / "gone.pdf"}});
  EXPECT_EQ(missing.error, "file not found");
  EXPECT_EQ(missing.error_kind, Reply::ErrorKind::Command);
  EXPECT_EQ(call(h.table, "read_pdf_chunk", {{"path", pdf}, {"offset", 0}, {"len", 0}}).error, "bad chunk length");
  // `pdf` is absolute, so this makes a URL with three slashes and no host. The grant given for the
  // plain path covers the file's URL as well.
  Reply by_url = call(h.table, "read_pdf_chunk", {{"path", "file://" + pdf}, {"offset", 0}, {"len", 5}});
  EXPECT_EQ(std::string(by_url.bytes.begin(), by_url.bytes.end()), "%PDF-");

  Json info = call(h.table, "pdf_file_info", {{"path", pdf}}).value;
  EXPECT_EQ(info["size"], 13);
  // The version is taken from `pdf_file_info` and handed back unread. A read that names it
  // succeeds while the file is the same, and any other text gets "file changed" instead of bytes.
  Json versioned = {{"path", pdf}, {"offset", 5}, {"len", 3}, {"version", info["version"]}};
  EXPECT_EQ(call(h.table, "read_pdf_chunk", versioned).kind, Reply::Kind::Bytes);
  versioned["version"] = "another";
  EXPECT_EQ(call(h.table, "read_pdf_chunk", versioned).error, "file changed");

  // The ranges are out of file order on purpose. The reply joins them in the order asked, 9 to 12
  // and then 0 to 3, giving "body%PDF".
  Json ranges = {{"path", pdf}, {"ranges", {{{"offset", 9}, {"len", 4}}, {{"offset", 0}, {"len", 4}}}}};
  Reply pieces = call(h.table, "read_pdf_ranges", ranges);
  ASSERT_EQ(pieces.kind, Reply::Kind::Bytes) << pieces.error;
  EXPECT_EQ(std::string(pieces.bytes.begin(), pieces.bytes.end()), "body%PDF");
  ranges["version"] = "another";
  EXPECT_EQ(call(h.table, "read_pdf_ranges", ranges).error, "file changed");
}

TEST(CommandTable, ServesOnlyTheFilesTheUserChoseAsTheyWereThen) {
  HostTable h;
  std::string chosen = h.dir.write("chosen.pdf", "%PDF-1.4 chosen");
  std::string other = h.dir.write("other.pdf", "%PDF-1.4 other");
  std::string system = h.dir.write("system.txt", "%PDF-1.4 secret");
  h.grants.grant(chosen);
  const Json one_byte = {{{"offset", 0}, {"len", 1}}};
  // Builds one valid call for each of the five commands that take a PDF's path, so that each rule
  // below is checked on all of them and none can be left as a way round the grants.
  auto calls = [&](const std::string& path) {
    return std::vector<std::pair<std::string, Json>>{
        {"pdf_file_size", {{"path", path}}},
        {"pdf_file_info", {{"path", path}}},
        {"read_pdf_chunk", {{"path", path}, {"offset", 0}, {"len", 4}}},
        {"read_pdf_ranges", {{"path", path}, {"ranges", one_byte}}},
        {"read_pdf_bytes", {{"path", path}}},
    };
  };
  for (const auto& [name, args] : calls(chosen)) EXPECT_NE(call(h.table, name, args).kind, Reply::Kind::Error) << name;

  // A link named like a PDF to a file never chosen, and the never chosen file itself.
  std::string link = h.dir / "link.pdf";
  ASSERT_EQ(symlink(system.c_str(), link.c_str()), 0);
  // A missing file gets the same refusal as one that exists but was not chosen, so the reply does
  // not tell the page which of the two it is.
  for (const auto& path : {link, other, system, h.dir / "missing.pdf"}) {
    for (const auto& [name, args] : calls(path)) {
      Reply reply = call(h.table, name, args);
      EXPECT_EQ(reply.error, kFileNotChosen) << name << " " << path;
      EXPECT_EQ(reply.error_kind, Reply::ErrorKind::Permission) << name << " " << path;
    }
  }

  // The chosen path now names another file: the link swapped in, or another file renamed over it.
  std::string kept = h.dir / "kept.pdf";
  // The chosen file lives on as kept.pdf, so what takes its old name below really is a different
  // file and not the same one again.
  ASSERT_EQ(rename(chosen.c_str(), kept.c_str()), 0);
  for (const auto& swapped_in : {system, other}) {
    ASSERT_EQ(symlink(swapped_in.c_str(), chosen.c_str()), 0);
    for (const auto& [name, args] : calls(chosen)) EXPECT_EQ(call(h.table, name, args).error, kFileChanged) << name;
    // This removes the link and not the file it leads to. The next round needs the name free,
    // since `symlink` fails on one that exists.
    ASSERT_EQ(unlink(chosen.c_str()), 0);
  }
  // A reload of the chosen path takes the file the writer left there.
  ASSERT_EQ(rename(other.c_str(), chosen.c_str()), 0);
  // A regular file renamed into place is refused just as the links were: the grant holds for the
  // file found there earlier, not for whatever has the name now.
  EXPECT_EQ(call(h.table, "pdf_file_size", {{"path", chosen}}).error, kFileChanged);
  h.grants.renew(chosen);
  // 14 is the length of "%PDF-1.4 other", which shows that the new file is served. The one chosen
  // at first had 15 bytes.
  EXPECT_EQ(call(h.table, "pdf_file_size", {{"path", chosen}}).value, 14);
  // Renewing refreshes a grant but does not create one: this path was never granted, so it stays
  // refused.
  h.grants.renew(other);
  EXPECT_EQ(call(h.table, "pdf_file_size", {{"path", other}}).error, kFileNotChosen);
}

// Two tables over one store file play two sessions. Each has grants of its own, so whatever the
// later one allows it can only have learnt from the store's text.
TEST(CommandTable, TheRecentListAsTheSessionFoundItNamesFilesChosenBefore) {
  auto store_with = [](const std::vector<std::string>& paths) {
    Json recents = Json::array();
    for (const auto& path : paths) recents.push_back({{"path", path}, {"size", 15}});
    return Json{{"recents", recents}}.dump();
  };
  HostTable earlier;
  // Both files are 15 bytes long, the size `store_with` writes for each entry.
  std::string recent = earlier.dir.write("recent.pdf", "%PDF-1.4 recent");
  std::string later = earlier.dir.write("later.pdf", "%PDF-1.4 later!");
  // The byte-order mark makes sure that the recent list is still found when the text does not
  // begin with its brace.
  ASSERT_TRUE(call(earlier.table, "save_data", Json::object(), "\xEF\xBB\xBF" + store_with({recent})).value.is_null());

  // This session's store lies in the folder of `earlier`, which is declared first and therefore
  // outlives it.
  HostTable session(earlier.store.path());
  // Until the store is read, nothing is known of earlier sessions.
  EXPECT_EQ(call(session.table, "pdf_file_size", {{"path", recent}}).error, kFileNotChosen);
  // Loading does more than return the text: it also lets the grants learn which files the earlier
  // session listed, and the same call that was refused above now succeeds.
  EXPECT_EQ(call(session.table, "load_data", Json::object()).kind, Reply::Kind::Text);
  EXPECT_EQ(call(session.table, "pdf_file_size", {{"path", recent}}).value, 15);
  // A path the page writes into the list afterwards was not chosen by the user.
  ASSERT_TRUE(call(session.table, "save_data", Json::object(), store_with({recent, later})).value.is_null());
  EXPECT_EQ(call(session.table, "pdf_file_size", {{"path", later}}).error, kFileNotChosen);

  // A page that saves before it ever loads: the list as it was before its save is the earlier one.
  ASSERT_TRUE(call(earlier.table, "save_data", Json::object(), store_with({recent})).value.is_null());
  HostTable saved_first(earlier.store.path());
  // This save overwrites the only copy of the earlier list, so that list must be taken in before
  // the new text is written. Otherwise `recent` would be refused below and `later` allowed.
  ASSERT_TRUE(call(saved_first.table, "save_data", Json::object(), store_with({later})).value.is_null());
  EXPECT_EQ(call(saved_first.table, "pdf_file_size", {{"path", later}}).error, kFileNotChosen);
  EXPECT_EQ(call(saved_first.table, "pdf_file_size", {{"path", recent}}).value, 15);
}

#ifdef __linux__
// taskset, or a container's cpuset: the count is the processors the program may run on.
TEST(CommandTable, CountsTheProcessorsThisProcessMayRunOn) {
  HostTable h;
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(call(h.table, "processor_count", Json::object()).value, CPU_COUNT(&before));
  // Processor 0 may itself be barred, so the first one in the present mask is used: with 2 and 3
  // allowed this gives 2. Asking only for a barred processor would make `sched_setaffinity` fail.
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  // The answer is kept and the old mask restored before anything is checked, so the tests that
  // follow do not run on one processor.
  const Json narrowed = call(h.table, "processor_count", Json::object()).value;
  sched_setaffinity(0, sizeof before, &before);
  EXPECT_EQ(narrowed, 1);
}
#endif

// Taking the path empties it: the second call answers null again, so a page that asks twice does
// not open the same document twice.
TEST(CommandTable, TakesTheLaunchPathOnce) {
  HostTable h;
  EXPECT_TRUE(call(h.table, "take_launch_pdf", Json::object()).value.is_null());
  h.launch.record("/books/a.pdf");
  EXPECT_EQ(call(h.table, "take_launch_pdf", Json::object()).value, "/books/a.pdf");
  EXPECT_TRUE(call(h.table, "take_launch_pdf", Json::object()).value.is_null());
}

// True means the path was kept for the page to take, false that the page is ready and the caller
// has to pass it on itself. `take_launch_pdf` is what switches from the first state to the second,
// even when it answers null, and `page_loading` switches back.
TEST(CommandTable, HoldsLaterLaunchesUntilThePageTakesTheLaunchPath) {
  HostTable h;
  // Still starting: a later launch becomes the launch path, the newest winning.
  EXPECT_TRUE(h.launch.hold_until_page_ready("/books/b.pdf"));
  EXPECT_TRUE(h.launch.hold_until_page_ready("/books/c.pdf"));
  EXPECT_EQ(call(h.table, "take_launch_pdf", Json::object()).value, "/books/c.pdf");
  // Ready: later launches go to the page as events.
  EXPECT_FALSE(h.launch.hold_until_page_ready("/books/d.pdf"));
  // A path answered with false is not stored as well, or d.pdf would turn up here and be opened
  // twice.
  EXPECT_TRUE(call(h.table, "take_launch_pdf", Json::object()).value.is_null());
  // Reloading: held again until the new page takes it.
  h.launch.page_loading();
  EXPECT_TRUE(h.launch.hold_until_page_ready("/books/e.pdf"));
  EXPECT_EQ(call(h.table, "take_launch_pdf", Json::object()).value, "/books/e.pdf");
  EXPECT_FALSE(h.launch.hold_until_page_ready("/books/f.pdf"));
}

// The store travels as text, not JSON: the bytes given are the bytes stored
// and loaded, a byte-order mark and a lone surrogate's escape included.
TEST(CommandTable, SavesAndLoadsTheStoreAsText) {
  HostTable h;
  EXPECT_EQ(h.table.takes_text("save_data"), TakesText::Yes);
  EXPECT_EQ(h.table.takes_text("load_data"), TakesText::No);
  Reply empty = call(h.table, "load_data", Json::object());
  ASSERT_EQ(empty.kind, Reply::Kind::Text);
  // With no store file yet the answer is an empty text and not an error.
  EXPECT_EQ(empty.text, "");
  for (std::string content : {"{\"t\":\"书\"}"s, "\xEF\xBB\xBF{\"t\":\"\\ud83d\"}"s}) {
    EXPECT_TRUE(call(h.table, "save_data", Json::object(), content).value.is_null());
    EXPECT_EQ(read_file(h.store.path()), content);
    EXPECT_EQ(call(h.table, "load_data", Json::object()).text, content);
  }
}

// Pieces are cut by bytes, a character's bytes may fall in two of them.
TEST(CommandTable, SavesATextThatComesInPieces) {
  HostTable h;
  // 11 bytes: six before the character, three for it and two after. Cutting at 7 leaves one byte
  // of the character in the first piece and two in the second.
  const std::string text = "{\"t\":\"书\"}";
  const Json size = text.size();
  // `at` is where the piece begins and `size` the length of the whole text, both in bytes. Until
  // the pieces reach that size the reply asks for more and nothing is written to the store's path.
  EXPECT_EQ(call(h.table, "save_data", {{"at", 0}, {"size", size}}, text.substr(0, 7)).value, (Json{{"more", true}}));
  EXPECT_FALSE(g_file_test(h.store.path().c_str(), G_FILE_TEST_EXISTS));
  // 7 + 4 = 11 completes the text, so this call writes the file and answers null, as a save in one
  // piece does.
  EXPECT_TRUE(call(h.table, "save_data", {{"at", 7}, {"size", size}}, text.substr(7)).value.is_null());
  EXPECT_EQ(read_file(h.store.path()), text);
  // A piece at 3 does not follow on from anything, since the save before it was completed. It is
  // refused and the stored file stays as it was.
  Reply skipped = call(h.table, "save_data", {{"at", 3}, {"size", size}}, "x");
  EXPECT_EQ(skipped.kind, Reply::Kind::Error);
  EXPECT_EQ(read_file(h.store.path()), text);
}

TEST(CommandTable, SavesOnlyOverTheFileLastSeenWhenAskedTo) {
  HostTable h;
  const Json if_unchanged = {{"ifUnchanged", true}};
  // With no file there and none seen before, nothing has changed, so the first save goes through.
  EXPECT_TRUE(call(h.table, "save_data", if_unchanged, "{\"a\":1}").value.is_null());
  // Writes the store's own file from outside, as another program would. The path has to match the
  // one the `HostTable` constructor builds.
  h.dir.write("data/com.quenby.app/data.json", "{\"other\":2}");
  // The refusal is an ordinary JSON reply and not an error, so the page can tell it from a failed
  // write.
  EXPECT_EQ(call(h.table, "save_data", if_unchanged, "{\"a\":3}").value, (Json{{"changed", true}}));
  EXPECT_EQ(read_file(h.store.path()), "{\"other\":2}");
  // Loading makes the file as it is now the one last seen, and so the same save that was just
  // refused is accepted next.
  EXPECT_EQ(call(h.table, "load_data", Json::object()).text, "{\"other\":2}");
  EXPECT_TRUE(call(h.table, "save_data", if_unchanged, "{\"a\":3}").value.is_null());
  EXPECT_EQ(read_file(h.store.path()), "{\"a\":3}");
}

TEST(CommandTable, AnswersAThrowingHandlerWithAnErrorThatKeepsTheExceptionToItself) {
  CommandTable table;
  table.add_sync("explode", {}, [](const Json&) -> Reply { throw std::runtime_error("boom"); });
  // Reading a number as a string makes the JSON library throw an exception of its own, the kind a
  // handler meets when its declared arguments and its code disagree.
  table.add_sync("misread", {}, [](const Json&) { return Reply::json(Json(5).get<std::string>()); });
  for (const char* name : {"explode", "misread"}) {
    Reply reply = call(table, name, Json::object());
    EXPECT_EQ(reply.kind, Reply::Kind::Error);
    // The whole text is compared, so a reply that let "boom" or the library's message through
    // would fail.
    EXPECT_EQ(reply.error, "command `" + std::string(name) + "` failed");
  }
}

TEST(CommandTable, ChecksNestedArgumentsAndNamesTheMember) {
  CommandTable table;
  std::vector<Json> seen;
  // `false` marks a member that may be missing or null. `x` has no such mark, so a `window`
  // without it is refused. The objects and texts inside arrays have an empty name because messages
  // refer to them by index, as in `filters[0].extensions[1]`.
  table.add_sync(
      "choose",
      {{"title", ArgType::Text, false},
       array_of("filters",
                object_with("", {{"name", ArgType::Text, false}, array_of("extensions", {"", ArgType::Text}, false)}),
                false),
       object_with("window", {{"x", ArgType::Int64}}, false)},
      [&seen](const Json& a) {
        // Records the calls that reach the handler, so that the count at the end shows the refused
        // ones never did.
        seen.push_back(a);
        return Reply::json(member_or<std::string>(a, "title", "untitled"));
      });
  struct Case {
    Json args;
    // Only a part of the message, looked for anywhere in it, so a case may give just the member's
    // name or the reason too.
    std::string problem;  // empty when the call passes the check
  } cases[] = {
      {{{"filters", {{{"name", 5}}}}}, "`filters[0].name` for command `choose`: expected a string without NUL"},
      {{{"filters", {{{"name", "PDF"}, {"extensions", {"pdf", 7}}}}}}, "`filters[0].extensions[1]`"},
      {{{"filters", {{{"name", "A"}}, {{"extensions", "pdf"}}}}},
       "`filters[1].extensions` for command `choose`: expected an array"},
      {{{"filters", {"PDF"}}}, "`filters[0]` for command `choose`: expected an object"},
      {{{"filters", {nullptr}}}, "`filters[0]`"},
      {{{"filters", {{{"name", "P\0DF"s}}}}}, "`filters[0].name`"},
      {{{"filters", Json::object()}}, "`filters` for command `choose`: expected an array"},
      {{{"window", Json::object()}}, "`window.x` for command `choose`: missing"},
      {{{"window", {{"x", "left"}}}}, "`window.x`"},
      {{{"title", nullptr}, {"filters", {{{"name", nullptr}}, Json::object()}}}, ""},
      {{{"filters", {{{"name", "PDF"}, {"extensions", {"pdf"}}}}}, {"window", {{"x", -3}}}}, ""},
      {{{"filters", Json::array()}}, ""},
  };
  for (const auto& c : cases) {
    Reply reply = call(table, "choose", c.args);
    if (c.problem.empty()) {
      EXPECT_EQ(reply.kind, Reply::Kind::Json) << c.args << " " << reply.error;
      continue;
    }
    EXPECT_EQ(reply.error_kind, Reply::ErrorKind::Argument) << c.args;
    EXPECT_NE(reply.error.find(c.problem), std::string::npos) << c.args << ": " << reply.error;
  }
  // Three is the number of cases with an empty `problem`. A case added without one changes this
  // count.
  EXPECT_EQ(seen.size(), 3u) << "only calls that fit the shape reach the handler";
  // An optional member given as null reaches the handler, where `member_or` treats it as missing
  // and returns the fallback.
  EXPECT_EQ(call(table, "choose", {{"title", nullptr}}).value, "untitled");
}
