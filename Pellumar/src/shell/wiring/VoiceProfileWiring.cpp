#include <QPointer>

#include "flow/dictation/transcript/TranscriptCorrections.h"
#include "pellumar/core/wordcheck/WordCheckModel.h"
#include "pellumar/tidewright/catalog/AsrModel.h"
#include "pellumar/tidewright/store/ModelStore.h"
#include "shell/PellumarApplication.h"
#include "shell/files/ChosenFilePanel.h"

namespace pellumar::app {

// The word check listens with the model the Voice profile page downloads into the models folder
// the model manager uses, and shares its verdicts on model files.
void PellumarApplication::makeWordCheck(const ModelManagerViewModel::Dependencies& models,
                                        Platform::WordCheckerLoading loadWordChecker) {
  wordCheckDownloader_ = models.downloader;
  modelLocations_ = models.locations;
  modelVerifications_ = models.verificationCache;
  WordCheckService::Dependencies dependencies;
  dependencies.defaults = identityDefaults_;
  dependencies.locations = models.locations;
  dependencies.model = WordCheckModel::verifiedModel();
  dependencies.verification = models.verificationCache;
  // Until the GGUF file is published, the check hears through the speech package's CTC path: a
  // 110M folder the user converted, kept where the package keeps its local-only models.
  QString compiledModels;
  if (models.locations) {
    if (auto root = TidewrightAudio::ModelStore::defaultRoot(*models.locations)) {
      dependencies.modelFolder = *root + QStringLiteral("/LocalOnly/") + TidewrightAudio::AsrModel::parakeetCtc110M().id;
      compiledModels = *root + QStringLiteral("/CompiledModels");
    }
  }
  // The check's model is a Parakeet CTC model; one the library cannot run is reported in the
  // "WordCheck" log as not loadable, and dictation goes on without the check.
  dependencies.loadChecker = [load = std::move(loadWordChecker), compiledModels](const QString& path) {
    return load(path, compiledModels);
  };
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

  // The Dictionary tab of the Personalisation page; the Dictionary file is plain text.
  QPointer<PellumarApplication> self(this);
  const auto settingsWindow = [self]() -> QWindow* {
    return self && self->settingsWindow_ ? self->settingsWindow_->window() : nullptr;
  };
  const QString filter = tr("Text files (*.txt)");
  VoiceProfileScreen::Services page;
  page.chooseImportFile = [settingsWindow, filter](std::function<void(QString)> chosen) {
    chooseFile({QFileDialog::AcceptOpen, tr("Import Dictionary"), filter, QStringLiteral("txt"), {}}, settingsWindow,
               std::move(chosen));
  };
  page.chooseExportFile = [settingsWindow, filter](const QString& proposedName, std::function<void(QString)> chosen) {
    chooseFile({QFileDialog::AcceptSave, tr("Export Dictionary"), filter, QStringLiteral("txt"), proposedName},
               settingsWindow, std::move(chosen));
  };
  voiceProfilePage_ = std::make_unique<VoiceProfileScreen>(*voiceProfile_, std::move(page));
}

}  // namespace pellumar::app
