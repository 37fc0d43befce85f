// A target application for the two-window insertion tests: one window with one line edit, in a
// process of its own. It tells every change of the line edit's text on standard output, one line
// "text <the text in Base64>" each, and ends when its standard input closes. With an argument,
// the line edit starts with that text selected; with "--password" it is a password field.
#include <QApplication>
#include <QLineEdit>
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
  window.setWindowTitle(QStringLiteral("Line Edit Target"));
  auto* layout = new QVBoxLayout(&window);
  auto* entry = new QLineEdit(&window);
  entry->setAccessibleName(QStringLiteral("Entry"));
  layout->addWidget(entry);
  window.resize(480, 80);
  if (argc > 1 && QString::fromUtf8(argv[1]) == QLatin1String("--password")) {
    entry->setEchoMode(QLineEdit::Password);
  } else if (argc > 1) {
    entry->setText(QString::fromUtf8(argv[1]));
    entry->selectAll();
  }
  QObject::connect(entry, &QLineEdit::textChanged, [](const QString& text) { tell(text); });
  window.show();
  entry->setFocus();

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    if (!fgets(buffer, sizeof buffer, stdin)) app.quit();
  });
  tell(entry->text());
  return app.exec();
}
