#pragma once

#include <deque>

#include "platform/host/desktop.h"

namespace host {

/// A desktop whose user is a script. It touches nothing outside the process.
class ScriptedDesktop : public Desktop {
 public:
  /// With no display, copying and launching fail. A pretended one records them.
  enum class Display { None, Pretended };
  explicit ScriptedDesktop(Display display = Display::None);

  /// Answers the open file chooser, or else the next one to open. A chooser waits for this.
  void Pick(std::optional<Path> file);
  bool IsChoosingFile() const { return !_choosers.empty(); }

  /// The newest notification that has not been clicked, or null.
  const Notification* LastNotification() const;
  /// Clicks that notification; false when there is none.
  bool ClickNotification();

  /// The addresses of the links and files that were opened or shown, oldest first.
  const std::vector<std::string>& Launched() const { return _launched; }

  void Pump() override;
  bool CopyText(const std::string& text) override;
  std::optional<std::string> ClipboardText() override { return _clipboard; }
  void ChooseFile(const FileQuestion& question, FileAnswer answer) override;
  bool CanNotify() override { return canNotify; }

  /// Whether the user lets the app post notifications.
  bool canNotify = true;

 private:
  bool Post(Notification notification) override;
  bool CopyAddress(const std::string& fileAddress) override { return CopyText(fileAddress); }
  bool Launch(const std::string& address) override;
  bool Reveal(const std::string& fileAddress) override { return Launch(fileAddress); }

  bool _hasDisplay;
  std::optional<std::string> _clipboard;
  std::deque<FileAnswer> _choosers;
  std::deque<std::optional<Path>> _picks;
  std::vector<Notification> _notifications;
  std::vector<Notification> _clicked;
  std::vector<std::string> _launched;
};

}  // namespace host
