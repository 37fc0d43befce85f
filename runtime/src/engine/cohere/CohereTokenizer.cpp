/*
 * Reads a vocabulary of "token id" lines into two maps and turns id sequences back into text.
 * decodeFile checks the encoding and hands the text to parse, which skips lines it cannot use and
 * fails only when none is left. decode walks the finished maps without changing them. The audio
 * scaling at the end shares no state with the tokenizer.
 */
#include "pellumar/runtime/engine/cohere/CohereTokenizer.h"

#include <QStringDecoder>
#include <cmath>

namespace pellumar {

namespace CohereTokenList {

// Spaces (every Unicode space separator) and tabs; never a carriage return or line feed.
bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QString trimmed(QStringView text) {
  qsizetype start = 0, end = text.size();
  while (start < end && isBlank(text[start])) ++start;
  while (end > start && isBlank(text[end - 1])) --end;
  return text.sliced(start, end - start).toString();
}

// A decimal integer with an optional sign, and nothing else.
std::optional<std::int64_t> integer(const QString& text) {
  // A lone sign leaves no digits: for "-", at and size are both 1, so it is refused like empty
  // text.
  qsizetype at = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
  if (at == text.size()) return std::nullopt;
  for (qsizetype i = at; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
  }
  // The digits may still not fit: 9223372036854775808 is one past the largest 64-bit value, so ok
  // stays false.
  bool ok = false;
  const auto value = text.toLongLong(&ok);
  return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

}  // namespace CohereTokenList

QString CohereTokenizerError::description() const {
  return QStringLiteral("The Cohere tokenizer vocabulary file is empty or malformed.");
}

Expected<CohereTokenizer, CohereTokenizerError> CohereTokenizer::parse(const QString& text) {
  using namespace CohereTokenList;
  CohereTokenizer tokenizer;
  for (const QStringView piece : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
    const QString line = trimmed(piece);
    if (line.isEmpty()) continue;
    // Splitting at the last space lets a token hold spaces itself: "a b 12" gives token "a b" and
    // id 12.
    const qsizetype space = line.lastIndexOf(u' ');
    if (space < 0) continue;
    const auto id = integer(trimmed(QStringView(line).sliced(space + 1)));
    if (!id) continue;
    const QString token = trimmed(QStringView(line).first(space));
    // When an id or a token text comes twice, the later line wins in that map.
    tokenizer.idToToken.insert(*id, token);
    tokenizer.tokenToID.insert(token, *id);
  }
  if (tokenizer.idToToken.isEmpty()) return unexpected(CohereTokenizerError{});
  return tokenizer;
}

Expected<CohereTokenizer, CohereTokenizer::Failure> CohereTokenizer::decodeFile(const QByteArray& bytes, const QString& path) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder converts only when its result becomes a QString, so this must stay a QString, not
  // auto, for hasError below to mean anything.
  const QString text = utf8(bytes);
  if (utf8.hasError()) {
    return unexpected(Failure(FileSystemError{FileSystemError::Kind::invalidContent,
                                              QStringLiteral("The file “%1” is not UTF-8 text.").arg(path)}));
  }
  auto parsed = parse(text);
  if (!parsed) return unexpected(Failure(parsed.error()));
  return std::move(parsed).value();
}

// Ids without an entry add nothing. U+2581 becomes a space, so the pieces "▁Hello" and "▁world"
// join as " Hello world", and the final trim drops the leading space.
QString CohereTokenizer::decode(std::span<const std::int64_t> ids, bool skipSpecial) const {
  QString text;
  for (const auto id : ids) {
    const auto found = idToToken.constFind(id);
    if (found == idToToken.constEnd()) continue;
    if (skipSpecial && found->startsWith(QLatin1String("<|"))) continue;
    QString piece = *found;
    text += piece.replace(QChar(0x2581), u' ');
  }
  return CohereTokenList::trimmed(text);
}

namespace CohereMelSpectrogram {

// Scales so the loudest sample reaches 1 in size: {0.25, -0.5} has peak 0.5 and becomes {0.5, -1}.
// Empty or silent input comes back unchanged, which avoids dividing by zero.
std::vector<float> normalize(std::vector<float> samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  if (!(peak > 0.0f)) return samples;
  const float scale = 1.0f / peak;
  for (float& s : samples) s *= scale;
  return samples;
}

}  // namespace CohereMelSpectrogram

}  // namespace pellumar
