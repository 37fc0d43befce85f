// A target application for the voice-edit desktop tests: one window with one multi-line text edit,
// in a process of its own, whose text starts as the first argument, all of it selected. It tells
// every change of the text on standard output, one line "text <the text in Base64>" each, and ends
// when its standard input closes.
#include <QApplication>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

void tell(const QString& text) {
  std::printf("text %s\n", text.toUtf8().toBase64().constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Text Edit Target"));
  auto* layout = new QVBoxLayout(&window);
  auto* editor = new QPlainTextEdit(&window);
  editor->setAccessibleName(QStringLiteral("Notes"));
  layout->addWidget(editor);
  window.resize(480, 240);
  if (argc > 1) {
    editor->setPlainText(QString::fromUtf8(argv[1]));
    editor->selectAll();
  }
  QObject::connect(editor, &QPlainTextEdit::textChanged, [editor] { tell(editor->toPlainText()); });
  window.show();
  editor->setFocus();

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    if (!fgets(buffer, sizeof buffer, stdin)) app.quit();
  });
  tell(editor->toPlainText());
  return app.exec();
}
