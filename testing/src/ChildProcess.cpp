/*
 * Keeps a process-wide table of named functions and starts the running executable again with
 * --child=name, so that the second process can look a function up by that name and return its
 * result.
 */
#include "pellumar/testing/ChildProcess.h"

#include <QCoreApplication>
#include <QHash>
#include <cstdio>

namespace pellumar::testing {

namespace {

// A function-local static is built on first use, so registering during static initialisation works
// in whatever order.
QHash<QString, ChildBody>& children() {
  static QHash<QString, ChildBody> registered;
  return registered;
}

}  // namespace

bool registerChild(const QString& name, ChildBody body) {
  children().insert(name, std::move(body));
  return true;
}

int runChild(const QString& name, const QStringList& arguments) {
  const auto it = children().constFind(name);
  if (it == children().constEnd()) {
    std::fprintf(stderr, "no child named %s\n", qUtf8Printable(name));
    return 127;
  }
  return it.value()(arguments);
}

void startChild(QProcess& process, const QString& name, const QStringList& arguments) {
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child=") + name} + arguments);
}

}  // namespace pellumar::testing
