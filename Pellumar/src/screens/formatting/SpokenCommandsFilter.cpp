/*
 * Narrows the spoken-command reference to the rows that contain a search text, and words the
 * card's count and its no-match line. The functions keep no state: filtered() trims and lowercases
 * the query, then tests it against each row's searchText().
 */
#include "screens/formatting/SpokenCommandsFilter.h"

#include <QCoreApplication>

namespace pellumar::app::SpokenCommandsFilter {

namespace {

bool isSpaceOrTab(QChar c) {
  // The horizontal blanks only: a line break typed into the search is part of it.
  return c == u' ' || c == u'\t' || c.category() == QChar::Separator_Space;
}

}  // namespace

// For two spaces, "new line" and a tab, start stops at 2 and end at 10, so mid(2, 8) keeps the
// phrase. With blanks only, start meets end and the result is empty.
QString trimmed(const QString& query) {
  qsizetype start = 0;
  qsizetype end = query.size();
  while (start < end && isSpaceOrTab(query[start])) ++start;
  while (end > start && isSpaceOrTab(query[end - 1])) --end;
  return query.mid(start, end - start);
}

QString searchText(const LocalVoiceCommandReferenceRow& row) {
  return row.phrases.join(u' ') + u' ' + row.output + u' ' + row.note.value_or(QString());
}

QList<LocalVoiceCommandReferenceGroup> filtered(const QList<LocalVoiceCommandReferenceGroup>& groups,
                                                const QString& query) {
  const QString needle = trimmed(query).toLower();
  // Returns the groups untouched, before the step that drops groups without rows.
  if (needle.isEmpty()) return groups;
  QList<LocalVoiceCommandReferenceGroup> kept;
  for (const auto& group : groups) {
    LocalVoiceCommandReferenceGroup survivors{group.category, {}};
    for (const auto& row : group.rows) {
      // Both sides are lowercased beforehand, so a case-sensitive test is enough.
      if (searchText(row).toLower().contains(needle, Qt::CaseSensitive)) survivors.rows.append(row);
    }
    if (!survivors.rows.isEmpty()) kept.append(std::move(survivors));
  }
  return kept;
}

int commandCount(const QList<LocalVoiceCommandReferenceGroup>& groups) {
  qsizetype count = 0;
  for (const auto& group : groups) count += group.rows.size();
  return static_cast<int>(count);
}

QString subtitle(int commandCount) {
  return QCoreApplication::translate("SpokenCommandsSheet", "%1 commands you can say while dictating, and what each one types.")
      .arg(commandCount);
}

QString noMatchText(const QString& query) {
  return QCoreApplication::translate("SpokenCommandsSheet", "No commands match \u201C%1\u201D.").arg(query);
}

}  // namespace pellumar::app::SpokenCommandsFilter
