#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace pellumar::testing {

using ChildBody = std::function<int(const QStringList& arguments)>;

// Registers a body that the test executable runs instead of its tests when started with
// --child=<name>; returns true so that it can initialise a static.
bool registerChild(const QString& name, ChildBody body);
int runChild(const QString& name, const QStringList& arguments);

// Starts this test executable again as the named child with the given arguments.
void startChild(QProcess& process, const QString& name, const QStringList& arguments = {});

}  // namespace pellumar::testing

#define PELLUMAR_TEST_CHILD(name, body) \
  static const bool pellumarChildRegistered_##name = ::pellumar::testing::registerChild(QStringLiteral(#name), body)
