/*
 * Reads a tab-separated table of spoken and written forms and runs each pair through
 * WrittenForms::apply. readTable turns the file into GoldenPairs that keep their line number, so a
 * mismatch can name the row it came from.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "pellumar/core/text/writtenforms/WrittenForms.h"
#include "pellumar/testing/TestPaths.h"

namespace pellumar {
namespace {

struct GoldenPair {
  int line;
  QString spoken;
  QString written;
};

// A cell spells a line break as backslash and n, because a real one would end the row.
QString unescaped(QString cell) { return cell.replace(QStringLiteral("\\n"), QStringLiteral("\n")); }

std::vector<GoldenPair> readTable(const QString& path) {
  std::vector<GoldenPair> pairs;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return pairs;
  int lineNumber = 0;
  while (!file.atEnd()) {
    // Counted before comments and blank lines are skipped, so the number matches the one an editor
    // shows.
    ++lineNumber;
    QString line = QString::fromUtf8(file.readLine());
    if (line.endsWith(QLatin1Char('\n'))) line.chop(1);
    if (line.startsWith(QLatin1Char('#')) || (line.isEmpty())) continue;
    const QStringList cells = line.split(QLatin1Char('\t'));
    if (cells.size() != 2) {
      ADD_FAILURE() << "line " << lineNumber << " has " << cells.size() << " cells";
      continue;
    }
    pairs.push_back({lineNumber, unescaped(cells[0]), unescaped(cells[1])});
  }
  return pairs;
}

// Every pair of the golden table, through the whole pass; all mismatches are reported at once.
TEST(WrittenFormsTable, SpokenFormsBecomeTheirWrittenForms) {
  const QString path = QString::fromUtf8(testing::testDataFolder()) + QStringLiteral("/written-forms.tsv");
  const std::vector<GoldenPair> pairs = readTable(path);
  // readTable returns an empty list when the file cannot be opened; without this bound the loop
  // would run zero times and the test would pass.
  ASSERT_GT(pairs.size(), 100u) << "cannot read " << path.toStdString();
  for (const GoldenPair& pair : pairs) {
    EXPECT_EQ(WrittenForms::apply(pair.spoken).toStdString(), pair.written.toStdString())
        << "line " << pair.line << ": «" << pair.spoken.toStdString() << "»";
  }
}

}  // namespace
}  // namespace pellumar
