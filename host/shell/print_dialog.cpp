// `print_document {path, password?, page}`: the system's print dialog for the
// document on screen, then its own pages sent to the chosen printer. The print
// system sends a file whole, so a range, or a document that needs a password,
// goes as a copy of just those pages (print_file.h) in the program's cache
// folder, removed once it has been sent. The dialog remembers the printer and
// its options from one print to the next, not the pages.
#include <sys/stat.h>

#include <glib/gstdio.h>
#include <gtk/gtkunixprint.h>

#include <memory>

#include "fs_util.h"
#include "path_text.h"
#include "print_file.h"
#include "shell.h"

namespace lirrow {
namespace {

constexpr const char* kSettingsFileName = "print-settings.ini";  // in the data folder
constexpr const char* kCopyFolderName = "print";                 // in the cache folder

std::string settings_path(const Shell& shell) { return shell.folders.data + "/" + kSettingsFileName; }

GtkPrintSettings* remembered_settings(const Shell& shell) {
  GtkPrintSettings* settings = gtk_print_settings_new_from_file(settings_path(shell).c_str(), nullptr);
  return settings ? settings : gtk_print_settings_new();
}

// The pages of one print are not those of the next.
void forget_pages(GtkPrintSettings* settings) {
  gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_ALL);
  gtk_print_settings_unset(settings, GTK_PRINT_SETTINGS_PAGE_RANGES);
}

void remember_settings(const Shell& shell, GtkPrintSettings* chosen) {
  GtkPrintSettings* kept = gtk_print_settings_copy(chosen);
  forget_pages(kept);
  GError* error = nullptr;
  if (!gtk_print_settings_to_file(kept, settings_path(shell).c_str(), &error)) {
    g_warning("print settings not kept: %s", error->message);
    g_error_free(error);
  }
  g_object_unref(kept);
}

// The pages the dialog chose, or none for every page.
std::optional<std::vector<PageSpan>> chosen_spans(GtkPrintSettings* settings, int current_page) {
  switch (gtk_print_settings_get_print_pages(settings)) {
    case GTK_PRINT_PAGES_CURRENT: return std::vector<PageSpan>{{current_page, current_page}};
    case GTK_PRINT_PAGES_RANGES: {
      int count = 0;
      GtkPageRange* ranges = gtk_print_settings_get_page_ranges(settings, &count);
      std::vector<PageSpan> spans;
      for (int i = 0; i < count; ++i) spans.push_back({ranges[i].start + 1, ranges[i].end + 1});
      g_free(ranges);
      return spans;
    }
    default: return std::nullopt;
  }
}

struct PrintRun {
  Shell* shell;
  std::string path;
  std::string password;
  int page;
  Responder respond;
  GtkPrinter* printer = nullptr;
  GtkPrintSettings* settings = nullptr;
  GtkPageSetup* page_setup = nullptr;
  FileHandle source;
  std::string copy_path;

