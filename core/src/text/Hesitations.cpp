#include "pellumar/core/text/Hesitations.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include "pellumar/core/language/LanguageRecognizer.h"
#include "base/CaseFolding.h"
#include "pellumar/core/base/RegexCache.h"

namespace pellumar::Hesitations {

namespace {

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
    t.insert("ja", {"えーっと", "えーと", "えっと", "えー+", "あのー+", "うーん+", "んー+"});
    t.insert("zh", {"嗯+", "呃+"});
    t.insert("ko", {"음+", "으음+", "어+"});
    return t;
  }();
  return table;
}

const QSet<QString>& neverOpening() {
  static const QSet<QString> sounds{"ah+", "hm+", "mhm+", "mmm+"};
  return sounds;
}

// A sound list as one whole-word pattern, with the ASCII letters its sounds can begin with: the
// cleanup asks about every word of a dictation, and most words begin with a letter no sound can
// begin with, which is told without running the pattern.
struct WholeWordSounds {
  CompiledRegex regex;
  bool knowsStarts = true;  // false when a sound begins with something other than letters
  QString asciiStarts;
};

// ASCII characters a caseless match of `c` takes (a Kelvin sign takes "k"), for a letter that
// begins a sound.
void addAsciiForms(QChar c, QString& starts) {
  const QString forms = QString(c) + QChar(c.toCaseFolded()) + casefolding::caseFolded(QString(c)).left(1);
  for (const QChar form : forms) {
    if (form.unicode() < 0x80) starts += form.toLower();
  }
}

WholeWordSounds wholeWordSounds(const QStringList& soundList) {
  WholeWordSounds sounds;
  sounds.regex = RegexCache::expression(QStringLiteral("(?i)^(?:") + soundList.join('|') + QStringLiteral(")$"));
  static const QString syntax = QStringLiteral("()[]{}\\|.*+?^$-");
  for (const QString& sound : soundList) {
    if (sound.isEmpty()) {
      sounds.knowsStarts = false;
    } else if (sound.front() == QLatin1Char('[')) {
      const qsizetype close = sound.indexOf(QLatin1Char(']'));
      const QString members = sound.mid(1, close - 1);
      if (close < 0 || std::any_of(members.begin(), members.end(), [](QChar c) { return syntax.contains(c); })) {
        sounds.knowsStarts = false;
      }
      for (const QChar c : members) addAsciiForms(c, sounds.asciiStarts);
    } else if (syntax.contains(sound.front())) {
      sounds.knowsStarts = false;
    } else {
      addAsciiForms(sound.front(), sounds.asciiStarts);
    }
  }
  return sounds;
}

bool wholeWordMatches(const QString& word, const QStringList& soundList) {
  static const QHash<QString, WholeWordSounds> known = [] {
    QHash<QString, WholeWordSounds> lists;
    QList<QStringList> all = byLanguage().values();
    all << universal() << devanagari();
    for (const QStringList& list : all) lists.insert(list.join('|'), wholeWordSounds(list));
    return lists;
  }();
  const auto found = known.constFind(soundList.join('|'));
  const WholeWordSounds sounds = found != known.constEnd() ? *found : wholeWordSounds(soundList);
  if (!sounds.regex) return false;
  if (sounds.knowsStarts && !word.isEmpty() && word.front().unicode() < 0x80 &&
      !sounds.asciiStarts.contains(word.front().toLower())) {
    return false;
  }
  return Regex::containsMatch(sounds.regex, word);
}

}  // namespace

QStringList universal() {
  static const QStringList sounds{"uh+", "uhm+", "erm+", "ehm+", "hm+", "mhm+"};
  return sounds;
}

QStringList devanagari() {
  static const QStringList sounds{QString::fromUtf8("[उअहम]म्?म+"), QString::fromUtf8("अ{2,}"),
                                  QString::fromUtf8("ऐ{2,}")};
  return sounds;
}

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

QString alternation(const QString& code) {
  return QStringLiteral("(?:") + sounds(code).join('|') + QStringLiteral(")");
}

bool isUnspaced(const QString& code) {
  const QString base = baseCode(code);
  return base == QLatin1String("ja") || base == QLatin1String("zh");
}

bool isHesitation(const QString& word, const QString& languageCode) {
  return wholeWordMatches(word, sounds(languageCode));
}

bool isDevanagariHesitation(const QString& word) { return wholeWordMatches(word, devanagari()); }

QStringList sentenceOpeningSounds(const QString& code) {
  QStringList result;
  for (const QString& sound : sounds(code)) {
    if (!neverOpening().contains(sound)) result.append(sound);
  }
  return result;
}

}  // namespace pellumar::Hesitations
