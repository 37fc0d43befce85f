// The design system's gallery: every token, text style, surface and control in the states the
// screens use, one page at a time. A test program, never installed. With --screenshot it renders
// the page once (its animations on a clock the program steps), writes the picture and fails when
// QML reported any warning or error; without, it shows the page in a window.
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "DesignSystem.h"
#include "VornTokens.h"
#include "pellumar/testing/fakes/FakeDesktopAppearance.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "support/ShotFolder.h"
#include "support/SteppedAnimationClock.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)

namespace {

int qmlProblems = 0;

void countProblems(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) ++qmlProblems;
  std::fprintf(stderr, "%s%s\n", type == QtDebugMsg || type == QtInfoMsg ? "" : "problem: ",
               qUtf8Printable(qFormatLogMessage(type, context, message)));
}

void writeImage(const QString& path, const QSize& size, const std::function<void(QPainter&)>& paint) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter);
  painter.end();
  image.save(path);
}

// Page artwork as the application would ship it: one icon at 1×, one with only its 2× file, one
// that is not square; the rest have none and draw their tile.
QString writeArtwork(const QTemporaryDir& folder) {
  const QString icons = folder.filePath(QStringLiteral("SidebarIcons"));
  QDir().mkpath(icons);
  const auto tile = [](QPainter& painter, const QRectF& rect, const QColor& color) {
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(rect, rect.height() * 0.26, rect.height() * 0.26);
    painter.setBrush(Qt::white);
    painter.drawEllipse(rect.center(), rect.height() * 0.2, rect.height() * 0.2);
  };
  writeImage(icons + QStringLiteral("/general.png"), {30, 30},
             [&](QPainter& p) { tile(p, QRectF(0, 0, 30, 30), QColor(0x2D, 0x9C, 0x6A)); });
  writeImage(icons + QStringLiteral("/dictation@2x.png"), {60, 60},
             [&](QPainter& p) { tile(p, QRectF(0, 0, 60, 60), QColor(0xD0, 0x5A, 0x2A)); });
  writeImage(icons + QStringLiteral("/keyboard.png"), {60, 30},
             [&](QPainter& p) { tile(p, QRectF(0, 0, 60, 30), QColor(0x2A, 0x7F, 0xD0)); });
  QFile damaged(icons + QStringLiteral("/models.png"));
  if (damaged.open(QIODevice::WriteOnly)) damaged.write("not a picture");
  return folder.path();
}

