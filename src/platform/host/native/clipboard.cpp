#include "platform/host/native/clipboard.h"

#include <gtk/gtk.h>

namespace host::native::Clipboard {
namespace {

GtkClipboard* Board() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

void ProvideAddress(GtkClipboard*, GtkSelectionData* selection, guint, void* address) {
  char* addresses[] = {static_cast<char*>(address), nullptr};
  if (!gtk_selection_data_set_uris(selection, addresses)) {
    gtk_selection_data_set_text(selection, addresses[0], -1);
  }
}

void ForgetAddress(GtkClipboard*, void* address) { g_free(address); }

}  // namespace

void SetText(const std::string& text) { gtk_clipboard_set_text(Board(), text.c_str(), -1); }

bool SetFileAddress(const std::string& address) {
  g_autoptr(GtkTargetList) kinds = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_uri_targets(kinds, 0);
  gtk_target_list_add_text_targets(kinds, 0);
  int count = 0;
  GtkTargetEntry* table = gtk_target_table_new_from_list(kinds, &count);

  char* kept = g_strdup(address.c_str());
  const bool isSet =
      gtk_clipboard_set_with_data(Board(), table, count, ProvideAddress, ForgetAddress, kept);
  gtk_target_table_free(table, count);
  if (isSet) {
    gtk_clipboard_set_can_store(Board(), nullptr, 0);
  } else {
    g_free(kept);
  }
  return isSet;
}

std::optional<std::string> Text() {
  if (g_auto(GStrv) addresses = gtk_clipboard_wait_for_uris(Board()); addresses && addresses[0]) {
    return addresses[0];
  }
  g_autofree char* text = gtk_clipboard_wait_for_text(Board());
  return text ? std::optional<std::string>(text) : std::nullopt;
}

void HandOver() { gtk_clipboard_store(Board()); }

}  // namespace host::native::Clipboard
