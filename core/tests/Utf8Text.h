#pragma once

#include <QString>

namespace pellumar {

// Test text written in the source as UTF-8, as a QString.
inline QString utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace pellumar
