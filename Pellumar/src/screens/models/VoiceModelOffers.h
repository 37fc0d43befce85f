#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "screens/models/ModelsPageContent.h"
#include "pellumar/core/language/LanguageProfile.h"

// The one rule for which voice models a screen may offer: the first run's engine step offers what
// the Models page lists as on this computer or available to download, never what it calls not
// supported, and never a model it does not list.
namespace pellumar::app::VoiceModelOffers {

struct Candidate {
  QString id;
  bool installed = false;
  friend bool operator==(const Candidate&, const Candidate&) = default;
};

// The Models page's voice models that run here and write `profile` (its language and its output
// mode), in the page's order, each marked installed or not. Read from the inputs alone: the same
// answer whether or not the engines have been built yet.
std::vector<Candidate> usable(const ModelsPageInputs& inputs, const LanguageProfile& profile);
// The same, over what the model manager holds now, less the models its downloader would refuse to
// fetch (a run pointed at another model hub gets only what that hub serves).
std::vector<Candidate> usable(const ModelManagerViewModel& manager, const LanguageProfile& profile);

// At most three of `candidates`: the installed ones first, then the engines of `recommended` in
// its order, then the rest in the page's order. None usable: `recommended` as it is, so that
// there is always something to show and say why.
QStringList offered(const std::vector<Candidate>& candidates, const QStringList& recommended);

}  // namespace pellumar::app::VoiceModelOffers
