/*
 * Fills the picker's cards, each level showing the same spoken sentence as it would be typed
 * there.
 */
#include "screens/formatting/FormattingLevelCard.h"

#include <QCoreApplication>

namespace pellumar::app {

namespace {

// Translated when the card is made, so a card kept across a change of language keeps its old
// words.
QString levelCardText(const char* text) { return QCoreApplication::translate("FormattingLevelCard", text); }

}  // namespace

FormattingLevelCard FormattingLevelCard::of(TranscriptFormattingMode mode) {
  // Icon, tagline and sample start empty and both flags false; the switch sets what the level
  // needs. Smart sets neither flag, so its sample is drawn neither muted nor strong.
  FormattingLevelCard card{mode, TranscriptFormattingModes::displayName(mode), {}, {}, {}};
  switch (mode) {
    case TranscriptFormattingMode::off:
      card.icon = QStringLiteral("textformat.alt");
      card.tagline = levelCardText("Your exact words, untouched");
      card.sample = levelCardText("um, meet at 930 on, on friday");
      card.sampleIsVerbatim = true;
      break;
    case TranscriptFormattingMode::clean:
      card.icon = QStringLiteral("sparkles");
      card.tagline = levelCardText("Fillers out, times and numbers fixed");
      card.sample = levelCardText("Meet at 9:30 on Friday");
      card.sampleIsStrong = true;
      break;
    case TranscriptFormattingMode::smart:
      card.icon = QStringLiteral("wand.and.stars");
      card.tagline = levelCardText("Reads like you wrote it, every time");
      card.sample = levelCardText("Can we meet at 9:30 on Friday?");
      break;
  }
  return card;
}

// The order here is the order of the cards, from least to most rewriting.
std::array<FormattingLevelCard, 3> FormattingLevelCard::all() {
  return {of(TranscriptFormattingMode::off), of(TranscriptFormattingMode::clean), of(TranscriptFormattingMode::smart)};
}

}  // namespace pellumar::app
