#pragma once

#include <QString>
#include <variant>

namespace pellumar {

// Which build of the application is running: the shipped one, or a test build named by its own
// bundle identifier.
struct BundleIdentifierPolicy {
  struct Production {
    friend bool operator==(const Production&, const Production&) = default;
  };
  struct QA {
    QString identifier;
    friend bool operator==(const QA&, const QA&) = default;
  };
  using Kind = std::variant<Production, QA>;

  Kind kind;

  static BundleIdentifierPolicy production() { return {Production{}}; }
  static BundleIdentifierPolicy qa(QString identifier) { return {QA{std::move(identifier)}}; }

  bool isProduction() const { return std::holds_alternative<Production>(kind); }
  // The test identifier, or an empty string for production.
  QString qaIdentifier() const {
    const auto* qa = std::get_if<QA>(&kind);
    return qa ? qa->identifier : QString();
  }

  friend bool operator==(const BundleIdentifierPolicy&, const BundleIdentifierPolicy&) = default;
};

}  // namespace pellumar