  ~PrintRun() {
    if (!copy_path.empty()) g_unlink(copy_path.c_str());
    if (printer) g_object_unref(printer);
    if (settings) g_object_unref(settings);
    if (page_setup) g_object_unref(page_setup);
    // Not kept past the print.
    std::fill(password.begin(), password.end(), '\0');
  }
};

bool dialog_open = false;

void finish(std::shared_ptr<PrintRun> run, Reply reply) { run->respond(std::move(reply)); }

void send_job(std::shared_ptr<PrintRun> run) {
  gchar* name = g_path_get_basename(run->path.c_str());
  // The pages are cut already: the printer prints the file whole.
  forget_pages(run->settings);
  GtkPrintJob* job = gtk_print_job_new(name, run->printer, run->settings, run->page_setup);
  g_free(name);
  GError* error = nullptr;
  bool set = run->copy_path.empty() ? gtk_print_job_set_source_fd(job, run->source.get(), &error)
                                    : gtk_print_job_set_source_file(job, run->copy_path.c_str(), &error);
  if (!set) {
    std::string message = error->message;
    g_error_free(error);
    g_object_unref(job);
    finish(run, Reply::failure(message));
    return;
  }
  // A print to a file makes the user's own file, created as the job starts:
  // it gets the user's umask, not the program's.
  mode_t own = umask(user_umask());
  gtk_print_job_send(
      job,
      [](GtkPrintJob* sent, gpointer data, const GError* failed) {
        auto run = *static_cast<std::shared_ptr<PrintRun>*>(data);
        finish(run, failed ? Reply::failure(failed->message) : Reply::json({{"printed", true}}));
        g_object_unref(sent);
      },
      new std::shared_ptr<PrintRun>(run), [](gpointer data) { delete static_cast<std::shared_ptr<PrintRun>*>(data); });
  umask(own);
}

// Reads the document and makes the file to send off the main loop; a large
// book takes a while to parse and to cut.
void prepare_and_send(std::shared_ptr<PrintRun> run, std::optional<std::vector<PageSpan>> spans) {
  std::string folder = run->shell->folders.cache + "/" + kCopyFolderName;
  run_off_loop(Lane::Files, [run, spans = std::move(spans), folder]() -> MainLoopStep {
    FoundFile found = FoundFile::at(run->path);
    if (run->shell->grants.admit(run->path, found) != Admission::Allowed) {
      return [run] { finish(run, Reply::failure(kFileNotChosen, Reply::ErrorKind::Permission)); };
    }
    run->source = found.open_for_reading();
    if (!run->source) {
      std::string message = found.error() ? os_error_text(found.error()) : os_error_text(errno);
      return [run, message] { finish(run, Reply::failure(message)); };
    }
    auto made = print_file_for(run->source.get(), run->password, spans, folder);
    return [run, made = std::move(made)] {
      if (!made.ok()) {
        bool refused = made.error() == kPrintingNotAllowed;
        finish(run, Reply::failure(made.error(), refused ? Reply::ErrorKind::Permission : Reply::ErrorKind::Command));
        return;
      }
      run->copy_path = made.value().copy_path;
      send_job(run);
    };
  });
}

void on_response(GtkDialog* dialog, int response, gpointer data) {
  auto run = *static_cast<std::shared_ptr<PrintRun>*>(data);
  auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  std::optional<std::vector<PageSpan>> spans;
  if (response == GTK_RESPONSE_OK) {
    run->printer = GTK_PRINTER(g_object_ref(gtk_print_unix_dialog_get_selected_printer(unix_dialog)));
    run->settings = gtk_print_unix_dialog_get_settings(unix_dialog);
    run->page_setup = GTK_PAGE_SETUP(g_object_ref(gtk_print_unix_dialog_get_page_setup(unix_dialog)));
    spans = chosen_spans(run->settings, run->page);
    remember_settings(*run->shell, run->settings);
  }
  dialog_open = false;
  gtk_widget_destroy(GTK_WIDGET(dialog));
  if (response != GTK_RESPONSE_OK) {
    finish(run, Reply::json({{"cancelled", true}}));
  } else if (!gtk_printer_accepts_pdf(run->printer)) {
    finish(run, Reply::failure("the printer takes no PDF"));
  } else {
    prepare_and_send(run, std::move(spans));
  }
}

void show_print_dialog(Shell& shell, const Json& args, Responder respond) {
  if (dialog_open) {
    respond(Reply::failure("a print dialog is open already"));
    return;
  }
  auto path = path_from_text(args["path"].get_ref<const std::string&>());
  if (!shell.grants.chosen(*path)) {
    respond(Reply::failure(kFileNotChosen, Reply::ErrorKind::Permission));
    return;
  }
  auto run = std::make_shared<PrintRun>();
  run->shell = &shell;
  run->path = *path;
  run->password = member_or<std::string>(args, "password", "");
  run->page = static_cast<int>(std::max<uint64_t>(args["page"].get<uint64_t>(), 1));
  run->respond = std::move(respond);

  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, shell.window);
  auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  GtkPrintSettings* settings = remembered_settings(shell);
  gtk_print_unix_dialog_set_settings(unix_dialog, settings);
  g_object_unref(settings);
  gtk_print_unix_dialog_set_current_page(unix_dialog, run->page - 1);
  // The document goes to the printer as the PDF it is.
  gtk_print_unix_dialog_set_manual_capabilities(unix_dialog, GTK_PRINT_CAPABILITY_GENERATE_PDF);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(on_response), new std::shared_ptr<PrintRun>(run),
      [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<PrintRun>*>(data); }, G_CONNECT_DEFAULT);
  dialog_open = true;
  gtk_widget_show(dialog);
}

}  // namespace

void register_print_dialog(Shell& shell) {
  Shell* s = &shell;
  shell.commands.add(
      {"print_document",
       {{"path", ArgType::Path}, {"password", ArgType::Text, false}, {"page", ArgType::UInt64}},
       [s](const Json& a, std::string, Responder respond) { show_print_dialog(*s, a, std::move(respond)); }});
}

}  // namespace lirrow
