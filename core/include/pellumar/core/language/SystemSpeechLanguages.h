#pragma once

#include <QSet>
#include <QString>

// The languages of the system speech recogniser of the platform the first-run flow was designed
// for. On this desktop no system recogniser exists, so callers pass the set its engine reports
// (empty) rather than this one.
namespace pellumar::SystemSpeechLanguages {

// "en", "de", "fr", "es", "it", "pt", "ja", "ko", "zh", "yue"; built once on first use.
const QSet<QString>& macOS26();

}  // namespace pellumar::SystemSpeechLanguages
