#pragma once

#include <QStringList>
#include <functional>

#include "pellumar/core/insertion/AccessibleNode.h"

namespace pellumar::WindowTextWalk {

// Most children taken from any one element, and the longest text kept whole (a longer one is
// skipped, not cut).
inline constexpr qsizetype childrenPerElement = 80;
inline constexpr qsizetype longestText = 1000;

// The texts of a window's static texts and text fields, breadth first from the window, after the
// window's title (which costs no budget). Stops when `maximumNodes` elements have been taken,
// when `maximumCharacters` characters have been collected (checked before each element), or when
// `isCut` says the application stopped answering. Password fields and everything inside them
// are passed over; a field labelled "To"/"Cc" gets "To: " before its text.
QStringList collect(const AccessibleNode& window, const QString& title, qsizetype maximumNodes,
                    qsizetype maximumCharacters, const std::function<bool()>& isCut = {});

}  // namespace pellumar::WindowTextWalk
