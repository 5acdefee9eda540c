// Native open and save dialogs (GtkFileChooserNative: the desktop portal's
// dialog where there is one), shown without blocking the event loop.
#pragma once

#include <gtk/gtk.h>

#include "host/commands.h"

namespace veydra::host {

class GtkDialogs : public DialogPort {
 public:
  // The dialogs sit on top of the window that `parent` answers (may be null).
  explicit GtkDialogs(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}
  void openFile(const std::string& title, const std::vector<FileFilter>& filters,
                std::function<void(std::optional<std::string>)> done) override;
  void saveFile(const std::string& title, const std::string& defaultName, const std::vector<FileFilter>& filters,
                std::function<void(std::optional<std::string>)> done) override;

 private:
  void show(GtkFileChooserAction action, const std::string& title, const std::string& defaultName,
            const std::vector<FileFilter>& filters, std::function<void(std::optional<std::string>)> done);
  std::function<GtkWindow*()> parent_;
};

}  // namespace veydra::host
