#pragma once

#include <QSet>
#include <QString>

// The languages a system speech recogniser is taken to understand where the desktop offers one,
// as the first-run flow weighs them. No Linux desktop offers one, so callers pass the set its
// engine reports (empty) rather than this one.
namespace pellumar::SystemSpeechLanguages {

// "en", "de", "fr", "es", "it", "pt", "ja", "ko", "zh", "yue"; built once on first use.
const QSet<QString>& recogniserLanguages();

}  // namespace pellumar::SystemSpeechLanguages
