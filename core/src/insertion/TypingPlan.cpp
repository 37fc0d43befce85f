#include "pellumar/core/insertion/TypingPlan.h"

#include <algorithm>

#include "base/Graphemes.h"
#include "pellumar/core/insertion/InsertableText.h"

namespace pellumar::TypingPlan {

namespace {

void append(std::vector<Step>& plan, const QString& text, const std::map<QString, KeyStroke>& keyStrokes,
            const KeyStroke& lineBreak) {
  for (const auto& character : graphemes::split(text)) {
    if (character == QLatin1String(" ")) {
      plan.push_back(KeyStep{{spaceKeyCode, false, false}});
    } else if (character == QLatin1String("\n") || character == QLatin1String("\r") ||
               character == QLatin1String("\r\n")) {
      plan.push_back(KeyStep{lineBreak});
    } else if (character == QLatin1String("\t")) {
      plan.push_back(KeyStep{{tabKeyCode, false, false}});
    } else if (character == QLatin1String("\x1b")) {
      plan.push_back(KeyStep{{escapeKeyCode, false, false}});
    } else if (const auto found = keyStrokes.find(character); found != keyStrokes.end()) {
      plan.push_back(KeyStep{found->second});
    } else {
      plan.push_back(UnicodeStep{character});
    }
  }
}

}  // namespace

std::vector<Step> steps(const QString& text, const std::map<QString, KeyStroke>& keyStrokes, Destination destination) {
  std::vector<Step> plan;
  const QString cleaned = InsertableText::withoutControlCharacters(text);
  if (destination == Destination::application) {
    append(plan, cleaned, keyStrokes, {returnKeyCode, true, false});
    return plan;
  }
  const QString content = InsertableText::withoutTrailingLineBreaks(cleaned);
  const KeyStroke plainReturn{returnKeyCode, false, false};
  if (!std::any_of(content.begin(), content.end(), InsertableText::isLineBreak)) {
    append(plan, content, keyStrokes, plainReturn);
    return plan;
  }
  append(plan, bracketedPasteStart, keyStrokes, plainReturn);
  append(plan, content, keyStrokes, plainReturn);
  append(plan, bracketedPasteEnd, keyStrokes, plainReturn);
  return plan;
}

}  // namespace pellumar::TypingPlan
