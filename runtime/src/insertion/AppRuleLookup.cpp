/*
 * Picks the insertion method for a window: a method found directly by its name wins, and when that
 * is automatic, the first rule whose application lists the trimmed, lower-cased name decides.
 */
#include "pellumar/runtime/insertion/AppRuleLookup.h"

namespace pellumar {

InsertionMethod appRuleMethod(const InsertionAppRules& rules, const std::optional<QString>& windowName,
                              const platform::DesktopApplications* applications) {
  const InsertionMethod direct = rules.method(windowName);
  if (direct != InsertionMethod::automatic || !windowName || !applications) return direct;
  const QString wanted = windowName->trimmed().toLower();
  if (wanted.isEmpty()) return direct;
  for (const auto& rule : rules.rules()) {
    if (applications->windowNames(rule.bundleIdentifier).contains(wanted)) return rule.method;
  }
  return direct;
}

}  // namespace pellumar
