#include "dictation/TranscriptCorrections.h"
#include "pellumar/core/wordcheck/WordCheckModel.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {

// The word check listens with the model the Voice profile page downloads into the models folder
// the model manager uses, and shares its verdicts on model files.
void PellumarApplication::makeWordCheck(const ModelManagerViewModel::Dependencies& models) {
  wordCheckDownloader_ = models.downloader;
  modelLocations_ = models.locations;
  WordCheckService::Dependencies dependencies;
  dependencies.defaults = identityDefaults_;
  dependencies.locations = models.locations;
  dependencies.model = WordCheckModel::verifiedModel();
  dependencies.verification = models.verificationCache;
  // No runner for the CTC model is part of this build: a model in place is reported in the
  // "WordCheck" log as not loadable, and dictation goes on without the check.
  dependencies.spelling = TranscriptCorrections::ordinaryWordTest();
  wordCheck_ = std::make_unique<WordCheckService>(std::move(dependencies));
}

void PellumarApplication::makeVoiceProfile() {
  if (voiceProfile_) return;
  VoiceProfileViewModel::Services services;
  services.defaults = identityDefaults_;
  services.history = history_.get();
  services.wordCheck = wordCheck_.get();
  services.downloader = wordCheckDownloader_;
  services.locations = modelLocations_;
  services.wordCheckModel = WordCheckModel::verifiedModel();
  voiceProfile_ = std::make_unique<VoiceProfileViewModel>(std::move(services));
}

}  // namespace pellumar::app
