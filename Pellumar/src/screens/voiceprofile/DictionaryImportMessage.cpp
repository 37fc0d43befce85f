/*
 * Builds the status text from the counts of an import. success and failure each begin with their
 * own part, then append the same two optional sentences, which are empty for a count of zero. Each
 * optional sentence brings its own leading space, so they can be joined without asking which are
 * present.
 */
#include "screens/voiceprofile/DictionaryImportMessage.h"

#include <QCoreApplication>

namespace pellumar::app::DictionaryImportMessage {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("VoiceProfileViewModel", text); }

QString widened(int count) {
  if (count == 0) return {};
  if (count == 1) return QLatin1Char(' ') + tr("1 entry names an unknown language and was added for all languages.");
  return QLatin1Char(' ') + tr("%1 entries name an unknown language and were added for all languages.").arg(count);
}

QString withHiddenCharacters(int count) {
  if (count == 0) return {};
  if (count == 1)
    return QLatin1Char(' ') + tr("1 entry holds invisible control or text-direction characters and was not imported; "
                                 "retype it without those characters.");
  return QLatin1Char(' ') + tr("%1 entries hold invisible control or text-direction characters and were not imported; "
                               "retype them without those characters.")
                                .arg(count);
}

}  // namespace

QString success(const storage::DictionaryImport& outcome, const QString& fileName) {
  QString text;
  if (outcome.added == 0) {
    text = tr("Nothing new in %1.").arg(fileName);
  } else if (outcome.added == 1) {
    text = tr("Added 1 entry from %1.").arg(fileName);
  } else {
    // The count goes in first and the file name last, so that a name containing something like %1
    // is not taken for a placeholder.
    text = tr("Added %1 entries from %2.").arg(outcome.added).arg(fileName);
  }
  // With added 2, unknownScope 1 and hiddenCharacters 0, the entries added are followed by the
  // singular sentence on unknown languages and nothing more.
  return text + widened(outcome.unknownScope) + withHiddenCharacters(outcome.hiddenCharacters);
}

QString failure(const storage::DictionaryImport& outcome) {
  QString text = outcome.error ? storage::describe(*outcome.error) : QString();
  // Nothing is said for zero; a count of 3 adds that 3 entries were added before the error.
  if (outcome.added == 1) {
    text += QLatin1Char(' ') + tr("1 entry was added before the error.");
  } else if (outcome.added > 1) {
    text += QLatin1Char(' ') + tr("%1 entries were added before the error.").arg(outcome.added);
  }
  return text + widened(outcome.unknownScope) + withHiddenCharacters(outcome.hiddenCharacters);
}

}  // namespace pellumar::app::DictionaryImportMessage
