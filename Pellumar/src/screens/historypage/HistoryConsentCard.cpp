/*
 * Supplies the words of the consent card: a title, a message and a list of facts, one of which
 * depends on the audio history setting.
 */
#include "screens/historypage/HistoryConsentCard.h"

#include "screens/historypage/HistoryPageTexts.h"

namespace pellumar::app::HistoryConsentCard {

QString title() { return historyPageText("Keep a private local history?"); }

QString message() {
  return historyPageText("Pellumar can save encrypted transcripts so an interrupted paste never loses your words.");
}

// Two facts hold in either case; passing false adds the one about deleted audio as the third, and
// passing true leaves it out.
std::vector<Fact> facts(bool audioHistoryKeepsRecordings) {
  std::vector<Fact> shown{
      {QStringLiteral("key.fill"), historyPageText("Transcript text is encrypted with a key kept in your desktop keyring.")},
      {QStringLiteral("internaldrive"), historyPageText("History stays on this computer and is never synced.")}};
  if (!audioHistoryKeepsRecordings)
    shown.push_back({QStringLiteral("waveform.slash"), historyPageText("Successful audio is deleted after transcription.")});
  return shown;
}

}  // namespace pellumar::app::HistoryConsentCard
