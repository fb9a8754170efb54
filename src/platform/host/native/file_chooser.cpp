#include "platform/host/native/file_chooser.h"

#include <utility>

#include "platform/host/profile.h"

namespace host::native {
namespace {

GtkFileFilter* MakeFilter(const FileQuestion& question) {
  GtkFileFilter* filter = gtk_file_filter_new();
  for (const std::string& type : question.mimeTypes) {
    gtk_file_filter_add_mime_type(filter, type.c_str());
  }
  return filter;
}

}  // namespace

FileChooser::~FileChooser() {
  if (_dialog) gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(_dialog.get()));
}

void FileChooser::Open(const FileQuestion& question, FileAnswer answer) {
  if (_answer) return _defer(std::bind_front(std::move(answer), std::nullopt));
  _answer = std::move(answer);
  _dialog.reset(gtk_file_chooser_native_new(question.title.c_str(), nullptr,
                                            GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr));

  GtkFileChooser* chooser = GTK_FILE_CHOOSER(_dialog.get());
  if (!question.mimeTypes.empty()) gtk_file_chooser_set_filter(chooser, MakeFilter(question));
  const Path folder = _lastFolder.empty() ? CurrentFolders().gallery : _lastFolder;
  if (std::error_code ignored; std::filesystem::is_directory(folder, ignored)) {
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  }
  g_signal_connect(chooser, "response", G_CALLBACK(OnResponse), this);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void FileChooser::OnResponse(GtkNativeDialog* dialog, int response, FileChooser* self) {
  std::optional<Path> file;
  if (response == GTK_RESPONSE_ACCEPT) {
    g_autofree char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (name) file = name;
  }
  if (file) self->_lastFolder = file->parent_path();
  self->_defer(std::bind_front(std::exchange(self->_answer, {}), file));
}

}  // namespace host::native
