/*
 * Translates a transcript into English with the local language model, one piece at a time. The
 * text is first cut into pieces, preferably at sentence ends, each remembering the kind of break
 * that followed it. Each piece is sent under its own time limit, its answer is checked for
 * refusals and odd lengths, and the accepted answers are joined with the remembered breaks. If any
 * piece fails, the caller gets the whole transcript back untranslated, not a mix of languages.
 */
#include "pellumar/core/text/translate/DictationTranslator.h"

#include <QSet>
#include <QStringList>
#include <cassert>
#include <optional>
#include <vector>

#include "base/Graphemes.h"
#include "pellumar/core/concurrency/GuiThreadCheck.h"
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "text/edit/EditText.h"

namespace pellumar {

namespace dictationtranslator {

const QString instruction = QStringLiteral("Translate to English. Return only the translation.\n\n");

// These limits serve accepts, which compares lengths by words where the source has enough of them
// and by characters where a long source has few blanks.
constexpr qsizetype fewWordsForTheWordRule = 8;
constexpr qsizetype longestAverageWord = 15;
constexpr double fewestWordShare = 0.4;
constexpr qsizetype mostWordFactor = 3;
constexpr qsizetype shortSource = 40;
constexpr qsizetype fewestCharacterQuarter = 4;

// The characters that may end a sentence, built once for the process.
const QSet<QString>& sentenceEnds() {
  static const QSet<QString> ends{QStringLiteral("."),         QStringLiteral("!"),         QStringLiteral("?"),
                                  QString(QChar(0x3002)),      QString(QChar(0xFF01)),      QString(QChar(0xFF1F)),
                                  QString(QChar(0x0964)),      QString(QChar(0x061F)),      QStringLiteral("\n")};
  return ends;
}

// Covers line feed through carriage return, next line, and the Unicode line and paragraph
// separators.
bool isLineBreak(const QString& character) {
  const char32_t scalar = graphemes::base(character);
  return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

bool isAscii(const QString& character) {
  for (QChar unit : character) {
    if (unit.unicode() > 0x7F) return false;
  }
  return true;
}

// Joins the half-open range from `from` up to but not including `to`, and stops at the end of the
// list if `to` lies beyond it.
QString joined(const std::vector<QString>& characters, std::size_t from, std::size_t to) {
  QString text;
  for (std::size_t i = from; i < to && i < characters.size(); ++i) text += characters[i];
  return text;
}

// The break that followed a piece, reduced to the four kinds the translation writes back.
QString separatorFor(const std::vector<QString>& gap) {
  // Blank lines beyond the first are dropped: three line breaks come back as two. An empty gap
  // gives an empty string, and translate decides what to write for it.
  qsizetype lineBreaks = 0;
  for (const QString& character : gap) lineBreaks += isLineBreak(character) ? 1 : 0;
  if (lineBreaks >= 2) return QStringLiteral("\n\n");
  if (lineBreaks == 1) return QStringLiteral("\n");
  return gap.empty() ? QString() : QStringLiteral(" ");
}

}  // namespace dictationtranslator

DictationTranslator::DictationTranslator(std::shared_ptr<const LocalLanguageModel> model, double timeoutSeconds,
                                         std::shared_ptr<AsyncDeadline> deadline)
    : model_(std::move(model)), timeoutSeconds_(timeoutSeconds), deadline_(std::move(deadline)) {
  // Both pointers are required, because translate uses them without checking.
  assert(model_ && "a translator needs a model");
  assert(deadline_ && "a translator needs a racer for its time limits");
}

// Walks the characters once, adding up UTF-8 bytes. A sentence end closes the piece once it holds
// at least pieceBytes, so short sentences travel together. A piece that reaches longestPieceBytes
// without such an end is cut at a blank if it has one.
QList<DictationTranslator::Piece> DictationTranslator::pieces(const QString& text) {
  using namespace dictationtranslator;
  const std::vector<QString> characters = graphemes::split(text);
  const std::size_t count = characters.size();
  QList<Piece> found;
  std::size_t start = 0;
  qsizetype bytes = 0;
  // The latest blank in the current piece, kept as the place to cut if no sentence end comes in
  // time.
  std::optional<std::size_t> lastWhitespace;

  // Records the piece that ends at `a` and returns where the next one starts.
  const auto close = [&](std::size_t a) {
    std::size_t next = a + 1;
    while (next < count && edittext::isWhitespace(characters[next])) ++next;
    const QString pieceText = joined(characters, start, a + 1).trimmed();
    std::vector<QString> gap;
    // When the cut falls on a blank or line break, that character belongs to the break: trimming
    // took it out of the piece, and without this a single newline would be lost.
    if (edittext::isWhitespace(characters[a])) gap.push_back(characters[a]);
    for (std::size_t i = a + 1; i < next; ++i) gap.push_back(characters[i]);
    // A piece of blanks alone is dropped together with its break, and the last piece gets no
    // separator, so white space at the end of the text is not carried over.
    if (!pieceText.isEmpty()) found.append(Piece{pieceText, next < count ? separatorFor(gap) : QString()});
    start = next;
    bytes = 0;
    lastWhitespace.reset();
    return next;
  };

  for (std::size_t i = 0; i < count;) {
    const QString& c = characters[i];
    bytes += c.toUtf8().size();
    if (edittext::isWhitespace(c)) lastWhitespace = i;
    // The end of the text counts as a blank, so a final full stop ends its sentence.
    const QString following = i + 1 < count ? characters[i + 1] : QStringLiteral(" ");
    // An ASCII mark needs a blank after it, which keeps «3.5» together. The other marks and a line
    // break end a sentence by themselves, as scripts such as Chinese put no blank after a full
    // stop.
    const bool endsSentence =
        sentenceEnds().contains(c) && (edittext::isWhitespace(following) || !isAscii(c) || isLineBreak(c));
    if (endsSentence) {
      if (bytes < pieceBytes) {
        ++i;
        continue;
      }
      i = close(i);
    } else {
      if (bytes < longestPieceBytes) {
        ++i;
        continue;
      }
      // Cutting at an earlier blank moves the index back: the characters after that blank are read
      // again and counted towards the next piece. With no blank in the piece, the cut falls right
      // after the current character.
      i = close(lastWhitespace.value_or(i));
    }
  }
  const QString rest = joined(characters, start, count).trimmed();
  if (!rest.isEmpty()) found.append(Piece{rest, QString()});
  return found;
}

// Judges one piece's answer by its opening and its length alone; the wording of the translation is
// not checked.
bool DictationTranslator::accepts(const QString& original, const QString& candidate) {
  using namespace dictationtranslator;
  const QString answer = candidate.trimmed();
  if (answer.isEmpty()) return false;
  const CompiledRegex refusal = RegexCache::expression(
      QStringLiteral("^(i (cannot|can't|am unable to|'m unable to)|i'm sorry|i am sorry|sorry, but|as an ai)\\b"));
  // A source that itself opens with such words may be translated with them.
  if (Regex::containsMatch(refusal, answer.toLower()) && !Regex::containsMatch(refusal, original.toLower())) return false;
  const auto w = static_cast<qsizetype>(edittext::whitespaceWords(original).size());
  const auto v = static_cast<qsizetype>(edittext::whitespaceWords(answer).size());
  const qsizetype n = edittext::characterCount(original);
  // Needs at least eight words averaging no more than 15 characters. Ten words with 60 characters
  // then allow an answer of 4 to 30 words.
  if (w >= fewWordsForTheWordRule && longestAverageWord * w >= n) {
    return fewestWordShare * static_cast<double>(w) <= static_cast<double>(v) && v <= mostWordFactor * w;
  }
  // Passes without a length check: a source under 40 characters says too little, and one with
  // eight or more words gets here only when they are unusually long.
  if (n < shortSource || w >= fewWordsForTheWordRule) return true;
  // Reached by long sources with few blanks, such as Japanese. The answer needs a quarter of the
  // source's characters, so 80 call for at least 20.
  return edittext::characterCount(answer) * fewestCharacterQuarter >= n;
}

DictationTranslation DictationTranslator::translate(const QString& transcript, std::stop_token stop) const {
  const DictationTranslation untranslated{transcript, false};
  if (model_->availability() != LocalIntelligenceAvailability::available) return untranslated;
  // The caller waits here for an answer per piece.
  PELLUMAR_ASSERT_OFF_GUI_THREAD();
  const QList<Piece> parts = pieces(transcript);
  if (parts.isEmpty()) return untranslated;
  QString output;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const Piece& piece = parts[i];
    // The limit applies to each piece, so a transcript of three pieces may take up to three times
    // as long. The stop token is copied on every round because later pieces need it too.
    auto answer = deadline_->run(
        timeoutSeconds_,
        [model = model_, prompt = dictationtranslator::instruction + piece.text](std::stop_token modelStop) {
          return model->generate(prompt, maximumResponseTokens, std::move(modelStop));
        },
        stop);
    if (!answer) return untranslated;
    const QString translated = answer.value().trimmed();
    if (!accepts(piece.text, translated)) return untranslated;
    output += translated;
    const bool last = i + 1 == parts.size();
    // Two pieces that touched in the source, as after a Chinese full stop, get a space between
    // them, since English sentences need one.
    output += piece.separator.isEmpty() ? (last ? QString() : QStringLiteral(" ")) : piece.separator;
  }
  return {output, true};
}

}  // namespace pellumar
