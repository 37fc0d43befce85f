// The installer's PATH check: whether the shell's search path, as the user's start-up files and
// the system's files set it, names a folder. The files are read as text, never run.
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "flow/commandline/CommandLineToolInstaller.h"
#include "pellumar/core/base/BoundedFileRead.h"

namespace pellumar::app {
namespace {

bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

QString trimmedOfBlanks(const QString& line) {
  qsizetype start = 0;
  qsizetype end = line.size();
  while (start < end && isBlank(line[start])) ++start;
  while (end > start && isBlank(line[end - 1])) --end;
  return line.mid(start, end - start);
}

// Lines at every kind of line break (a carriage return and line feed count as one), empty ones
// dropped.
QStringList linesOf(const QString& text) {
  static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\v\f\r\\x{85}\\x{2028}\\x{2029}]"));
  return text.split(breaks, Qt::SkipEmptyParts);
}

// Far above any start-up file a person keeps; a larger one is not read into memory.
constexpr qint64 largestStartupFileBytes = 4 * 1024 * 1024;

// Only a regular file is read: a FIFO (which some set-ups feed from a program) or a device in a
// start-up file's place is skipped without a wait.
std::optional<QString> readText(const QString& path) {
  const auto read = readBoundedRegularFile(path, largestStartupFileBytes);
  if (!read) return std::nullopt;
  const QByteArray& bytes = *read;
  QString decoded = QString::fromUtf8(bytes);
  // Not UTF-8: the file is skipped.
  if (decoded.toUtf8() != bytes) return std::nullopt;
  return decoded;
}

bool isSeparator(QChar c) {
  switch (c.unicode()) {
    case '"': case '\'': case '`': case ':': case '=': case '(': case ')': case ';':
      return true;
    default:
      return isBlank(c);
  }
}

// Whether a line of a shell file names one of the forms as a word of its own.
bool namesFolder(const QString& line, const QSet<QString>& forms) {
  QString piece;
  const auto matches = [&forms](QString word) {
    if (word.size() > 1 && word.endsWith(QLatin1Char('/'))) word.chop(1);
    return forms.contains(word);
  };
  for (const QChar c : line) {
    if (isSeparator(c)) {
      if (matches(piece)) return true;
      piece.clear();
    } else {
      piece += c;
    }
  }
  return matches(piece);
}

bool isHexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// fish writes characters outside plain words as \xHH; anything else after "\x" stays as written.
QString fishUnescaped(const QString& value) {
  QString out;
  qsizetype i = 0;
  while (i < value.size()) {
    const bool escape = value[i] == QLatin1Char('\\') && i + 1 < value.size() && value[i + 1] == QLatin1Char('x');
    if (escape && i + 3 < value.size() && isHexDigit(value[i + 2]) && isHexDigit(value[i + 3])) {
      out += QChar(value.mid(i + 2, 2).toUShort(nullptr, 16));
      i += 4;
    } else if (escape) {
      out += value.mid(i, 2);
      i += 2;
    } else {
      out += value[i];
      ++i;
    }
  }
  return out;
}

}  // namespace

const QStringList CommandLineToolInstaller::shellStartupFiles = {
    QStringLiteral(".zshenv"),      QStringLiteral(".zprofile"), QStringLiteral(".zshrc"),
    QStringLiteral(".zlogin"),      QStringLiteral(".bash_profile"), QStringLiteral(".bashrc"),
    QStringLiteral(".profile"),     QStringLiteral(".config/fish/config.fish"),
};

QSet<QString> CommandLineToolInstaller::pathSpellings(const QString& path, const QString& home) {
  QSet<QString> forms{path};
  const QString prefix = home + QLatin1Char('/');
  if (path.startsWith(prefix)) {
    const QString rest = path.mid(prefix.size());
    forms << QStringLiteral("~/") + rest << QStringLiteral("$HOME/") + rest << QStringLiteral("${HOME}/") + rest;
  }
  return forms;
}

QStringList CommandLineToolInstaller::fishUserPaths(const QString& text) {
  static const QString variable = QStringLiteral("fish_user_paths:");
  for (const QString& line : linesOf(text)) {
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.first() != QStringLiteral("SETUVAR") || !words.last().startsWith(variable)) continue;
    return fishUnescaped(words.last().mid(variable.size())).split(QChar(0x1E), Qt::SkipEmptyParts);
  }
  return {};
}

bool CommandLineToolInstaller::setsPath(const QString& line) {
  static const QRegularExpression assignment(
      QStringLiteral(R"((^|[\s;&|({])(PATH|path)\+?=)"));
  static const QRegularExpression fish(
      QStringLiteral(R"((^|[\s;])(fish_add_path\b|set(\s+-\S+)*\s+(PATH|fish_user_paths)\b))"));
  return assignment.match(line).hasMatch() || fish.match(line).hasMatch();
}

bool CommandLineToolInstaller::shellPathIncludes(const QString& folder) {
  return shellPathIncludes(folder, ShellSettingsPlaces{QDir::homePath()});
}

bool CommandLineToolInstaller::shellPathIncludes(const QString& folder, const ShellSettingsPlaces& places) {
  const QString target = QDir::cleanPath(folder);
  const QString home = QDir::cleanPath(places.home);
  const auto namesTarget = [&target](const QString& entry) {
    return entry.startsWith(QLatin1Char('/')) && QDir::cleanPath(entry) == target;
  };

  // pam_env reads /etc/environment without expanding anything: only the absolute form counts.
  if (const auto environment = readText(places.etc + QStringLiteral("/environment"))) {
    for (const QString& line : linesOf(*environment)) {
      const QString trimmed = trimmedOfBlanks(line);
      if (trimmed.startsWith(QLatin1Char('#')) || !setsPath(trimmed)) continue;
      if (namesFolder(trimmed, {target})) return true;
    }
  }
  if (const auto variables = readText(home + QStringLiteral("/.config/fish/fish_variables"))) {
    for (const QString& entry : fishUserPaths(*variables)) {
      if (namesTarget(entry)) return true;
    }
  }

  const QSet<QString> forms = pathSpellings(target, home);
  QStringList files;
  for (const QString& name : shellStartupFiles) files << home + QLatin1Char('/') + name;
  // Login shells run these through /etc/profile, with the user's HOME set.
  const QDir profileScripts(places.etc + QStringLiteral("/profile.d"));
  for (const QString& name : profileScripts.entryList(QDir::Files, QDir::Name)) files << profileScripts.filePath(name);
  for (const QString& file : files) {
    const auto contents = readText(file);
    if (!contents) continue;
    for (const QString& line : linesOf(*contents)) {
      const QString trimmed = trimmedOfBlanks(line);
      // Only a line that sets PATH counts: `ls ~/.local/bin` names the folder too.
      if (trimmed.startsWith(QLatin1Char('#')) || !setsPath(trimmed)) continue;
      if (namesFolder(trimmed, forms)) return true;
    }
  }
  return false;
}

}  // namespace pellumar::app
