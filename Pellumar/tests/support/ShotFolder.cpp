/*
 * Turns Qt Quick windows into picture files and gathers whatever went wrong on the way into one
 * exit code. Both constructors end in open(), which must run before a picture is saved, since it
 * sets the folder, the message handler and the animation clock. A window then passes a size check,
 * a wait for loading and a stretch of animation time before it is grabbed, checked for contrast
 * and written. Failures do not stop the program: they clear ok_, which exitCode() reads together
 * with the count of QML problems.
 */
#include "support/ShotFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdio>

#include "VornTokens.h"
#include "support/PictureContrast.h"

namespace pellumar::app::testing {

namespace {

// Outside the class because a Qt message handler is a plain function with no object to count in,
// and atomic because any thread may log. Nothing resets it, so the count spans the whole process.
std::atomic<int> qmlProblems{0};

// What QML reports (a warning names its file or comes from a qt.qml category); the platform's
// notes on what it cannot do are not faults of the screens.
void countProblems(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool quiet = type == QtDebugMsg || type == QtInfoMsg;
  const bool fromQml = message.contains(QLatin1String(".qml")) ||
                       (context.category && QByteArray(context.category).startsWith("qt.qml"));
  // Messages that are not counted are still printed below, so a platform warning shows on the
  // output without changing the exit code.
  if (!quiet && fromQml) ++qmlProblems;
  std::fprintf(stderr, "%s%s\n", quiet ? "" : "problem: ", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

// How long a window may take to load its pages and pictures before the program gives up on it.
constexpr int loadingLimitMs = 20'000;

// The Loader's and the image's "Loading" status.
constexpr int loadingStatus = 2;

bool stillLoading(const QQuickItem* item) {
  const bool loads = item->inherits("QQuickLoader") || item->inherits("QQuickImageBase");
  if (loads && item->property("status").toInt() == loadingStatus) return true;
  const auto children = item->childItems();
  // The search goes on below a Loader that is ready, since what it loaded may hold another one
  // still loading.
  return std::any_of(children.begin(), children.end(), [](const QQuickItem* child) { return stillLoading(child); });
}

}  // namespace

ShotFolder::ShotFolder(const QCoreApplication& app) {
  QCommandLineParser parser;
  const QCommandLineOption out({QStringLiteral("out")}, QStringLiteral("Folder of the pictures."), QStringLiteral("dir"));
  const QCommandLineOption suffix({QStringLiteral("suffix")}, QStringLiteral("Added to every name (\"-2x\")."),
                                  QStringLiteral("text"));
  const QCommandLineOption light({QStringLiteral("light")}, QStringLiteral("The desktop prefers the light appearance."));
  parser.addOptions({out, suffix, light});
  // On an unknown option process() ends the program itself, so the lines below see only a command
  // line that parsed.
  parser.process(app);
  appearance_ = std::make_unique<platform::FakeDesktopAppearance>(parser.isSet(light) ? platform::DesktopColorScheme::light
                                                                                      : platform::DesktopColorScheme::dark);
  design::VornTokens::useDesktopAppearance(appearance_.get());
  open(parser.value(out), parser.value(suffix));
}

ShotFolder::ShotFolder(const QString& folder, const QString& suffix) { open(folder, suffix); }

void ShotFolder::open(const QString& folder, const QString& suffix) {
  folder_ = QDir(folder);
  QDir().mkpath(folder_.path());
  // The extension stays last and four characters long, because reportContrast() cuts it off:
  // "menu" with suffix "-2x" gives menu-2x.png and contrast/menu-2x.txt.
  tail_ = suffix + QStringLiteral(".png");
  qInstallMessageHandler(countProblems);
  clock_ = std::make_unique<SteppedAnimationClock>();
}

// Nothing of the window is still being built a little each frame either (a page, or the rows of a
// list it filled as it appeared): that building keeps the wall clock, not the pictures' clock.
static bool stillBuilding(const QQuickWindow* window) {
  const QObject* root = window->contentItem()->childItems().isEmpty() ? nullptr : window->contentItem()->childItems().first();
  QQmlEngine* engine = root ? qmlEngine(root) : nullptr;
  if (!engine) engine = qmlEngine(window);
  // The controller belongs to the engine, not to the window, so objects being built for another
  // window of the same engine hold this one up too. With no engine or controller, nothing counts
  // as being built.
  const QQmlIncubationController* controller = engine ? engine->incubationController() : nullptr;
  return controller && controller->incubatingObjectCount() > 0;
}

bool ShotFolder::finishedLoading(const QQuickWindow* window) {
  return !stillLoading(window->contentItem()) && !stillBuilding(window);
}

QString ShotFolder::unseenSize(const QQuickWindow* window) {
  const QSize size = window->size();
  const QSize minimum = window->minimumSize();
  // One side too small is enough: 800 x 600 fails a minimum of 900 x 500.
  if (size.width() < minimum.width() || size.height() < minimum.height()) {
    return QStringLiteral("the window is %1 x %2, below its minimum of %3 x %4, which no user can make it")
        .arg(size.width()).arg(size.height()).arg(minimum.width()).arg(minimum.height());
  }
  const QScreen* screen = window->screen();
  // Without a screen the window is measured against its own size, which passes.
  const QSize room = screen ? screen->availableGeometry().size() : size;
  if (size.width() > room.width() || size.height() > room.height()) {
    return QStringLiteral("the window is %1 x %2 on a screen of %3 x %4: the screen of the pictures is too small")
        .arg(size.width()).arg(size.height()).arg(room.width()).arg(room.height());
  }
  return QString();
}

ShotFolder::~ShotFolder() {
  // The design system holds a plain pointer to the object owned here, so it is withdrawn before
  // the members are destroyed. With the folder and suffix constructor appearance_ is null, and the
  // program's own appearance stays in place.
  if (appearance_) design::VornTokens::useDesktopAppearance(nullptr);
}

bool ShotFolder::save(QQuickWindow* window, const QString& name, int settleMs) {
  if (const QString unseen = unseenSize(window); !unseen.isEmpty()) {
    fail(QStringLiteral("%1: %2").arg(name, unseen));
    return false;
  }
  if (!QTest::qWaitFor([window] { return finishedLoading(window); }, loadingLimitMs)) {
    fail(QStringLiteral("%1: the window was still loading after %2 ms").arg(name).arg(loadingLimitMs));
    return false;
  }
  // Only after loading, or the entrance of a page that arrived late would still be running in the
  // picture.
  clock_->letPass(settleMs);
  const QImage picture = window->grabWindow();
  // Low contrast is only reported: it changes neither the result nor the exit code.
  reportContrast(lowContrastTexts(window, picture), name);
  return writePicture(picture, name);
}

bool ShotFolder::waitForShownWindowsToLoad() {
  const auto allLoaded = [] {
    // Asked anew at each poll, so a window opened during the wait is waited for as well.
    const auto windows = QGuiApplication::topLevelWindows();
    return std::all_of(windows.begin(), windows.end(), [](QWindow* window) {
      auto* quick = qobject_cast<QQuickWindow*>(window);
      return !quick || !quick->isVisible() || finishedLoading(quick);
    });
  };
  if (QTest::qWaitFor(allLoaded, loadingLimitMs)) return true;
  fail(QStringLiteral("a window was still loading after %1 ms").arg(loadingLimitMs));
  return false;
}

void ShotFolder::letPass(int ms) {
  if (waitForShownWindowsToLoad()) clock_->letPass(ms);
}

bool ShotFolder::letPassUntil(const std::function<bool()>& condition, int limitMs) {
  // False has two meanings: a loading timeout has already failed the program, while a condition
  // that never held is left to the caller to judge.
  return waitForShownWindowsToLoad() && clock_->letPassUntil(condition, limitMs);
}

void ShotFolder::reportContrast(const QStringList& found, const QString& name) {
  const QString path = folder_.filePath(QStringLiteral("contrast/") + name + tail_.chopped(4) + QStringLiteral(".txt"));
  if (found.isEmpty()) {
    // A listing left by an earlier run would otherwise outlast the texts it names.
    QFile::remove(path);
    return;
  }
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(found.join(QLatin1Char('\n')).toUtf8() + '\n');
  for (const QString& line : found) std::printf("low contrast: %s: %s\n", qUtf8Printable(name), qUtf8Printable(line));
}

bool ShotFolder::save(const QImage& picture, const QString& name) {
  // Compared in device pixels: a 400 x 300 window at ratio 2 matches an 800 x 600 picture. A
  // picture of another size, such as a crop, is written unchecked, as its pixels would not line up
  // with the window's items.
  if (grabbedWindow_ && picture.size() == grabbedWindow_->size() * grabbedWindow_->devicePixelRatio())
    reportContrast(lowContrastTexts(grabbedWindow_, picture), name);
  return writePicture(picture, name);
}

bool ShotFolder::writePicture(const QImage& picture, const QString& name) {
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
  // Never set back to true, so a later picture that succeeds cannot hide this failure.
  ok_ = false;
}

int ShotFolder::exitCode() const {
  if (qmlProblems > 0) std::fprintf(stderr, "problem: %d QML warning(s)\n", qmlProblems.load());
  // Warnings that arrive after this call are missed, so it belongs after the last picture.
  return ok_ && qmlProblems == 0 ? 0 : 1;
}

}  // namespace pellumar::app::testing
