// The application dictated into: one window with one line edit that holds the focus. It reports on
// standard output, one line each, "focused" once the line edit has the keyboard focus and
// "text <base64 of UTF-8>" whenever the text changes, so a test sees exactly what arrived, and
// "button <Qt button value> press|release" for every mouse button that reaches the window. With
// PELLUMAR_TARGET_SELECTED_TEXT set, the field is a multi-line text edit that starts with that
// text, all of it selected, for the edits of a selection by voice.
#include <QApplication>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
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
  const auto reportText = [](const QString& text) { report(QByteArrayLiteral("text ") + text.toUtf8().toBase64()); };
  QWidget* field = nullptr;
  if (const QString selected = qEnvironmentVariable("PELLUMAR_TARGET_SELECTED_TEXT"); !selected.isEmpty()) {
    auto* editor = new QPlainTextEdit(&window);
    editor->setPlainText(selected);
    editor->selectAll();
    QObject::connect(editor, &QPlainTextEdit::textChanged, [editor, reportText] { reportText(editor->toPlainText()); });
    field = editor;
    window.resize(480, 200);
  } else {
    auto* line = new QLineEdit(&window);
    QObject::connect(line, &QLineEdit::textChanged, reportText);
    field = line;
    window.resize(480, 80);
  }
  field->setAccessibleName(QStringLiteral("Target field"));
  layout->addWidget(field);
  window.show();
  window.activateWindow();
  field->setFocus();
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
