/*
 * Picks out words that look like names from screen texts and returns them ranked by weight.
 * extract splits each text into lines and words and decides from a word's position whether its
 * capital means anything. Extraction then tests the word itself, adds up its weight and sorts at
 * the end. Words from address lines weigh 3 and others 1, so people on a message tend to come
 * first.
 */
#include "pellumar/core/insertion/ContextNames.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "base/Graphemes.h"
#include "text/TextTrimming.h"

namespace pellumar::ContextNames {

namespace {

// Sentence starters, pronouns, greetings, sign-offs, mail header words, days, months and the
// labels of mail and chat screens: capitalised, but never names.
const QSet<QString>& ignored() {
  static const QSet<QString> words = [] {
    QSet<QString> set;
    for (const char* word :
         {"I", "The", "A", "An", "And", "But", "Or", "So", "If", "Then", "This", "That", "These", "Those", "It",
          "We", "You", "He", "She", "They", "My", "Our", "Your", "Hi", "Hey", "Hello", "Thanks", "Thank", "Dear",
          "Best", "Regards", "Cheers", "Yes", "No", "Ok", "OK", "Okay", "Re", "Fwd", "To", "From", "Cc", "Subject",
          "Today", "Yesterday", "Tomorrow", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
          "Sunday", "January", "February", "March", "April", "May", "June", "July", "August", "September",
          "October", "November", "December", "AM", "PM", "Reply", "Send", "Edit", "New", "Message", "Inbox",
          "Search", "Home", "Threads", "Mentions", "Activity", "Later", "Unread", "Draft", "Drafts", "Sent",
          "Archive", "Direct", "Messages", "Channels", "Apps", "More", "Files", "Pinned", "Add"}) {
      set.insert(QString::fromLatin1(word));
    }
    return set;
  }();
  return words;
}

bool isAddressLabel(const QString& lowered) {
  return lowered == u"to" || lowered == u"cc" || lowered == u"from" || lowered == u"bcc";
}

bool isSalutation(const QString& lowered) {
  return lowered == u"hi" || lowered == u"hey" || lowered == u"hello" || lowered == u"dear" ||
         lowered == u"thanks" || lowered == u"@";
}

// A colon counts as an end too, since the word after it is often capitalised just for its
// position.
bool endsSentence(const QString& word) {
  return !word.isEmpty() && QStringLiteral(".!?:").contains(word.back());
}

bool isTrimmed(QChar c) { return QStringLiteral(" ,.;:!?\"'()<>[]").contains(c); }

// Collects candidates through note; ranked can be called once all words are in, and changes
// nothing.
class Extraction {
 public:
  void note(const QString& raw, int weight) {
    qsizetype start = 0;
    qsizetype end = raw.size();
    while (start < end && isTrimmed(raw.at(start))) ++start;
    while (end > start && isTrimmed(raw.at(end - 1))) --end;
    const QString word = raw.mid(start, end - start);
    const QStringList characters = graphemes::of(word);
    // Length is counted in graphemes, so a letter with combining marks counts as one. Single
    // letters and runs of more than 40 are refused.
    if (characters.size() < 2 || characters.size() > 40) return;
    // The comparison is exact: "May" is refused, while "MAY" passes this test.
    if (ignored().contains(word)) return;
    if (!graphemes::isUpper(characters.front())) return;
    if (word.contains(QLatin1Char('@'))) return;
    // Letters, hyphens and straight apostrophes pass, so "Anne-Marie" and "O'Neil" are kept and
    // "R2" is not.
    for (const QString& character : characters) {
      if (!graphemes::isLetter(character) && character != u"-" && character != u"'") return;
    }
    // order_ records each word once, at its first sighting, because a QHash has no order of its
    // own.
    if (!weights_.contains(word)) order_.append(word);
    weights_[word] += weight;
  }

  QStringList ranked(qsizetype limit) const {
    QStringList names = order_;
    // The sort is stable, so words of equal weight stay in the order they were first seen.
    std::stable_sort(names.begin(), names.end(),
                     [this](const QString& a, const QString& b) { return weights_.value(a) > weights_.value(b); });
    // A negative limit is treated as 0 and gives an empty list.
    return names.mid(0, std::max<qsizetype>(0, limit));
  }

 private:
  QHash<QString, int> weights_;
  QStringList order_;
};

}  // namespace

QStringList extract(const QStringList& texts, qsizetype limit) {
  // A CR LF pair splits twice, but the empty line between has no words and adds nothing.
  static const QRegularExpression newlines(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
  Extraction extraction;
  for (const QString& text : texts) {
    for (const QString& rawLine : text.split(newlines)) {
      const QString line = text::trimmedOfSpaces(rawLine).toString();
      const qsizetype colon = line.indexOf(QLatin1Char(':'));
      // Only the text before the first colon is compared, so "To: Ana, Ben" is an address line and
      // "Reply to: Ana" is not.
      if (colon >= 0 && isAddressLabel(line.left(colon).toLower())) {
        for (const QString& piece : line.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
          // The display name is what stands before "<". A piece that is only a bracketed address
          // yields the address itself, which note refuses for its "@".
          const QStringList parts = piece.split(QLatin1Char('<'), Qt::SkipEmptyParts);
          const QString display = parts.isEmpty() ? piece : parts.front();
          for (const QString& word : display.split(QLatin1Char(' '), Qt::SkipEmptyParts)) extraction.note(word, 3);
        }
        continue;
      }
      const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        const bool speakerLabel = word.endsWith(QLatin1Char(':'));
        // The first word of a line is capitalised anyway and proves nothing, unless it ends in a
        // colon, as in "Ana: see you there".
        if (i == 0) {
          if (speakerLabel) extraction.note(word, 1);
          continue;
        }
        const QString& previous = words[i - 1];
        // In "We met Ana. Later Ben came", Ana follows a plain word and is noted, "Later" follows
        // a full stop and is passed over, and Ben is noted again by the first rule. A word ending
        // in a colon is noted wherever it stands.
        if (!endsSentence(previous) || isSalutation(previous.toLower()) || speakerLabel) extraction.note(word, 1);
      }
    }
  }
  return extraction.ranked(limit);
}

}  // namespace pellumar::ContextNames
