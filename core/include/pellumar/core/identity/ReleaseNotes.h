#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace pellumar {

// One entry of the application's release history (the shipped CHANGELOG.md): a version heading
// "## [1.4.2] - 2025-03-01" with titled groups ("### Fixed") of bullet items ("- ..."); a line
// indented by two spaces continues the item before it. Other lines are ignored.
struct ReleaseNotes {
  struct Group {
    QString title;
    std::vector<QString> items;  // never empty
    friend bool operator==(const Group&, const Group&) = default;
  };

  QString version;              // as written in the heading
  std::optional<QString> date;  // the text after the dash, unparsed
  std::vector<Group> groups;    // never empty

  friend bool operator==(const ReleaseNotes&, const ReleaseNotes&) = default;

  // Every well-formed entry of the history, in file order. Parsing never fails: malformed lines
  // and entries are skipped.
  static std::vector<ReleaseNotes> parse(const QString& text);
  // The entries of the minor series of `version` that are not newer than it, in file order.
  static std::vector<ReleaseNotes> series(const QString& text, const QString& version);
  // "1.4" for 1.4.2, "2" for 2, "" without any version number.
  static QString minorVersion(const QString& version);
  // The numeric dot-separated components: 2.0.beta.3 gives 2, 0, 3.
  static std::vector<qint64> versionNumbers(const QString& version);

  // The release history the application ships, as UTF-8 text; absent when it is missing or
  // unreadable.
  static std::optional<QString> bundledHistory();
};

}  // namespace pellumar
