#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>

#include "folder/GeneratedFolders.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/tidewright/recognizer/SpeechRecognizer.h"
#include "store/SyntheticModel.h"

// `load` over the store: a catalogue entry whose files are the generated v3 folder, served by a
// loopback model hub, downloaded, verified and opened as a recogniser that transcribes.
namespace pellumar::TidewrightAudio {
namespace {

using pellumar::testing::waitForResult;

QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The generated v3 folder as a catalogue entry, its files on a loopback hub, and a store over it.
struct ServedV3Model {
  ServedV3Model() {
    if (!folder.ok) return;
    model = AsrModel::experimentalParakeetV3();
    model.id = QStringLiteral("generated-v3");
    model.repository = testing::SyntheticModel::repository;
    model.revision = testing::SyntheticModel::revision;
    model.version = QStringLiteral("1.0.0");
    std::map<QString, QByteArray> served;
    for (const QString& name : QDir(folder.directory()).entryList(QDir::Files)) {
      const QByteArray bytes = contentOf(QDir(folder.directory()).filePath(name));
      if (bytes.isEmpty()) return;
      model.files.push_back(AsrModel::File{name, name, bytes.size(),
                                           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())});
      served[testing::SyntheticModel::urlPath(name)] = bytes;
    }
    hub = std::make_unique<pellumar::testing::LoopbackHttpsServer>(std::move(served));
    ModelStoreOptions options = fixture.options(hub->url(QString()).toString());
    options.transport.trustedAuthorities = hub->authorities();
    if (auto made = ModelStore::create(options)) store = *made;
  }

  parakeetruntime::testsupport::V3Folder folder{parakeetruntime::testsupport::v3Model()};
  testing::SyntheticModel fixture;  // its root, clock and temporary folder; its own hub is not used
  AsrModel model;
  std::unique_ptr<pellumar::testing::LoopbackHttpsServer> hub;
  std::shared_ptr<ModelStore> store;
};

TEST(SpeechRecognizerLoadTest, ACatalogueModelIsDownloadedVerifiedAndOpened) {
  ServedV3Model served;
  ASSERT_TRUE(served.store);
  const AsrModel& model = served.model;
  const std::shared_ptr<ModelStore>& store = served.store;
  std::vector<DownloadProgress> reports;
  std::mutex reportsLock;
  auto loaded = waitForResult(SpeechRecognizer::load(
      model, DecodingMode::tdt, ComputeUnits::cpu, store,
      [&](const DownloadProgress& progress) {
        std::lock_guard guard(reportsLock);
        reports.push_back(progress);
      },
      {}));
  ASSERT_TRUE(loaded.hasValue());
  EXPECT_TRUE(store->isDownloaded(model));
  EXPECT_EQ((*loaded)->model(), model);
  EXPECT_EQ((*loaded)->capabilities().rawValue(), 77);
  {
    std::lock_guard guard(reportsLock);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().completedBytes, model.totalBytes());
  }
  auto transcript = waitForResult((*loaded)->transcribe(std::vector<float>(32'000, 0.0f), false, {}));
  ASSERT_TRUE(transcript.hasValue());
  EXPECT_DOUBLE_EQ(transcript->duration, 2.0);
  // The compiled state went below the store's root, not anywhere else.
  EXPECT_TRUE(QDir(store->compiledModelsDirectory()).exists());
}

TEST(SpeechRecognizerLoadTest, ACallerCancelledDuringTheDownloadGetsTheCancellationAndNoRecognizer) {
  ServedV3Model served;
  ASSERT_TRUE(served.store);
  std::stop_source caller;
  auto loaded = waitForResult(SpeechRecognizer::load(
      served.model, DecodingMode::tdt, ComputeUnits::cpu, served.store,
      [&](const DownloadProgress&) { caller.request_stop(); }, caller.get_token()));
  ASSERT_FALSE(loaded.hasValue());
  EXPECT_EQ(loaded.error(), AsrFailure(CancellationError{}));
}

}  // namespace
}  // namespace pellumar::TidewrightAudio
