#pragma once

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

#include "flow/commandline/CommandLineToolInstaller.h"
#include "pellumar/testing/fakes/files/FakePrivilegedRunner.h"

namespace pellumar::app::testing {

// The installer's file steps with failures on request: folders that count as not writable (the
// tests run as the superuser, whom the system lets write everywhere) and a link that cannot be
// made.
class ScriptedToolLinkFiles final : public ToolLinkFiles {
 public:
  bool isWritableDirectory(const QString& path) const override {
    return !unwritable.contains(QDir::cleanPath(path)) && ToolLinkFiles::isWritableDirectory(path);
  }
  std::optional<QString> createSymlink(const QString& destination, const QString& path) override {
    if (failsSymlinks) return QStringLiteral("%1: No space left on device").arg(path);
    return ToolLinkFiles::createSymlink(destination, path);
  }

  QSet<QString> unwritable;
  bool failsSymlinks = false;
};

// Copies of the application on a made-up disk: this one, another one, and a program of the same
// name that is not Pellumar's; the system and user link folders; the runner for the
// administrator's steps.
class ToolCopies {
 public:
  explicit ToolCopies(const QString& thisCopy = QStringLiteral("opt/pellumar/bin")) {
    thisBin = path(thisCopy);
    otherBin = path(QStringLiteral("opt/pellumar-beta/bin"));
    foreignBin = path(QStringLiteral("opt/other/bin"));
    system = path(QStringLiteral("usr/local/bin"));
    home = path(QStringLiteral("home/ana"));
    user = home + QStringLiteral("/.local/bin");
    program(thisBin + QStringLiteral("/pellumar"));
    program(thisBin + QStringLiteral("/Pellumar"));
    program(otherBin + QStringLiteral("/pellumar"));
    program(otherBin + QStringLiteral("/Pellumar"));
    program(foreignBin + QStringLiteral("/pellumar"));
    QDir().mkpath(system);
    QDir().mkpath(home);
  }

  QString path(const QString& relative) const { return root.path() + QLatin1Char('/') + relative; }

  static void program(const QString& file) {
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly)) out.write("#!/bin/sh\n");
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  static bool link(const QString& destination, const QString& at) {
    QDir().mkpath(QFileInfo(at).path());
    // As written: a relative destination stays relative.
    return !ToolLinkFiles().createSymlink(destination, at).has_value();
  }

  CommandLineToolInstaller installer() const { return CommandLineToolInstaller(thisBin, system, user, files, runner); }
  QString systemLink() const { return system + QStringLiteral("/pellumar"); }
  QString userLink() const { return user + QStringLiteral("/pellumar"); }
  QString thisTool() const { return thisBin + QStringLiteral("/pellumar"); }
  QString otherTool() const { return otherBin + QStringLiteral("/pellumar"); }

  QTemporaryDir root;
  QString thisBin, otherBin, foreignBin, system, home, user;
  std::shared_ptr<ScriptedToolLinkFiles> files = std::make_shared<ScriptedToolLinkFiles>();
  std::shared_ptr<platform::FakePrivilegedRunner> runner = std::make_shared<platform::FakePrivilegedRunner>();
};

}  // namespace pellumar::app::testing
