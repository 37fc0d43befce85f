/*
 * Decides whether a word is a filler sound, using lists of regex fragments chosen by language. A
 * language code is first cut to its base, then looked up, and a language without a list falls back
 * to the universal one. The lists are served in two ways: as fragments or one joined alternation
 * for callers that build their own patterns, and through HesitationWords, which tests whole words
 * against patterns compiled once and shared by every instance.
 */
#include "pellumar/core/text/Hesitations.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include "pellumar/core/language/LanguageRecognizer.h"
#include "pellumar/core/base/RegexCache.h"

namespace pellumar::Hesitations {

namespace {

// Each entry is a regex fragment, not a literal word: "um+" takes "um" as well as "ummm".
const QStringList& englishSounds() {
  static const QStringList sounds{"um+", "uh+", "uhm+", "erm+", "ah+", "hm+", "mhm+"};
  return sounds;
}

const QHash<QString, QStringList>& byLanguage() {
  static const QHash<QString, QStringList> table = [] {
    QHash<QString, QStringList> t;
    t.insert("en", englishSounds());
    t.insert("hi", englishSounds() + devanagari());
    t.insert("de", {"äh+", "ähm+", "öh+", "öhm+", "ehm+", "hm+", "mhm+"});
    t.insert("es", {"eh+", "ehm+", "em+", "hm+", "mhm+", "mmm+"});
    t.insert("fr", {"euh+", "heu+", "hum+", "hm+", "mhm+"});
    t.insert("it", {"ehm+", "uhm+", "hm+", "mhm+", "mmm+"});
    t.insert("pt", {"ãh+", "ahn+", "uhm+", "ehm+", "hum+", "hm+", "mhm+"});
    t.insert("nl", {"eh+", "ehm+", "uh+", "uhm+", "hm+", "mhm+"});
    t.insert("sv", {"eh+", "ehm+", "öh+", "öhm+", "hm+", "mhm+"});
    // Longer forms stand first because alternation() joins them in this order and a regex takes
    // the first alternative that fits: with "えー+" in front, "えーと" would match only as far as "えー".
    t.insert("ja", {"えーっと", "えーと", "えっと", "えー+", "あのー+", "うーん+", "んー+"});
    t.insert("zh", {"嗯+", "呃+"});
    t.insert("ko", {"음+", "으음+", "어+"});
    return t;
  }();
  return table;
}

// These are compared with the table's entries as plain strings, so a sound must be spelled here
// exactly as it is there, "+" included.
const QSet<QString>& neverOpening() {
  static const QSet<QString> sounds{"ah+", "hm+", "mhm+", "mmm+"};
  return sounds;
}

// ASCII characters a caseless match of `c` takes (a Kelvin sign takes "k"), for a letter that
// begins a sound.
void addAsciiForms(QChar c, QString& starts) {
  const QString forms = QString(c) + QChar(c.toCaseFolded());
  for (const QChar form : forms) {
    if (form.unicode() < 0x80) starts += form.toLower();
  }
}

}  // namespace

// A sound list as one whole-word pattern, with the ASCII letters its sounds can begin with: the
// clean-up asks about every word of a dictation, and most words begin with a letter no sound can
// begin with, which is told without running the pattern.
struct HesitationWords::Sounds {
  CompiledRegex regex;
  bool knowsStarts = true;  // false when a sound begins with something other than letters
  QString asciiStarts;

  explicit Sounds(const QStringList& soundList)
      : regex(RegexCache::expression(QStringLiteral("(?i)^(?:") + soundList.join('|') + QStringLiteral(")$"))) {
    static const QString syntax = QStringLiteral("()[]{}\\|.*+?^$-");
    for (const QString& sound : soundList) {
      if (sound.isEmpty()) {
        knowsStarts = false;
      } else if (sound.front() == QLatin1Char('[')) {
        // A leading character class can begin with any of its members, so each one is added. A
        // range, negation or escape inside it cannot be read member by member, so the shortcut is
        // given up.
        const qsizetype close = sound.indexOf(QLatin1Char(']'));
        const QString members = sound.mid(1, close - 1);
        if (close < 0 || std::any_of(members.begin(), members.end(), [](QChar c) { return syntax.contains(c); })) {
          knowsStarts = false;
        }
        for (const QChar c : members) addAsciiForms(c, asciiStarts);
      } else if (syntax.contains(sound.front())) {
        knowsStarts = false;
      } else {
        addAsciiForms(sound.front(), asciiStarts);
      }
    }
  }

