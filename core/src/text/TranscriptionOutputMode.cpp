/*
 * Gives each output mode a raw name for exchange with other code, and a translated title and
 * description for display.
 */
#include "pellumar/core/text/TranscriptionOutputMode.h"

#include "pellumar/core/base/EnumTable.h"

#include <QCoreApplication>

namespace pellumar::TranscriptionOutputModes {

namespace {

// toString and fromString share this table, so renaming an entry makes values written under the
// former name unreadable.
constexpr auto rawValues = makeEnumTable<TranscriptionOutputMode>({
    {TranscriptionOutputMode::spokenLanguage, "spokenLanguage"},
    {TranscriptionOutputMode::englishTranslation, "englishTranslation"},
    {TranscriptionOutputMode::latinScript, "latinScript"},
});

}  // namespace

QString toString(TranscriptionOutputMode mode) { return rawValues.toString(mode); }

std::optional<TranscriptionOutputMode> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

// The context and the text are literals in each call because Qt's lupdate collects them from the
// source, and a string built at run time would not reach the catalogues.
QString displayName(TranscriptionOutputMode mode) {
  switch (mode) {
    case TranscriptionOutputMode::spokenLanguage:
      return QCoreApplication::translate("TranscriptionOutputMode", "As spoken");
    case TranscriptionOutputMode::englishTranslation:
      return QCoreApplication::translate("TranscriptionOutputMode", "Translate to English");
    case TranscriptionOutputMode::latinScript:
      return QCoreApplication::translate("TranscriptionOutputMode", "Latin script");
  }
  // Only a value outside the enumerators gets here; a mode added without a case would show an
  // empty title.
  return {};
}

// Going by these texts, only englishTranslation changes the language, while latinScript changes
// the writing system alone.
QString detail(TranscriptionOutputMode mode) {
  switch (mode) {
    case TranscriptionOutputMode::spokenLanguage:
      return QCoreApplication::translate("TranscriptionOutputMode", "Keep the language and native writing system.");
    case TranscriptionOutputMode::englishTranslation:
      return QCoreApplication::translate("TranscriptionOutputMode", "Translate the transcript to English on this computer.");
    case TranscriptionOutputMode::latinScript:
      return QCoreApplication::translate("TranscriptionOutputMode",
                                         "Keep the spoken language, written with Latin characters.");
  }
  return {};
}

}  // namespace pellumar::TranscriptionOutputModes
