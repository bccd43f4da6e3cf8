#include "host_commands.h"

#include <memory>

#include <glib.h>
#ifdef __linux__
#include <sched.h>
#endif

#include "file_grants.h"
#include "path_text.h"
#include "pdf_files.h"
#include "pieced_text.h"

namespace lirrow {
namespace {

template <class T, class ToReply>
Reply reply_from(Result<T> result, ToReply to_reply) {
  if (!result.ok()) return Reply::failure(result.error());
  return to_reply(std::move(result.value()));
}

// The file a `path` argument names; the argument check has made sure it names one.
std::string path_arg(const Json& args) { return *path_from_text(args["path"].get_ref<const std::string&>()); }

// Runs `use(found, path)` on the file the `path` argument names, looked up
// once, when the user chose it; refuses any other.
template <class Use>
Reply with_chosen_file(FileGrants& grants, const Json& args, Use use) {
  std::string path = path_arg(args);
  FoundFile found = FoundFile::at(path);
  if (auto refused = refusal_of(grants.admit(path, found))) return std::move(*refused);
  return use(found, path);
}

}  // namespace

std::optional<Reply> refusal_of(Admission admission) {
  switch (admission) {
    case Admission::NotChosen: return Reply::failure(kFileNotChosen, Reply::ErrorKind::Permission);
    case Admission::Changed: return Reply::failure(kFileChanged);
    case Admission::Allowed: break;
  }
  return std::nullopt;
}

// Kept for other callers (scripts and tools that drive the program); the
// interface reads a document with pdf_file_info and read_pdf_ranges instead.
// The scheme's /.file/ route (scheme_routes.cpp) stays for them likewise.
const std::vector<std::string> kCommandsForOtherCallers = {"pdf_file_size", "read_pdf_chunk", "read_pdf_bytes"};

namespace {

// The processors this process may run on: its affinity (taskset, a container's
// cpuset), which GLib's count and the web view's navigator.hardwareConcurrency do not heed.
unsigned processors_allowed() {
#ifdef __linux__
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
  return g_get_num_processors();
}

void register_commands_for_other_callers(CommandTable& table, FileGrants& grants) {
  const ArgSpec path{"path", ArgType::Path};

  table.add_sync(
      "pdf_file_size", {path},
      [&grants](const Json& a) {
        return with_chosen_file(grants, a, [](const FoundFile& found, const std::string&) {
          return reply_from(pdf_file_size(found), [](uint64_t size) { return Reply::json(size); });
        });
      },
      Lane::Files);

  table.add_sync(
      "read_pdf_chunk",
      {path, {"offset", ArgType::UInt64}, {"len", ArgType::UInt64}, {"version", ArgType::Text, false}},
      [&grants](const Json& a) {
        return with_chosen_file(grants, a, [&a](const FoundFile& found, const std::string& path) {
          return reply_from(read_pdf_chunk(found, path, a["offset"].get<uint64_t>(), a["len"].get<uint64_t>(),
                                           member_or<std::string>(a, "version", "")),
                            [](Bytes bytes) { return Reply::raw(std::move(bytes)); });
        });
      },
      Lane::Files);

  table.add_sync(
      "read_pdf_bytes", {path},
      [&grants](const Json& a) {
        return with_chosen_file(grants, a, [](const FoundFile& found, const std::string& path) {
          return reply_from(read_pdf_bytes(found, path),
                            [](TextPieces pieces) { return Reply::stream(std::move(pieces)); });
        });
      },
      Lane::Files);
}

}  // namespace

void register_host_commands(CommandTable& table, LaunchPdf& launch_pdf, StoreFile& store, FileGrants& grants) {
  const ArgSpec path{"path", ArgType::Path};

  table.add_sync("take_launch_pdf", {}, [&launch_pdf](const Json&) {
    auto taken = launch_pdf.take();
    return Reply::json(taken ? Json(*taken) : Json(nullptr));
  });
  register_commands_for_other_callers(table, grants);

  table.add_sync("processor_count", {}, [](const Json&) { return Reply::json(processors_allowed()); });

  table.add_sync(
      "pdf_file_info", {path},
      [&grants](const Json& a) {
        return with_chosen_file(grants, a, [](const FoundFile& found, const std::string& path) {
          return reply_from(pdf_file_info(found, path), [](PdfFileInfo info) {
            return Reply::json({{"size", info.size}, {"version", info.version}});
          });
        });
      },
      Lane::Files);

  table.add_sync(
      "read_pdf_ranges",
      {path,
       array_of("ranges", object_with("", {{"offset", ArgType::UInt64}, {"len", ArgType::UInt64}})),
       {"version", ArgType::Text, false}},
      [&grants](const Json& a) {
        std::vector<ByteRange> ranges;
        for (const auto& range : a["ranges"])
          ranges.push_back({range["offset"].get<uint64_t>(), range["len"].get<uint64_t>()});
        return with_chosen_file(grants, a, [&](const FoundFile& found, const std::string& path) {
          return reply_from(read_pdf_ranges(found, path, ranges, member_or<std::string>(a, "version", "")),
                            [](Bytes bytes) { return Reply::raw(std::move(bytes)); });
        });
      },
      Lane::Files);

  // The store travels as its text, the reply's or the request's whole body:
  // "" when there is no store yet.
  table.add_sync(
      "load_data", {},
      [&store, &grants](const Json&) {
        return reply_from(store.load(), [&grants](std::string text) {
          // The recent list as this session found it names files chosen before.
          grants.note_earlier_store(text);
          return Reply::plain_text(std::move(text));
        });
      },
      Lane::Store);

  // With ifUnchanged, a file that another program changed since this one last
  // read or wrote it is left alone, and the reply says so: {"changed": true}.
  // With `size`, the body is the piece at byte `at` of a text of that size;
  // the pieces before the last are answered {"more": true}, the last one as
  // the whole text's save. The store's commands run one at a time, in order.
  auto pieces = std::make_shared<PiecedText>();
  table.add_text_sync(
      "save_data",
      {{"ifUnchanged", ArgType::Bool, false}, {"at", ArgType::UInt64, false}, {"size", ArgType::UInt64, false}},
      [&store, &grants, pieces](const Json& a, std::string content) {
        // Saved before it was ever loaded: the store as it was is what came before.
        if (!grants.knows_earlier_store()) {
          auto before = store.load();
          grants.note_earlier_store(before.ok() ? before.value() : std::string());
        }
        if (auto size = a.find("size"); size != a.end() && !size->is_null()) {
          auto whole = pieces->add(member_or<uint64_t>(a, "at", 0), size->get<uint64_t>(), content);
          if (!whole.ok()) return Reply::failure(whole.error());
          if (!whole.value()) return Reply::json({{"more", true}});
          content = std::move(*whole.value());
        }
        if (a.value("ifUnchanged", Json(false)) != true) {
          return reply_from(store.save(content), [](std::monostate) { return Reply::json(nullptr); });
        }
        return reply_from(store.save_if_unchanged(content), [](bool written) {
          return Reply::json(written ? Json(nullptr) : Json{{"changed", true}});
        });
      },
      Lane::Store);
}

}  // namespace lirrow
