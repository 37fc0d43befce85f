#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

// Inside a test: fails where a display is required (CI) and no usable session runs, else skips.
#define REQUIRE_DESKTOP_SESSION()                                                                      \
  do {                                                                                                 \
    if (const auto reason = ::pellumar::endtoend::DesktopSession::unavailableReason()) {               \
      if (qEnvironmentVariableIntValue("PELLUMAR_REQUIRE_DISPLAY") == 1) FAIL() << qPrintable(*reason); \
      GTEST_SKIP() << qPrintable(*reason);                                                             \
    }                                                                                                  \
  } while (false)

namespace pellumar::endtoend {

// The private desktop session testing/data/with-desktop-session.sh started around this process:
// its folders, and the programs a user would use in it (keys, mouse, sound).
class DesktopSession {
 public:
  // Why this process runs outside a usable session; nothing when it runs inside one.
  static std::optional<QString> unavailableReason();

  static QString root();
  static QString modelsFolder();
  static QString testCatalogue();
  // The generated model the session's writer put into the models folder.
  static QString generatedModel();

  struct ToolOutcome {
    bool ok = false;
    QString output;
  };
  // Runs a program of the session (xdotool, paplay, pactl, espeak-ng, sox) to its end.
  static ToolOutcome run(const QString& program, const QStringList& arguments, int timeoutMs = 30'000);
  // `xdotool search <criteria>`: the windows that match, none when none does, nothing when xdotool
  // gave no answer. xdotool reads the window tree one window at a time and ends with an X error
  // when a window it was reading goes meanwhile (a menu closing, a window mapping and unmapping as
  // the application starts): that search tells nothing of what it looked for, and is asked again.
  static std::optional<QStringList> searchWindows(const QStringList& criteria, int timeoutMs = 30'000);

  // `xdotool key <keys>`: a press and release the way a user types them, e.g. "ctrl+alt+space".
  static ToolOutcome pressKeys(const QString& keys);
  // Holds one key down or lets it go, by its key code on the session's display. `xdotool keydown
  // Control_R` would first press the left Control key to make the keysym's modifier, and a hold
  // key held together with another modifier rightly starts nothing.
  static ToolOutcome holdKey(const QString& keysym, bool down);
  // Plays a sound file into the null sink the microphone listens to; returns when it has played.
  static ToolOutcome playIntoMicrophone(const QString& path);

  // A 16 kHz mono WAV of the sentence spoken by espeak-ng, made in the session's folder.
  static std::optional<QString> spokenSentence(const QString& sentence, const QString& name);
};

}  // namespace pellumar::endtoend
