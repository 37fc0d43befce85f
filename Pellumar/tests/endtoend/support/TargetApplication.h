#pragma once

#include <QProcess>
#include <optional>
#include <QString>
#include <QStringList>

namespace pellumar::endtoend {

// The small window with a line edit that a dictation types into, as a program of its own (so the
// application inserts into another process, as it does for a user), readable over AT-SPI.
class TargetApplication {
 public:
  // With `selectedText`, its field is a text edit that starts with that text selected (else as
  // the test's own environment says).
  explicit TargetApplication(const std::optional<QString>& selectedText = std::nullopt);
  ~TargetApplication();
  TargetApplication(const TargetApplication&) = delete;
  TargetApplication& operator=(const TargetApplication&) = delete;

  // Waits until its line edit has the keyboard focus.
  bool waitUntilFocused(int timeoutMs);
  // Waits until the line edit holds some text and it has not changed for `settleMs`; answers it.
  QString waitForText(int timeoutMs, int settleMs = 500);
  // The same for a field that already holds `before`: waits until its text differs from it and
  // has settled; answers `before` when nothing changed in time.
  QString waitForChangedText(const QString& before, int timeoutMs, int settleMs = 500);
  // The line edit's text as last reported.
  QString text();
  // The mouse buttons that reached the window, in order, each "<Qt button value> press|release".
  QStringList buttonsReceived();
  // When the text last changed, in milliseconds since the epoch (0 before any change).
  qint64 lastChangeAt() const { return lastChangeAt_; }

 private:
  void readReports();

  QProcess process_;
  QByteArray pending_;
  QString text_;
  QStringList buttons_;
  bool focused_ = false;
  qint64 lastChangeAt_ = 0;
};

}  // namespace pellumar::endtoend
