// A window for the accessibility reader's tests: a line edit and a password field, driven by
// commands on standard input, one a line:
//   focus-entry <selection start> <selection length>   (UTF-16 positions; length 0 sets the caret)
//   focus-secret
//   freeze <milliseconds>   (the main thread stops answering for that long)
//   freeze-on-change <milliseconds>   (the next change of the entry's text, from any side, stops the
//                                      main thread for that long once the change is made: a call
//                                      that changed the text is carried out and answered late)
// The entry's text is the first argument. Each command is answered with "ok" once it is done.
#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <utility>
#include <unistd.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Reader Test Window"));
  auto* layout = new QVBoxLayout(&window);
  auto* entry = new QLineEdit(&window);
  entry->setAccessibleName(QStringLiteral("Entry"));
  entry->setMaxLength(100000);
  entry->setText(app.arguments().value(1));
  auto* secret = new QLineEdit(&window);
  secret->setAccessibleName(QStringLiteral("Secret"));
  secret->setEchoMode(QLineEdit::Password);
  secret->setText(QStringLiteral("hunter2"));
  layout->addWidget(entry);
  layout->addWidget(secret);
  window.show();
  window.activateWindow();

  unsigned long freezeOnChange = 0;
  QObject::connect(entry, &QLineEdit::textChanged, [&] {
    QThread::msleep(std::exchange(freezeOnChange, 0));
  });

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    if (!fgets(buffer, sizeof buffer, stdin)) {
      app.quit();
      return;
    }
    const QStringList words = QString::fromUtf8(buffer).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString command = words.value(0);
    if (command == u"focus-entry") {
      window.activateWindow();
      entry->setFocus();
      const int start = words.value(1).toInt();
      const int length = words.value(2).toInt();
      if (length > 0) {
        entry->setSelection(start, length);
      } else {
        entry->deselect();
        entry->setCursorPosition(start);
      }
    } else if (command == u"focus-secret") {
      window.activateWindow();
      secret->setFocus();
    } else if (command == u"freeze-on-change") {
      freezeOnChange = words.value(1).toULong();
    } else if (command == u"freeze") {
      std::printf("ok\n");
      std::fflush(stdout);
      QThread::msleep(words.value(1).toULong());
      return;
    }
    std::printf("ok\n");
    std::fflush(stdout);
  });
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
