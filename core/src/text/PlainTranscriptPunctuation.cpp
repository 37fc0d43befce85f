/*
 * Gives an unpunctuated transcript a capital first letter and a closing stop that suits its
 * language. apply() first rules out text that already has sentence marks or line breaks, then text
 * too short to be a sentence. Only then does it capitalise and ask stop() for the mark, which
 * comes from the language code or, failing that, from the script of the text.
 */
#include "pellumar/core/text/PlainTranscriptPunctuation.h"

#include "base/LastCharacter.h"
#include "pellumar/core/text/Hesitations.h"
#include "pellumar/core/text/PunctuationRules.h"

#include <QHash>
#include <QSet>

#include <unicode/uchar.h>

namespace pellumar::PlainTranscriptPunctuation {

namespace {

// apply() looks for these anywhere in the text, not just at its end, so "version 3.5 is out" is
// left as it is because of its point.
const QSet<char32_t>& sentenceEnders() {
  static const QSet<char32_t> enders{U'.',      U'?',      U'!',      U'\u2026', U'\u3002', U'\uFF1F',
                                     U'\uFF01', U'\u0964', U'\u0965', U'\u06D4', U'\u061F', U'\u1362',
                                     U'\u1367', U'\u0589', U'\u104B', U'\u17D4', U'\u0DF4'};
  return enders;
}

const QHash<QString, QString>& stopsByLanguage() {
  static const QHash<QString, QString> stops = [] {
    QHash<QString, QString> table;
    for (const char* code : {"hi", "mr", "ne", "bn", "as", "or", "pa"}) table.insert(code, QStringLiteral("\u0964"));
    for (const char* code : {"ur", "sd"}) table.insert(code, QStringLiteral("\u06D4"));
    for (const char* code : {"am", "ti"}) table.insert(code, QStringLiteral("\u1362"));
    table.insert(QStringLiteral("hy"), QStringLiteral("\u0589"));
    table.insert(QStringLiteral("my"), QStringLiteral("\u104B"));
    table.insert(QStringLiteral("km"), QStringLiteral("\u17D4"));
    for (const char* code : {"zh", "ja", "yue"}) table.insert(code, QStringLiteral("\u3002"));
    // An empty stop is an answer in itself: the language is known and gets no mark, whereas a
    // missing entry sends stop() on to the script.
    for (const char* code : {"th", "lo"}) table.insert(code, QString());
    return table;
  }();
  return stops;
}

// The gap from 0x0A80 to 0x0AFF is deliberate in effect: Gujarati falls through to the full stop.
QString stopForScript(char32_t c) {
  if ((c >= 0x0900 && c <= 0x0A7F) || (c >= 0x0B00 && c <= 0x0B7F)) return QStringLiteral("\u0964");
  if (c >= 0x1200 && c <= 0x137F) return QStringLiteral("\u1362");
  if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF)) return QStringLiteral("\u3002");
  if (c >= 0x0E00 && c <= 0x0EFF) return QString();
  return QStringLiteral(".");
}

}  // namespace

QString stop(const QString& languageCode, const QString& text) {
  const QString base = Hesitations::baseCode(languageCode);
  if (const auto found = stopsByLanguage().constFind(base); found != stopsByLanguage().constEnd()) return *found;
  // The first alphabetic character decides, so leading digits or quotes are passed over. Code "en"
  // has no entry above, so Devanagari text under it still ends in a danda.
  for (const char32_t c : text.toUcs4()) {
    if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC)) return stopForScript(c);
  }
  return QStringLiteral(".");
}

bool isPlainWords(const QString& text, const QString& languageCode) {
  static const QSet<QString> unspacedScripts{"th", "lo", "my", "km"};
  const QString base = Hesitations::baseCode(languageCode);
  if (Hesitations::isUnspaced(base) || unspacedScripts.contains(base)) {
    int letters = 0;
    for (const char32_t c : text.toUcs4()) {
      if (QChar::isLetter(c)) ++letters;
    }
    // Spaces do not separate words here, so length stands in for a word count: four letters are
    // enough, three are not.
    return letters > 3;
  }
  int pieces = 0;
  bool inPiece = false;
  for (const QChar c : text) {
    if (c.isSpace()) {
      inPiece = false;
    } else if (!inPiece) {
      inPiece = true;
      ++pieces;
    }
  }
  // At least two pieces between white space are needed: "hello" stays untouched, "hello there"
  // goes on.
  return pieces > 1;
}

QString apply(const QString& text, const QString& languageCode) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return text;
  for (const char32_t c : trimmed.toUcs4()) {
    if (c == U'\n' || sentenceEnders().contains(c)) return text;
  }
  if (!isPlainWords(trimmed, languageCode)) return text;
  const QString capitalised = PunctuationRules::capitalizingFirstLetter(trimmed);
  const char32_t last = detail::lastCharacterBase(capitalised);
  // Text ending in a comma or closing bracket keeps that ending and is only capitalised.
  if (QChar::isLetterOrNumber(last)) return capitalised + stop(languageCode, trimmed);
  return capitalised;
}

}  // namespace pellumar::PlainTranscriptPunctuation