// Items made by loaders and repeaters are children in the scene, not always QObject children.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption page({QStringLiteral("page")}, QStringLiteral("The page to show."), QStringLiteral("name"),
                                QStringLiteral("Tokens"));
  const QCommandLineOption contrast({QStringLiteral("increased-contrast")}, QStringLiteral("Increased contrast on."));
  const QCommandLineOption motion({QStringLiteral("reduce-motion")}, QStringLiteral("Reduce motion on."));
  const QCommandLineOption light({QStringLiteral("light")}, QStringLiteral("The desktop prefers the light appearance."));
  const QCommandLineOption focus({QStringLiteral("focus")}, QStringLiteral("The object that takes keyboard focus."),
                                 QStringLiteral("objectName"));
  const QCommandLineOption press({QStringLiteral("press")}, QStringLiteral("Objects the pointer goes down on and stays."),
                                 QStringLiteral("objectName"));
  const QCommandLineOption click({QStringLiteral("click")}, QStringLiteral("Objects clicked once."), QStringLiteral("objectName"));
  const QCommandLineOption screenshot({QStringLiteral("screenshot")}, QStringLiteral("Write the page to a PNG and quit."),
                                      QStringLiteral("file"));
  parser.addOptions({page, contrast, motion, light, focus, press, click, screenshot});
  parser.process(app);

  const bool capturing = parser.isSet(screenshot);
  if (capturing) qInstallMessageHandler(countProblems);
  std::optional<pellumar::app::testing::SteppedAnimationClock> clock;
  if (capturing) clock.emplace();

  QTemporaryDir artwork;
  pellumar::platform::FakeDisplayAccessibility accessibility(parser.isSet(contrast), parser.isSet(motion));
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::platform::FakeDesktopAppearance appearance(parser.isSet(light) ? pellumar::platform::DesktopColorScheme::light
                                                                           : pellumar::platform::DesktopColorScheme::dark);
  pellumar::design::VornTokens::useDesktopAppearance(&appearance);
  QStringList folders = pellumar::design::DesignSystem::dataFolders();
  // The fixture artwork stands in for the installed folder; the font comes from the build tree.
  folders.replace(0, writeArtwork(artwork));
  pellumar::design::VornTokens::useDataFolders(folders);

  QQuickView view;
  pellumar::design::DesignSystem::addImportPath(*view.engine());
  view.setResizeMode(QQuickView::SizeViewToRootObject);
  view.setColor(Qt::black);
  view.setInitialProperties({{QStringLiteral("page"), parser.value(page)}});
  view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Pellumar/DesignGallery/Gallery.qml")));
  if (view.status() != QQuickView::Ready) return 2;
  view.show();

  if (parser.isSet(focus)) {
    QQuickItem* target = findItem(view.rootObject(), parser.value(focus));
    if (!target) {
      std::fprintf(stderr, "problem: no object named %s\n", qUtf8Printable(parser.value(focus)));
      return 2;
    }
    target->forceActiveFocus(Qt::TabFocusReason);
  }
  // The pointer goes down in the middle of each named object (and, for a click, comes up).
  const auto pointer = [&](const QString& name, bool release) {
    QQuickItem* target = findItem(view.rootObject(), name);
    if (!target) {
      std::fprintf(stderr, "problem: no object named %s\n", qUtf8Printable(name));
      return false;
    }
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QMouseEvent down(QEvent::MouseButtonPress, at, at, view.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &down);
    if (release) {
      QMouseEvent up(QEvent::MouseButtonRelease, at, at, view.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&view, &up);
    }
    return true;
  };
  // One press after another, each 200 ms after the last, so that a hold begun earlier has moved
  // on (to deleting or done) before the next press takes the pointer from it.
  const int pressGapMs = 200;
  std::vector<std::pair<QString, bool>> pointings;
  for (const QString& name : parser.values(press)) pointings.emplace_back(name, false);
  for (const QString& name : parser.values(click)) pointings.emplace_back(name, true);
  if (!capturing) {
    int delay = 0;
    for (const auto& [name, release] : pointings) {
      QTimer::singleShot(delay, &app, [&, name = name, release = release] { if (!pointer(name, release)) app.exit(2); });
      delay += pressGapMs;
    }
    return app.exec();
  }

  // The page is loaded bit by bit on the event loop, with the wall clock: all of it, before any
  // of its motion is let run.
  if (!QTest::qWaitForWindowExposed(&view) ||
      !QTest::qWaitFor([&] { return pellumar::app::testing::ShotFolder::finishedLoading(&view); }, 20'000)) {
    std::fprintf(stderr, "problem: the gallery was never shown whole\n");
    return 2;
  }
  // A tool tip the page places opens once its delay has passed, on the wall clock.
  const auto toolTipsShown = [&] {
    const auto objects = view.rootObject()->findChildren<QObject*>();
    return std::none_of(objects.begin(), objects.end(), [](const QObject* object) {
      return object->inherits("QQuickToolTip") && !object->property("visible").toBool();
    });
  };
  if (!QTest::qWaitFor(toolTipsShown, 10'000)) {
    std::fprintf(stderr, "problem: a tool tip of the page never showed\n");
    return 2;
  }
  // A hold shorter than the gap ends on its own timer, which keeps the wall clock: its end is
  // waited for, as a user holding that long would see it.
  const auto holdEnded = [&](const QString& name) {
    QQuickItem* target = findItem(view.rootObject(), name);
    const QVariant hold = target ? target->property("holdDuration") : QVariant();
    if (!hold.isValid() || hold.toDouble() * 1000 > pressGapMs) return true;
    return QTest::qWaitFor([target] { return target->property("state").toString() != QLatin1String("holding"); }, 10'000);
  };
  for (const auto& [name, release] : pointings) {
    if (!pointer(name, release)) return 2;
    clock->letPass(pressGapMs);
    if (!holdEnded(name)) {
      std::fprintf(stderr, "problem: the hold of %s never ended\n", qUtf8Printable(name));
      return 2;
    }
  }
  // Let bindings, images and the focus ring's colour settle before the picture is taken.
  clock->letPass(800);
  const QImage picture = view.grabWindow();
  if (picture.isNull() || !picture.save(parser.value(screenshot))) {
    std::fprintf(stderr, "problem: could not write %s\n", qUtf8Printable(parser.value(screenshot)));
    return 3;
  }
  return qmlProblems == 0 ? 0 : 1;
}
