/*
 * Supplies the wording of the card that asks whether to keep a history: a title, a message and a
 * list of facts, each paired with an icon name. Texts are translated on each call, so they follow
 * the translators installed at that moment.
 */
#include "historypage/HistoryConsentCard.h"

#include <QCoreApplication>

namespace pellumar::app::HistoryConsentCard {

namespace {

QString text(const char* key) { return QCoreApplication::translate("HistoryPage", key); }

}  // namespace

QString title() { return text("Keep a private local history?"); }

QString message() {
  return text("Pellumar can save encrypted transcripts so an interrupted paste never loses your words.");
}

std::vector<Fact> facts(bool audioHistoryKeepsRecordings) {
  std::vector<Fact> shown{
      {QStringLiteral("key.fill"), text("Transcript text is encrypted with a key kept in your desktop keyring.")},
      {QStringLiteral("internaldrive"), text("History stays on this computer and is never synced.")}};
  // Left out when recordings are kept, since the sentence would then be untrue: the card shows two
  // facts instead of three.
  if (!audioHistoryKeepsRecordings)
    shown.push_back({QStringLiteral("waveform.slash"), text("Successful audio is deleted after transcription.")});
  return shown;
}

}  // namespace pellumar::app::HistoryConsentCard
