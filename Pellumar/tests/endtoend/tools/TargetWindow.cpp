// The application dictated into: one window with one line edit that holds the focus. It reports on
// standard output, one line each, "focused" once the line edit has the keyboard focus and
// "text <base64 of UTF-8>" whenever the text changes, so a test sees exactly what arrived, and
// "button <Qt button value> press|release" for every mouse button that reaches the window.
#include <QApplication>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {

void report(const QByteArray& line) {
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Every press and release that reaches one of the window's widgets passes the application first.
class ButtonReporter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if ((press || event->type() == QEvent::MouseButtonRelease) && watched->isWidgetType()) {
      const auto button = static_cast<QMouseEvent*>(event)->button();
      report(QByteArrayLiteral("button ") + QByteArray::number(static_cast<int>(button)) +
             (press ? QByteArrayLiteral(" press") : QByteArrayLiteral(" release")));
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pellumar Target"));
  ButtonReporter buttons;
  application.installEventFilter(&buttons);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Pellumar Target"));
  auto* layout = new QVBoxLayout(&window);
  auto* field = new QLineEdit(&window);
  field->setAccessibleName(QStringLiteral("Target field"));
  layout->addWidget(field);
  window.resize(480, 80);
  window.show();
  window.activateWindow();
  field->setFocus();
  QObject::connect(field, &QLineEdit::textChanged, [](const QString& text) {
    report(QByteArrayLiteral("text ") + text.toUtf8().toBase64());
  });
  // Without a window manager the focus arrives once the window is mapped; report it then.
  auto* focusPoll = new QTimer(&window);
  QObject::connect(focusPoll, &QTimer::timeout, [field, focusPoll, &window] {
    window.activateWindow();
    field->setFocus();
    if (field->hasFocus()) {
      report(QByteArrayLiteral("focused"));
      focusPoll->stop();
    }
  });
  focusPoll->start(50);
  return application.exec();
}
