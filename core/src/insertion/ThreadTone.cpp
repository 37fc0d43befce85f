#include "pellumar/core/insertion/ThreadTone.h"

#include <QLatin1StringView>
#include <QRegularExpression>

#include <unicode/uchar.h>

#include "base/Graphemes.h"
#include "text/TextTrimming.h"

namespace pellumar::ThreadTone {

namespace {

constexpr qsizetype messageCharacters = 8;
constexpr qsizetype messageLinesNeeded = 3;
constexpr double casualShare = 0.6;

bool hasEmojiPresentation(const QString& line) {
  for (const char32_t scalar : line.toUcs4()) {
    if (u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_EMOJI_PRESENTATION)) return true;
  }
  return false;
}

bool isCasual(const QString& line) {
  if (hasEmojiPresentation(line)) return true;
  const QStringList characters = graphemes::of(line);
  const QString& last = characters.back();
  if (graphemes::isLower(characters.front()) && last != u"." && last != u"!" && last != u"?") return true;
  return line.contains(QLatin1StringView("lol")) || line.contains(QLatin1StringView("haha"));
}

}  // namespace

std::optional<TranscriptTone> infer(const QStringList& texts) {
  static const QRegularExpression newlines(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
  QStringList messageLines;
  for (const QString& text : texts) {
    for (const QString& rawLine : text.split(newlines)) {
      const QString line = text::trimmedOfSpaces(rawLine).toString();
      if (graphemes::count(line) >= messageCharacters && line.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= 2) {
        messageLines.append(line);
      }
    }
  }
  if (messageLines.size() < messageLinesNeeded) return std::nullopt;

  const QString thread = messageLines.join(QLatin1Char('\n')).toLower();
  for (const char* cue : {"dear ", "kind regards", "best regards", "sincerely", "yours faithfully"}) {
    if (thread.contains(QLatin1StringView(cue))) return TranscriptTone::professional;
  }
  const auto casualLines = std::count_if(messageLines.cbegin(), messageLines.cend(), isCasual);
  if (static_cast<double>(casualLines) / static_cast<double>(messageLines.size()) >= casualShare) {
    return TranscriptTone::casual;
  }
  return std::nullopt;
}

}  // namespace pellumar::ThreadTone
