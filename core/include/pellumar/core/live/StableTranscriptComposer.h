#pragma once

#include <QString>

namespace pellumar::StableTranscriptComposer {

// The committed text with a new phrase appended, one space between; a blank phrase leaves the
// committed text exactly as it was.
QString appending(const QString& phrase, const QString& committed);

}  // namespace pellumar::StableTranscriptComposer
