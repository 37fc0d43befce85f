#include "pellumar/core/insertion/InsertionAppRules.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace pellumar {

InsertionAppRules::InsertionAppRules(const std::vector<Rule>& rules) {
  for (const auto& rule : rules) set(rule);
}

void InsertionAppRules::set(const Rule& rule) {
  const QString id = rule.id();
  for (auto& existing : rules_) {
    if (existing.id() == id) {
      existing = rule;
      return;
    }
  }
  rules_.push_back(rule);
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(rules_.begin(), rules_.end(),
                   [&](const Rule& a, const Rule& b) { return collator.compare(a.name, b.name) < 0; });
}

void InsertionAppRules::remove(const QString& bundleIdentifier) {
  const QString id = bundleIdentifier.toLower();
  std::erase_if(rules_, [&](const Rule& rule) { return rule.id() == id; });
}

InsertionMethod InsertionAppRules::method(const std::optional<QString>& bundleIdentifier) const {
  if (!bundleIdentifier) return InsertionMethod::automatic;
  const QString id = bundleIdentifier->toLower();
  for (const auto& rule : rules_) {
    if (rule.id() == id) return rule.method;
  }
  return InsertionMethod::automatic;
}

std::optional<QByteArray> InsertionAppRules::encoded() const {
  QJsonArray array;
  for (const auto& rule : rules_) {
    array.append(QJsonObject{{QStringLiteral("bundleIdentifier"), rule.bundleIdentifier},
                             {QStringLiteral("name"), rule.name},
                             {QStringLiteral("method"), InsertionMethods::toString(rule.method)}});
  }
  return QJsonDocument(QJsonObject{{QStringLiteral("rules"), array}}).toJson(QJsonDocument::Compact);
}

InsertionAppRules InsertionAppRules::decoded(const std::optional<QByteArray>& data) {
  if (!data) return {};
  QJsonParseError error{};
  const auto document = QJsonDocument::fromJson(*data, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return {};
  const auto rulesValue = document.object().value(QStringLiteral("rules"));
  if (!rulesValue.isArray()) return {};
  InsertionAppRules result;
  for (const auto& element : rulesValue.toArray()) {
    if (!element.isObject()) return {};
    const auto object = element.toObject();
    const auto identifier = object.value(QStringLiteral("bundleIdentifier"));
    const auto name = object.value(QStringLiteral("name"));
    const auto method = object.value(QStringLiteral("method"));
    if (!identifier.isString() || !name.isString() || !method.isString()) return {};
    const auto parsed = InsertionMethods::fromString(method.toString());
    if (!parsed) return {};
    result.rules_.push_back({identifier.toString(), name.toString(), *parsed});
  }
  return result;
}

}  // namespace pellumar
