/*
 * Recognises transcripts that probably hold no real speech. Word checks bring the text to a common
 * form with normalized() and look it up in fixed sets, with isPhantom() also weighing how long the
 * speech lasted. isSoundLabel() works on the raw text instead, since it needs the brackets,
 * asterisks and notes that mark a label.
 */
#include "pellumar/core/text/PhantomTranscript.h"

#include "base/IcuText.h"
#include "pellumar/core/base/RegexCache.h"
#include "text/TextTrimming.h"

#include <QSet>
#include <algorithm>
#include <QStringList>
#include <memory>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace pellumar::PhantomTranscript {

namespace {

// Function-local statics: built once, thread-safely, on first use.
const QSet<QString>& phrases() {
  // Looked up with the result of normalized(), so entries must be lower-case, without commas and
  // with single spaces, or they can never match.
  static const QSet<QString> words{
      "yeah", "yes", "yep", "mm", "mmm", "mm-hmm", "mhm", "hmm", "hm", "uh", "um",
      "uh-huh", "ah", "oh", "okay", "ok", "whoa", "wow", "no", "no no", "thank you", "thanks",
      "you", "bye", "so", "right", "i", "the", "a", "and", "it's a good one", "what is it",
      "huh", "sorry", "i'm sorry", "there", "thank you so much", "thank you very much", "bye bye", "music",
      "applause", "laughter", "silence"};
  return words;
}

const QSet<QString>& neverAloneWords() {
  static const QSet<QString> words{
      "the", "a", "an", "and", "i", "you", "so", "uh", "um", "er", "mm", "mmm", "hmm", "hm", "ah",
      "oh", "huh", "barking", "typing", "applause", "laughter", "laughing", "inaudible", "static", "beeping",
      "coughing", "sighs", "ticking", "clicking"};
  return words;
}

// Searched for inside the label rather than compared with it, so "click" also covers "clicking"
// and "laugh" covers "laughter".
const QStringList& soundWords() {
  static const QStringList words{
      "music", "applause", "laugh", "silence", "silent", "noise", "typing", "keyboard", "click", "bark",
      "static", "audio", "inaudible", "tick", "wind", "footstep", "cough", "breath", "sigh", "beep",
      "bell", "sound", "rain", "door", "traffic", "chirp", "ringing", "hum", "buzz"};
  return words;
}

// Four kinds of label: text between asterisks, in square brackets or in round ones, and a run of
// note symbols. Brackets may be empty, asterisks may not.
const char16_t* const labelPattern = u"\\*[^*]+\\*|\\[[^\\]]*\\]|\\([^)]*\\)|[♪♫🎵🎶]+";

bool isTrimmedForWords(QChar c) {
  return c.isSpace() || c == u'.' || c == u'!' || c == u'?' || c == u'…';
}

// Asterisk and note labels pass as they are. Bracketed text could be something dictated, so it
// must be blank, all capitals or name a sound: "[MUSIC]" and "(door closes)" pass, "(see page 3)"
// does not.
bool isAcceptableLabel(const QString& match) {
  if (!(match.startsWith(u'[') || match.startsWith(u'('))) return true;
  const QString inner = match.mid(1, match.size() - 2);
  // White space is trimmed, line breaks are not.
  qsizetype begin = 0;
  qsizetype end = inner.size();
  const auto isBlank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x2028) && c != QChar(0x2029) && c != QChar(0x0B) && c != QChar(0x0C) && c != QChar(0x85); };
  while (begin < end && isBlank(inner[begin])) ++begin;
  while (end > begin && isBlank(inner[end - 1])) --end;
  const QString trimmed = inner.mid(begin, end - begin);
  if (trimmed.isEmpty()) return true;
  // Digits and symbols equal their own upper case, so without this test "[12]" would count as
  // written in capitals.
  const bool hasLetter = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isLetter(); });
  if (hasLetter && trimmed == trimmed.toUpper()) return true;
  const QString lower = trimmed.toLower();
  return std::any_of(soundWords().begin(), soundWords().end(), [&](const QString& word) { return lower.contains(word); });
}

}  // namespace

QString normalized(const QString& text) {
  QString lowered = text.toLower();
  lowered.replace(u',', u' ');
  qsizetype begin = 0;
  qsizetype end = lowered.size();
  while (begin < end && isTrimmedForWords(lowered[begin])) ++begin;
  while (end > begin && isTrimmedForWords(lowered[end - 1])) --end;
  // Splitting and joining closes the gaps that replaced commas leave: "No, no." becomes "no  no."
  // with two spaces, then "no no".
  return lowered.mid(begin, end - begin).split(u' ', Qt::SkipEmptyParts).join(u' ');
}

bool isNeverAlone(const QString& text) { return neverAloneWords().contains(normalized(text)); }

bool isPhantom(const QString& text, double speechSeconds) {
  const QString words = normalized(text);
  // Text with nothing left after trimming is a phantom at any length; a listed phrase is one only
  // below 0.6 seconds, as a longer "yes" may be meant.
  if (words.isEmpty()) return true;
  return speechSeconds < 0.6 && phrases().contains(words);
}

bool isSoundLabel(const QString& text) {
  const CompiledRegex pattern = RegexCache::expression(QString::fromUtf16(labelPattern));
  if (!pattern) return false;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString subject = icutext::toIcu(text);
  const Regex::ScopedMatcher matcher(pattern, subject);
  if (!matcher) return false;

  bool matched = false;
  while (matcher->find(status) && U_SUCCESS(status)) {
    matched = true;
    if (!isAcceptableLabel(icutext::fromIcu(matcher->group(status)))) return false;
  }
  // Without a label found, text of bare punctuation would pass the last check, which only asks
  // that nothing remains.
  if (!matched) return false;
  matcher->reset();
  // Every label has been accepted by now, so they are blanked out to see what surrounds them:
  // "[Music] hello" leaves "hello" and is refused.
  const icu::UnicodeString rest = matcher->replaceAll(icu::UnicodeString(u" "), status);
  if (U_FAILURE(status)) return false;
  return text::trimPunctuationAndSymbols(icutext::fromIcu(rest), text::TrimWhitespace::yes).isEmpty();
}

}  // namespace pellumar::PhantomTranscript
