/*
 * Drives the desktop session from outside: it reads the session's places from environment
 * variables and runs command-line tools that find windows, press keys, make speech and play it.
 * All the tools go through one runner that blocks until the tool ends or its time is up and hands
 * back its success and its output. Xlib is used directly just to look up a key's code.
 */
#include "support/DesktopSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include "support/SessionModel.h"

// Last: Xlib defines macros (Status, None, Bool) that other headers must not see.
#include <X11/Xlib.h>

namespace pellumar::endtoend {

// A stated reason comes before the check of the root; nothing returned means the tests can run.
std::optional<QString> DesktopSession::unavailableReason() {
  const QString reason = qEnvironmentVariable("PELLUMAR_NO_DESKTOP_SESSION");
  if (!reason.isEmpty()) return reason;
  if (root().isEmpty()) return QStringLiteral("not started inside testing/data/with-desktop-session.sh");
  return std::nullopt;
}

QString DesktopSession::root() { return qEnvironmentVariable("PELLUMAR_SESSION_ROOT"); }
QString DesktopSession::modelsFolder() { return qEnvironmentVariable("PELLUMAR_SESSION_MODELS"); }
QString DesktopSession::testCatalogue() { return qEnvironmentVariable("PELLUMAR_TEST_CATALOGUE"); }
QString DesktopSession::generatedModel() { return QDir(modelsFolder()).filePath(sessionModelFilename); }

DesktopSession::ToolOutcome DesktopSession::run(const QString& program, const QStringList& arguments, int timeoutMs) {
  QProcess process;
  // Error messages land in the same output as results, which searchWindows relies on to recognise
  // an X error.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  ToolOutcome outcome;
  if (!process.waitForStarted(5'000)) {
    outcome.output = program + QStringLiteral(" did not start: ") + process.errorString();
    return outcome;
  }
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    // Waits for the killed process to be gone before the QProcess object is destroyed.
    process.waitForFinished();
    outcome.output = program + QStringLiteral(" did not finish in time");
    return outcome;
  }
  outcome.output = QString::fromUtf8(process.readAll());
  // An exit code means something only after a normal exit, so a crashed tool is told apart first.
  outcome.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  return outcome;
}

// An empty list means that nothing matched, nullopt that the search itself failed or ran out of
// time.
std::optional<QStringList> DesktopSession::searchWindows(const QStringList& criteria, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    // Retries share one time limit: with 5000 ms given and 1200 ms used, the next search gets 3800
    // ms.
    const qint64 left = timeoutMs - clock.elapsed();
    if (left <= 0) return std::nullopt;
    const ToolOutcome found = run(QStringLiteral("xdotool"), QStringList{QStringLiteral("search")} + criteria, static_cast<int>(left));
    if (found.ok) return found.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A search that matches nothing ends with status 1 and says nothing.
    if (found.output.trimmed().isEmpty()) return QStringList();
    // Only a failed X request is worth another try; any other message ends the search.
    if (!found.output.contains(QLatin1String("X Error of failed request"))) return std::nullopt;
  }
}

DesktopSession::ToolOutcome DesktopSession::pressKeys(const QString& keys) {
  return run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

// The key stays down after xdotool has ended, so a call with `down` true needs a later one with
// false for the same key.
DesktopSession::ToolOutcome DesktopSession::holdKey(const QString& keysym, bool down) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {false, QStringLiteral("no display")};
  // An unknown key name gives no keysym and so code 0, the same as a keysym this keyboard map
  // lacks; both are answered below.
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym.toLatin1().constData()));
  XCloseDisplay(display);
  if (code == 0) return {false, keysym + QStringLiteral(" has no key on this display")};
  return run(QStringLiteral("xdotool"), {down ? QStringLiteral("keydown") : QStringLiteral("keyup"), QString::number(code)});
}

DesktopSession::ToolOutcome DesktopSession::playIntoMicrophone(const QString& path) {
  // paplay ends when the file has been played, so the sentence is over on return; hence the longer
  // limit of 60 seconds.
  return run(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("test"), path}, 60'000);
}

std::optional<QString> DesktopSession::spokenSentence(const QString& sentence, const QString& name) {
  const QDir folder(root());
  const QString raw = folder.filePath(name + QStringLiteral("-raw.wav"));
  const QString wav = folder.filePath(name + QStringLiteral(".wav"));
  // A finished file is reused by its name alone, so a different sentence needs a different name.
  if (QFileInfo::exists(wav)) return wav;
  if (!run(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), raw, sentence}).ok) return std::nullopt;
  // Converts the raw speech to 16 kHz and one channel; the name checked above is written here, not
  // by espeak-ng.
  if (!run(QStringLiteral("sox"), {raw, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                                   QStringLiteral("1"), wav}).ok) {
    return std::nullopt;
  }
  return wav;
}

}  // namespace pellumar::endtoend
