#include "pellumar/core/text/Hesitations.h"

#include <QHash>
#include <QSet>

#include "pellumar/core/language/LanguageRecognizer.h"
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

bool wholeWordMatches(const QString& word, const QStringList& soundList) {
  // The same pattern string for a language on every call, so the cache compiles it once.
  const auto regex = RegexCache::expression(QStringLiteral("(?i)^(?:") + soundList.join('|') + QStringLiteral(")$"));
  if (!regex) return false;
  return Regex::containsMatch(regex, word);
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
