/*
 * Reads a changelog into entries of version, date and titled groups of items, and selects the
 * entries that belong to one release series. parse hands each line to a Parser, which holds the
 * open entry, title and items until the next heading or finish closes them. Versions are compared
 * as lists of numbers, not as text. bundledHistory supplies the text from the application's
 * resources.
 */
#include "pellumar/core/identity/ReleaseNotes.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringDecoder>

namespace pellumar {

namespace {

// Spaces (of any width) and tabs, as a heading or item may carry around its text.
bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

QString trimmed(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.mid(begin, end - begin).toString();
}

std::optional<qint64> wholeNumber(QStringView component) {
  if (component.isEmpty()) return std::nullopt;
  // Checked by hand because toLongLong would also take a sign. A run of digits too large for 64
  // bits fails in the conversion below.
  for (const QChar c : component) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  bool ok = false;
  const qint64 value = component.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

// A version heading's entry, or nothing when the heading opens none.
std::optional<ReleaseNotes> openEntry(QStringView heading) {
  if (!heading.startsWith(QLatin1Char('['))) return std::nullopt;
  const qsizetype close = heading.indexOf(QLatin1Char(']'), 1);
  if (close < 0) return std::nullopt;
  const QString version = heading.mid(1, close - 1).toString();
  // "[Unreleased]" has no number and opens no entry. "[v1.2]" does yield the number 2, so the
  // first character is checked too. An empty version is caught by the first test, before front()
  // is called.
  if (ReleaseNotes::versionNumbers(version).empty() || !version.front().isNumber()) return std::nullopt;
  ReleaseNotes entry;
  entry.version = version;
  const QString rest = trimmed(heading.mid(close + 1));
  // For "[1.4.2] - spring" the rest is "- spring" and the date becomes "spring". Any other form
  // leaves the date unset.
  if (rest.startsWith(QLatin1String("- "))) entry.date = rest.mid(2);
  return entry;
}

// Lines must arrive in text order, followed by one call of finish, which closes the last entry and
// moves the result out.
class Parser {
 public:
  void line(QStringView text) {
    if (text.startsWith(QLatin1String("## "))) {
      closeEntry();
      // A heading that opens no entry leaves entry_ empty, so the lines under it are skipped until
      // the next version heading.
      entry_ = openEntry(text.mid(3));
      return;
    }
    if (!entry_) return;
    if (text.startsWith(QLatin1String("### "))) {
      closeGroup();
      title_ = trimmed(text.mid(4));
    } else if (text.startsWith(QLatin1String("- "))) {
      items_.push_back(trimmed(text.mid(2)));
    } else if (text.startsWith(QLatin1String("  "))) {
      // An indented line continues the last item: "- Fixes the" and "  cursor" become "Fixes the
      // cursor". With no item open it is dropped.
      if (!items_.empty()) items_.back() += QLatin1Char(' ') + trimmed(text);
    }
  }

  std::vector<ReleaseNotes> finish() {
    closeEntry();
    return std::move(entries_);
  }

 private:
  void closeGroup() {
    // A group needs both a title and an item. Items listed before the first group heading have no
    // title and are discarded here.
    if (entry_ && title_ && !items_.empty()) entry_->groups.push_back({*title_, std::move(items_)});
    title_.reset();
    items_.clear();
  }

  void closeEntry() {
    // The group has to be closed first, because it is stored in entry_, and the next line keeps an
    // entry only if it has a group.
    closeGroup();
    if (entry_ && !entry_->groups.empty()) entries_.push_back(std::move(*entry_));
    entry_.reset();
  }

  std::vector<ReleaseNotes> entries_;
  std::optional<ReleaseNotes> entry_;
  std::optional<QString> title_;
  std::vector<QString> items_;
};

// Pairwise from the left, a missing number counting as 0.
bool isNewer(const std::vector<qint64>& candidate, const std::vector<qint64>& reference) {
  const size_t length = std::max(candidate.size(), reference.size());
  for (size_t i = 0; i < length; ++i) {
    const qint64 a = i < candidate.size() ? candidate[i] : 0;
    const qint64 b = i < reference.size() ? reference[i] : 0;
    // The first difference decides, so 1.10 is newer than 1.9, while 1.4 and 1.4.0 are equal.
    if (a != b) return a > b;
  }
  return false;
}

}  // namespace

std::vector<qint64> ReleaseNotes::versionNumbers(const QString& version) {
  std::vector<qint64> numbers;
  for (const QStringView component : QStringView(version).split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
    // Components that are not plain digits are skipped: "1.4.2-beta" gives 1 and 4.
    if (const auto number = wholeNumber(component)) numbers.push_back(*number);
  }
  return numbers;
}

std::vector<ReleaseNotes> ReleaseNotes::parse(const QString& text) {
  // Any newline separates lines, a CR LF pair counting as one.
  static const QRegularExpression newline(QStringLiteral("\\r\\n|[\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
  Parser parser;
  for (const QStringView line : QStringView(text).split(newline)) parser.line(line);
  return parser.finish();
}

std::vector<ReleaseNotes> ReleaseNotes::series(const QString& text, const QString& version) {
  const std::vector<qint64> reference = versionNumbers(version);
  // A series is fixed by its first two numbers, so a version with fewer selects nothing.
  if (reference.size() < 2) return {};
  std::vector<ReleaseNotes> kept;
  for (ReleaseNotes& entry : parse(text)) {
    const std::vector<qint64> numbers = versionNumbers(entry.version);
    if (numbers.size() < 2 || numbers[0] != reference[0] || numbers[1] != reference[1]) continue;
    // For version 1.4.2 this keeps 1.4.2, 1.4.1 and 1.4, and leaves out 1.4.3. Entries stay in the
    // order of the text.
    if (isNewer(numbers, reference)) continue;
    kept.push_back(std::move(entry));
  }
  return kept;
}

QString ReleaseNotes::minorVersion(const QString& version) {
  const std::vector<qint64> numbers = versionNumbers(version);
  if (numbers.empty()) return {};
  if (numbers.size() == 1) return QString::number(numbers[0]);
  return QString::number(numbers[0]) + QLatin1Char('.') + QString::number(numbers[1]);
}

std::optional<QString> ReleaseNotes::bundledHistory() {
  QFile file(QStringLiteral(":/pellumar/CHANGELOG.md"));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // The decoder converts when its result is turned into a QString, so hasError can be asked only
  // after this line.
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

}  // namespace pellumar
