/*
 * Shows GTK's native file chooser without a nested event loop. Both public methods go through
 * show, which puts the callback on the heap as the signal's user data; the response handler turns
 * the outcome into a path or nullopt, frees everything and then calls back.
 */
#include "host/gtk_dialogs.h"

#include <cctype>

namespace veydra::host {

namespace {

// Created in show and deleted in onResponse, so it lives as long as the dialog is open.
struct Pending {
  std::function<void(std::optional<std::string>)> done;
};

void onResponse(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  std::optional<std::string> path;
  // Cancelling or closing the dialog leaves path empty, which the caller receives as nullopt.
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      path = name;
      g_free(name);
    }
  }
  // The callback is moved out and the dialog released before it runs, so it may open another
  // dialog without this one still being held.
  auto done = std::move(pending->done);
  delete pending;
  g_object_unref(dialog);
  done(path);
}

// "json" matches report.json and REPORT.JSON alike.
std::string anyCase(const std::string& ext) {
  std::string pattern = "*.";
  for (unsigned char c : ext) {
    // Letters become a pair, so mp3 gives *.[mM][pP]3. The bytes are unsigned because isalpha is
    // undefined for negative values.
    if (std::isalpha(c)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(c));
      pattern += static_cast<char>(std::toupper(c));
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

}  // namespace

void GtkDialogs::show(GtkFileChooserAction action, const std::string& title, const std::string& defaultName,
                      const std::vector<FileFilter>& filters, std::function<void(std::optional<std::string>)> done) {
  bool save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  // The parent is asked for at each call, so the dialog attaches to the window that exists now.
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title.c_str(), parent_ ? parent_() : nullptr, action,
                                                              save ? "保存" : "打开", "取消");
  GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_select_multiple(fc, FALSE);
  if (save) {
    gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
    if (!defaultName.empty()) gtk_file_chooser_set_current_name(fc, defaultName.c_str());
  }
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    // A lone * must bypass anyCase, which would make it *.* and hide names without a dot.
    for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, ext == "*" ? "*" : anyCase(ext).c_str());
    gtk_file_chooser_add_filter(fc, filter);
  }
  // Connected before the dialog is shown, so no response can be missed.
  g_signal_connect(chooser, "response", G_CALLBACK(onResponse), new Pending{std::move(done)});
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void GtkDialogs::openFile(const std::string& title, const std::vector<FileFilter>& filters,
                          std::function<void(std::optional<std::string>)> done) {
  show(GTK_FILE_CHOOSER_ACTION_OPEN, title, "", filters, std::move(done));
}

void GtkDialogs::saveFile(const std::string& title, const std::string& defaultName,
                          const std::vector<FileFilter>& filters,
                          std::function<void(std::optional<std::string>)> done) {
  show(GTK_FILE_CHOOSER_ACTION_SAVE, title, defaultName, filters, std::move(done));
}

}  // namespace veydra::host
