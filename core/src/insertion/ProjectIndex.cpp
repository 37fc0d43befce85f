#include "pellumar/core/insertion/ProjectIndex.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <array>
#include <functional>

namespace pellumar::ProjectIndex {

namespace {

// Build output, dependencies and tool state: many files, none of them a name the user speaks.
const QSet<QString>& skipped() {
  static const QSet<QString> names = {
      QStringLiteral(".git"),   QStringLiteral("node_modules"), QStringLiteral(".build"),   QStringLiteral("build"),
      QStringLiteral("dist"),   QStringLiteral("DerivedData"),  QStringLiteral("Pods"),     QStringLiteral(".venv"),
      QStringLiteral("venv"),   QStringLiteral("__pycache__"),  QStringLiteral("target"),   QStringLiteral(".next"),
      QStringLiteral("vendor"), QStringLiteral("Carthage"),     QStringLiteral(".swiftpm"), QStringLiteral("out"),
      QStringLiteral("coverage"),
  };
  return names;
}

constexpr std::array markers = {".git", "Package.swift", "package.json", "Cargo.toml", "pyproject.toml", "go.mod"};
constexpr std::array protectedHomeFolders = {"Desktop", "Documents", "Downloads", "Library/Mobile Documents"};
// Removable and network volumes: macOS mounts them under /Volumes, Linux desktops under these.
constexpr std::array protectedMountPrefixes = {"/Volumes/", "/media/", "/run/media/"};

QString standardised(const QString& path) {
  QString clean = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
  return clean.isEmpty() ? QStringLiteral("/") : clean;
}

}  // namespace

bool isPrivacyProtected(const QString& path, const QString& home) {
  const QString target = standardised(path);
  const QString homePath = standardised(home);
  const QString homePrefix = homePath == u"/" ? homePath : homePath + QLatin1Char('/');
  if (target.startsWith(homePrefix)) {
    const QString inside = target.mid(homePrefix.size());
    for (const char* folder : protectedHomeFolders) {
      const QString name = QString::fromLatin1(folder);
      if (inside.compare(name, Qt::CaseInsensitive) == 0) return true;
      if (inside.size() > name.size() && inside.at(name.size()) == QLatin1Char('/') &&
          inside.left(name.size()).compare(name, Qt::CaseInsensitive) == 0) {
        return true;
      }
    }
  }
  for (const char* prefix : protectedMountPrefixes) {
    if (target.startsWith(QLatin1StringView(prefix))) return true;
  }
  return false;
}

std::optional<QString> projectRoot(const QString& path, const QString& home) {
  if (isPrivacyProtected(path, home)) return std::nullopt;
  QString folder = path.endsWith(QLatin1Char('/')) ? standardised(path) : QFileInfo(standardised(path)).path();
  const QString homePath = standardised(home);
  for (int examined = 0; examined < walkLimit; ++examined) {
    folder = standardised(folder);
    if (folder == u"/" || folder == homePath) return std::nullopt;
    const QDir dir(folder);
    for (const char* marker : markers) {
      if (QFileInfo::exists(dir.filePath(QString::fromLatin1(marker)))) return folder;
    }
    folder = QFileInfo(folder).path();
  }
  return std::nullopt;
}

QStringList fileNames(const QString& root, qsizetype limit) {
  QStringList result;
  if (limit <= 0) return result;
  QSet<QString> seen;
  // Each entry in the order the file system gives it, a folder's contents right after the folder,
  // as a directory enumerator walks.
  const std::function<bool(const QString&)> walk = [&](const QString& folder) {
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
      const QString name = entry.fileName();
      if (name.startsWith(QLatin1Char('.')) || skipped().contains(name)) continue;
      if (entry.isDir() && !entry.isSymLink()) {
        if (walk(entry.filePath())) return true;
        continue;
      }
      if (seen.contains(name)) continue;
      seen.insert(name);
      result.append(name);
      if (result.size() >= limit) return true;
    }
    return false;
  };
  walk(root);
  return result;
}

}  // namespace pellumar::ProjectIndex
