#include "pellumar/core/insertion/TypingPlan.h"

#include "base/Graphemes.h"

namespace pellumar::TypingPlan {

std::vector<Step> steps(const QString& text, const std::map<QString, KeyStroke>& keyStrokes) {
  std::vector<Step> plan;
  for (const auto& character : graphemes::split(text)) {
    if (character == QLatin1String(" ")) {
      plan.push_back(KeyStep{{spaceKeyCode, false, false}});
    } else if (character == QLatin1String("\n") || character == QLatin1String("\r") ||
               character == QLatin1String("\r\n")) {
      plan.push_back(KeyStep{{returnKeyCode, true, false}});
    } else if (character == QLatin1String("\t")) {
      plan.push_back(KeyStep{{tabKeyCode, false, false}});
    } else if (const auto found = keyStrokes.find(character); found != keyStrokes.end()) {
      plan.push_back(KeyStep{found->second});
    } else {
      plan.push_back(UnicodeStep{character});
    }
  }
  return plan;
}

}  // namespace pellumar::TypingPlan