  bool wholeWord(const QString& word) const {
    if (!regex) return false;
    // Only a word with an ASCII first letter can be turned away here. The German sounds yield the
    // letters e, h and m, so "und" is refused without the pattern, while "hallo" and "äh" go on to
    // it.
    if (knowsStarts && !word.isEmpty() && word.front().unicode() < 0x80 &&
        !asciiStarts.contains(word.front().toLower())) {
      return false;
    }
    return Regex::containsMatch(regex, word);
  }
};

namespace {

// The sounds of every language of the table, of the universal list and of Devanagari, each set
// up once.
struct KnownSounds {
  QHash<QString, HesitationWords::Sounds> byLanguage;
  HesitationWords::Sounds universal{Hesitations::universal()};
  HesitationWords::Sounds devanagari{Hesitations::devanagari()};

  KnownSounds() {
    for (auto entry = Hesitations::byLanguage().cbegin(); entry != Hesitations::byLanguage().cend(); ++entry) {
      byLanguage.insert(entry.key(), HesitationWords::Sounds(entry.value()));
    }
  }
};

// Built on first use and not changed afterwards, which keeps the pointers that HesitationWords
// takes into it valid.
const KnownSounds& knownSounds() {
  static const KnownSounds sounds;
  return sounds;
}

}  // namespace

QStringList universal() {
  static const QStringList sounds{"uh+", "uhm+", "erm+", "ehm+", "hm+", "mhm+"};
  return sounds;
}

QStringList devanagari() {
  // The "?" applies to the virama alone, so the first pattern needs two म after its opening
  // letter: "हम्म" matches, but the everyday word "हम" does not. Likewise a single अ or ऐ is left
  // alone.
  static const QStringList sounds{QString::fromUtf8("[उअहम]म्?म+"), QString::fromUtf8("अ{2,}"),
                                  QString::fromUtf8("ऐ{2,}")};
  return sounds;
}

// Cuts at the first hyphen or underscore and lowers the case: "pt-BR" gives "pt", and a code
// without either is only lowered.
QString baseCode(const QString& code) {
  const QString lower = code.toLower();
  qsizetype cut = -1;
  for (qsizetype i = 0; i < lower.size(); ++i) {
    if (lower[i] == '-' || lower[i] == '_') {
      cut = i;
      break;
    }
  }
  return cut < 0 ? lower : lower.left(cut);
}

// Only "auto" is resolved; any other code comes back as given. Without a recognizer, or with a
// guess below 0.6, "auto" itself is returned, and since the table has no such entry, sounds() then
// answers with the universal list.
QString resolvedLanguage(const QString& code, const QString& text, const LanguageRecognizer* recognizer) {
  if (baseCode(code) != QLatin1String("auto")) return code;
  if (!recognizer) return code;
  const auto hypothesis = recognizer->dominantLanguage(text);
  if (!hypothesis || hypothesis->probability < 0.6) return code;
  const QString base = baseCode(hypothesis->languageCode);
  return base.isEmpty() ? code : base;
}

QStringList sounds(const QString& code) {
  const auto& table = byLanguage();
  const auto found = table.constFind(baseCode(code));
  return found == table.constEnd() ? universal() : *found;
}

// The group is neither anchored nor caseless, so the pattern it is put into has to supply word
// limits and case handling.
QString alternation(const QString& code) {
  return QStringLiteral("(?:") + sounds(code).join('|') + QStringLiteral(")");
}

bool isUnspaced(const QString& code) {
  const QString base = baseCode(code);
  return base == QLatin1String("ja") || base == QLatin1String("zh");
}

bool isHesitation(const QString& word, const QString& languageCode) {
  return HesitationWords(languageCode).contains(word);
}

bool isDevanagariHesitation(const QString& word) { return knownSounds().devanagari.wholeWord(word); }

HesitationWords::HesitationWords(const QString& languageCode, bool withDevanagari) {
  const KnownSounds& known = knownSounds();
  const auto found = known.byLanguage.constFind(baseCode(languageCode));
  // A pointer into the shared table, so making an instance costs one lookup and compiles nothing.
  own_ = found != known.byLanguage.constEnd() ? &found.value() : &known.universal;
  if (withDevanagari) devanagari_ = &known.devanagari;
}

bool HesitationWords::contains(const QString& word) const {
  return own_->wholeWord(word) || (devanagari_ && devanagari_->wholeWord(word));
}

// Keeps the table's order. For "en" this leaves "um+", "uh+", "uhm+" and "erm+".
QStringList sentenceOpeningSounds(const QString& code) {
  QStringList result;
  for (const QString& sound : sounds(code)) {
    if (!neverOpening().contains(sound)) result.append(sound);
  }
  return result;
}

}  // namespace pellumar::Hesitations
