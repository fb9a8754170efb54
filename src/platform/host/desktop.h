// What the app asks of the desktop around its window. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace host {

struct FileQuestion {
  std::string title;
  std::vector<std::string> mimeTypes;  ///< Such as "image/jpeg". None admits every file.
};

/// Receives the chosen file, or nothing when the user chose none.
using FileAnswer = std::function<void(std::optional<Path>)>;

struct Notification {
  std::string title;
  std::string body;  ///< Plain text.
  std::function<void()> onClick;
};

/// A desktop is the current one from its construction to its destruction. The app calls
/// MakeNativeDesktop; tests and the driver make a ScriptedDesktop. An operation that answers a bool
/// tells whether it was done. Callbacks run inside Pump.
class Desktop {
 public:
  virtual ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  /// Serves the desktop and delivers its answers. The frame loop calls it once a frame.
  virtual void Pump() = 0;

  virtual bool CopyText(const std::string& text) = 0;
  /// Puts the address of one of the app's own files on the clipboard.
  bool CopyFile(const Path& file);
  /// The text on the clipboard; for a file, its address.
  virtual std::optional<std::string> ClipboardText() = 0;

  /// Returns at once; `answer` is called exactly once.
  virtual void ChooseFile(const FileQuestion& question, FileAnswer answer) = 0;

  /// Opens an http, https or mailto link in the user's program for it, and refuses any other.
  bool OpenLink(const std::string& link);
  /// Opens one of the app's own files in the user's program for it.
  bool OpenFile(const Path& file);
  /// Shows one of the app's own files in the file manager.
  bool ShowFile(const Path& file);
  /// The same for one of the app's own folders, such as its album.
  bool ShowFolder(const Path& folder);

  virtual bool CanNotify() = 0;
  bool Notify(Notification notification);
  /// Runs after the `onClick` of any notification. The window raises itself with it.
  std::function<void()> afterNotificationClick;

 protected:
  Desktop();

  /// `notification.onClick` is never empty.
  virtual bool Post(Notification notification) = 0;

  // These are given only addresses that have passed the checks.
  virtual bool CopyAddress(const std::string& fileAddress) = 0;
  virtual bool Launch(const std::string& address) = 0;
  virtual bool Reveal(const std::string& fileAddress) = 0;

 private:
  Desktop* _outer;  ///< Becomes current again when this one goes.
};

/// Throws std::logic_error when there is none.
Desktop& CurrentDesktop();

}  // namespace host
