// Private to this folder: the desktop's dialog for opening a file. GTK must have been started.
#pragma once

#include <gtk/gtk.h>

#include "platform/host/desktop.h"
#include "platform/host/native/glib.h"

namespace host::native {

class FileChooser {
 public:
  explicit FileChooser(Defer defer) : _defer(std::move(defer)) {}
  ~FileChooser();

  /// One at a time: while the dialog is open, another question is answered with none.
  void Open(const FileQuestion& question, FileAnswer answer);

 private:
  static void OnResponse(GtkNativeDialog* dialog, int response, FileChooser* self);

  Defer _defer;
  ObjectPtr<GtkFileChooserNative> _dialog;
  FileAnswer _answer;
  Path _lastFolder;
};

}  // namespace host::native
