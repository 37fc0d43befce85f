#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "pellumar/core/insertion/InsertionMethod.h"

namespace pellumar {

// The user's own insertion method for particular applications, stored as JSON in the setting
// "Pellumar.insertion.appRules". Applications are told apart by their identity in lower case.
class InsertionAppRules {
 public:
  struct Rule {
    QString bundleIdentifier;  // as the user picked it, letter case kept
    QString name;
    InsertionMethod method = InsertionMethod::automatic;

    QString id() const { return bundleIdentifier.toLower(); }
    friend bool operator==(const Rule&, const Rule&) = default;
  };

  InsertionAppRules() = default;
  // Applies `set` to each rule in order, so that no application has two rules.
  explicit InsertionAppRules(const std::vector<Rule>& rules);

  const std::vector<Rule>& rules() const { return rules_; }

  // Replaces the rule of the same application in place, or adds the rule in name order.
  void set(const Rule& rule);
  void remove(const QString& bundleIdentifier);
  InsertionMethod method(const std::optional<QString>& bundleIdentifier) const;

  std::optional<QByteArray> encoded() const;
  // Absent or unreadable data gives no rules; a readable value is taken exactly as stored.
  static InsertionAppRules decoded(const std::optional<QByteArray>& data);

  friend bool operator==(const InsertionAppRules&, const InsertionAppRules&) = default;

 private:
  std::vector<Rule> rules_;
};

}  // namespace pellumar
