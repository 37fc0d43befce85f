#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>

#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/wordcheck/WordCheckModel.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "screens/voiceprofile/VoiceProfileViewModel.h"

namespace pellumar::app::testing {

// The store's answers held back until the test hands them over, in the order it chooses.
class HeldDeliveries final : public DictationHistoryAccess {
 public:
  explicit HeldDeliveries(DictationHistoryAccess& inner) : inner_(inner) {}
  void post(std::function<void(OpenedStore)> work) override { inner_.post(std::move(work)); }
  void runAndWait(const std::function<void(storage::DictationVault*)>& work) override { inner_.runAndWait(work); }
  bool isOpen() const override { return inner_.isOpen(); }
  void deliver(std::function<void()> then) override {
    if (!holding) return then();
    held.push_back(std::move(then));
  }
  // Hands over every held answer, and those they lead to, in order.
  void releaseAll() {
    holding = false;
    while (!held.empty()) {
      auto next = std::move(held.front());
      held.pop_front();
      next();
    }
  }

  bool holding = false;
  std::deque<std::function<void()>> held;

 private:
  DictationHistoryAccess& inner_;
};

// A word-check model of the rig's own, served over loopback HTTPS, pinned by the rig's record,
// downloaded into a models folder of its own; a word-check service that finds it but has no
// runner to load it with.
// A model that loads and hears nothing: a folder that loads counts as installed.
class SilentChecker final : public WordChecker {
 public:
  Expected<std::vector<WordCheckFrames>, QString> frames(const std::vector<float>&,
                                                         const std::vector<WordCheck::Window>&) override {
    return std::vector<WordCheckFrames>();
  }
  const WordPieces& pieces() const override { return pieces_; }

 private:
  WordPieces pieces_{QStringList()};
};

class WordCheckRig {
 public:
  WordCheckRig() {
    QByteArray content(512 * 1024, '\0');
    for (qsizetype i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 131) % 251);
    server = std::make_unique<pellumar::testing::LoopbackHttpsServer>(content);
    model = WordCheckModel::verifiedModel();
    model.sourceRepository = server->url(QStringLiteral("/pellumar-tests/word-check")).toString();
    model.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    model.sha256 = server->sha256();
    model.fileSizeBytes = server->fileSize();
    locations = std::make_shared<platform::FakeFileLocations>(root.filePath(QStringLiteral("Application Support")));
    modelPath = QDir(*VerifiedModelCatalog::modelsDirectory(*locations)).filePath(model.filename);
    content_ = content;

    WordCheckService::Dependencies checks;
    checks.defaults = defaults;
    checks.locations = locations;
    checks.model = model;
    // Where a 110M folder would serve in place of the file; absent until a test makes it.
    modelFolder = root.filePath(QStringLiteral("Application Support/TidewrightAudio/LocalOnly/parakeet-ctc-110m"));
    checks.modelFolder = modelFolder;
    checks.loadChecker = [this](const QString&) -> Expected<std::unique_ptr<WordChecker>, QString> {
      ++loads;
      if (folderLoads) return std::unique_ptr<WordChecker>(std::make_unique<SilentChecker>());
      return unexpected(QStringLiteral("no runner in this test"));
    };
    service = std::make_unique<WordCheckService>(std::move(checks));
  }

  // The services of a Voice profile model over `history` that download from the rig's server.
  VoiceProfileViewModel::Services services(DictationHistoryAccess& history) {
    VoiceProfileViewModel::Services made;
    made.defaults = defaults;
    made.history = &history;
    made.wordCheck = service.get();
    ModelDownloadTransport transport;
    transport.trustedAuthorities = server->authorities();
    transport.hub = {QStringLiteral("127.0.0.1"), server->port()};
    made.downloader = VerifiedModelDownloader(transport);
    made.locations = locations;
    made.wordCheckModel = model;
    return made;
  }

  // Puts the verified file in place, as a finished download would.
  bool install() const {
    QDir().mkpath(QFileInfo(modelPath).path());
    QFile file(modelPath);
    return file.open(QIODevice::WriteOnly) && file.write(content_) == content_.size();
  }

  // Each chunk of a download comes this much later, so that a test sees it under way.
  void slow(int chunkDelayMs = 400) {
    pellumar::testing::ServerFaults faults;
    faults.chunkDelayMs = chunkDelayMs;
    server->setFaults(faults);
  }

  QTemporaryDir root;
  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
  std::unique_ptr<pellumar::testing::LoopbackHttpsServer> server;
  VerifiedModel model;
  std::shared_ptr<platform::FakeFileLocations> locations;
  QString modelPath;
  QString modelFolder;
  std::unique_ptr<WordCheckService> service;
  int loads = 0;
  // Whether the loader makes a checker of a model folder (no runner here otherwise).
  bool folderLoads = false;

 private:
  QByteArray content_;
};

}  // namespace pellumar::app::testing
