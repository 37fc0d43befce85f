// A Qt Quick window with one line edit that has the keyboard focus, as a target application in a
// process of its own. Whatever the edit holds is written to the file named by the first argument
// each time it changes, so that a test can wait for the text to arrive; a file of that name with
// ".ready" added appears once the window is active and the edit has the focus, before which a key
// reaches no edit.
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QSaveFile>
#include <QQuickWindow>
#include <QTimer>

int main(int argc, char** argv) {
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  if (app.arguments().size() < 2) return 2;
  const QString received = app.arguments().at(1);
  QQmlApplicationEngine engine;
  engine.loadData(R"(
import QtQuick
import QtQuick.Controls
Window {
  visible: true
  width: 480
  height: 80
  title: "line edit"
  TextField { objectName: "field"; anchors.fill: parent; focus: true }
}
)");
  if (engine.rootObjects().isEmpty()) return 3;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().front());
  QObject* field = engine.rootObjects().front()->findChild<QObject*>(QStringLiteral("field"));
  if (!window || !field) return 4;
  QString written;
  bool ready = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!ready && window->isActive() && field->property("activeFocus").toBool()) {
      QFile marker(received + QStringLiteral(".ready"));
      ready = marker.open(QIODevice::WriteOnly);
    }
    const QString text = field->property("text").toString();
    if (text == written) return;
    QSaveFile file(received);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text.toUtf8());
    if (file.commit()) written = text;
  });
  watch.start(10);
  return app.exec();
}
