#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

// How a dictation reaches the focused application. `automatic` lets the application's identity
// decide; it never resolves to copy-only.
enum class InsertionMethod { automatic, paste, type, copyOnly };

namespace InsertionMethods {

// The settings page offers them in this order.
inline constexpr std::array<InsertionMethod, 4> allCases{InsertionMethod::automatic, InsertionMethod::paste,
                                                         InsertionMethod::type, InsertionMethod::copyOnly};

QString toString(InsertionMethod method);
// Exact, case-sensitive raw values only.
std::optional<InsertionMethod> fromString(const QString& rawValue);
QString title(InsertionMethod method);

// Turns `automatic` into a concrete method for the application `applicationId` (its window
// class or desktop id); every other method is returned as it is.
InsertionMethod resolved(InsertionMethod method, const std::optional<QString>& applicationId);

}  // namespace InsertionMethods

}  // namespace pellumar
