#include "support/ShotFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QQuickWindow>
#include <QTest>
#include <atomic>
#include <cstdio>

#include "VornTokens.h"

namespace pellumar::app::testing {

namespace {

std::atomic<int> qmlProblems{0};

// What QML reports (a warning names its file or comes from a qt.qml category); the platform's
// notes on what it cannot do are not faults of the screens.
void countProblems(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool quiet = type == QtDebugMsg || type == QtInfoMsg;
  const bool fromQml = message.contains(QLatin1String(".qml")) ||
                       (context.category && QByteArray(context.category).startsWith("qt.qml"));
  if (!quiet && fromQml) ++qmlProblems;
  std::fprintf(stderr, "%s%s\n", quiet ? "" : "problem: ", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

}  // namespace

ShotFolder::ShotFolder(const QCoreApplication& app) {
  QCommandLineParser parser;
  const QCommandLineOption out({QStringLiteral("out")}, QStringLiteral("Folder of the pictures."), QStringLiteral("dir"));
  const QCommandLineOption suffix({QStringLiteral("suffix")}, QStringLiteral("Added to every name (\"-2x\")."),
                                  QStringLiteral("text"));
  const QCommandLineOption light({QStringLiteral("light")}, QStringLiteral("The desktop prefers the light appearance."));
  parser.addOptions({out, suffix, light});
  parser.process(app);
  appearance_ = std::make_unique<platform::FakeDesktopAppearance>(parser.isSet(light) ? platform::DesktopColorScheme::light
                                                                                      : platform::DesktopColorScheme::dark);
  design::VornTokens::useDesktopAppearance(appearance_.get());
  folder_ = QDir(parser.value(out));
  QDir().mkpath(folder_.path());
  tail_ = parser.value(suffix) + QStringLiteral(".png");
  qInstallMessageHandler(countProblems);
}

ShotFolder::~ShotFolder() { design::VornTokens::useDesktopAppearance(nullptr); }

bool ShotFolder::save(QQuickWindow* window, const QString& name, int settleMs) {
  QTest::qWait(settleMs);
  return save(window->grabWindow(), name);
}

bool ShotFolder::save(const QImage& picture, const QString& name) {
  const QString path = folder_.filePath(name + tail_);
  if (picture.isNull() || !picture.save(path)) {
    fail(QStringLiteral("could not write %1").arg(path));
    return false;
  }
  std::printf("%s\n", qUtf8Printable(path));
  return true;
}

void ShotFolder::fail(const QString& reason) {
  std::fprintf(stderr, "problem: %s\n", qUtf8Printable(reason));
  ok_ = false;
}

int ShotFolder::exitCode() const {
  if (qmlProblems > 0) std::fprintf(stderr, "problem: %d QML warning(s)\n", qmlProblems.load());
  return ok_ && qmlProblems == 0 ? 0 : 1;
}

}  // namespace pellumar::app::testing
