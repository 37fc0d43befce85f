#pragma once

#include <QString>
#include <vector>

namespace pellumar::app {

// The question asked before any dictation is kept, and the facts that answer it.
namespace HistoryConsentCard {

struct Fact {
  QString icon;
  QString text;
  friend bool operator==(const Fact&, const Fact&) = default;
};

QString title();
QString message();
// The audio of a successful dictation is said to be deleted only while the audio history does
// not keep it.
std::vector<Fact> facts(bool audioHistoryKeepsRecordings);

}  // namespace HistoryConsentCard

}  // namespace pellumar::app
