/*
 * Runs the recognizer loader against a real model store in a temporary folder, with a tiny
 * generated model in place of the published one. SetUp writes that model, pins its digest and size
 * in the model description and tells the store where a copy with this digest already lies. A load
 * then places the file in the store's folder for the model, adds `config.json` and `vocab.json`,
 * and opens a recognizer on the result. The tests follow that path once through to a transcript,
 * stop it before it begins, and repeat it over damaged derived files.
 */
#include "pellumar/runtime/engine/parakeetrecognizer/PackageSpeechRecognizerLoader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "pellumar/core/base/FileDigest.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/TinyParakeetFolder.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"

namespace pellumar {
namespace PackageSpeechRecognizerLoaderTests {

namespace Audio = TidewrightAudio;

// Gives a failure as text for comparison. Whatever is neither the library's own error nor a
// passed-on one reads as "cancelled".
QString describe(const Audio::AsrFailure& failure) {
  if (const auto* own = std::get_if<Audio::TidewrightAudioError>(&failure)) return own->errorDescription();
  if (const auto* passed = std::get_if<Audio::PassedOnFailure>(&failure)) return passed->message;
  return QStringLiteral("cancelled");
}

// No tensor observer at any load.
std::optional<Audio::TensorDiagnostics> noTensorObserver() { return std::nullopt; }

// Equal inodes show that two paths lead to the same bytes on disk; `stat` follows links. 0 means
// the path could not be read.
ino_t inodeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The v3 model pinned as its one whisper.cpp file, here a generated one in the models folder where
// the Parakeet TDT engine keeps it, and a store that shares that copy; the hub is never reached.
class PackageSpeechRecognizerLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(models()));
    model = Audio::AsrModel::parakeetTdtV3();
    // A reference into `model`, so the digest and size below replace the published ones in the
    // description that the tests load. The file must be written first, as both are taken from it.
    auto& file = model.files.front();
    ASSERT_TRUE(testing::writeTinyParakeetModel(shared(), testing::tinyV3Shape()));
    file.sha256 = FileDigest::sha256Hex(shared()).valueOr(QString());
    file.size = QFileInfo(shared()).size();
    Audio::ModelStoreOptions options;
    options.root = dir.filePath(QStringLiteral("TidewrightAudio"));
    options.baseURL = QUrl(QStringLiteral("https://127.0.0.1:9"));
    options.temporaryFolder = dir.filePath(QStringLiteral("partial"));
    options.clock = std::make_shared<platform::BootTimeClock>();
    // The store finds the shared copy by digest, so this key has to equal the pinned one; both
    // come from the same field.
    options.sharedFiles = {{file.sha256, shared()}};
    auto made = Audio::ModelStore::create(std::move(options));
    ASSERT_TRUE(made);
    store = *made;
  }

  QString models() const { return dir.filePath(QStringLiteral("Models")); }
  // Reads the file name from a fresh description, so it works before SetUp has filled `model`.
  // SetUp changes only the digest and size, and the name stays the same in both.
  QString shared() const { return QDir(models()).filePath(Audio::AsrModel::parakeetTdtV3().files.front().path); }

  QTemporaryDir dir;
  Audio::AsrModel model;
  std::shared_ptr<Audio::ModelStore> store;
};

TEST_F(PackageSpeechRecognizerLoaderTest, TheSharedV3FileIsLinkedCompletedIntoAFolderAndDecodes) {
  // Every load asks the assembly for the runtime's tensor observer.
  int asked = 0;
  // Counts how often the loader asks for an observer, which should be once per load, also when the
  // folder is already complete.
  auto loader = packageSpeechRecognizerLoader(store, Audio::ComputeUnits::cpu, [&asked] {
    ++asked;
    return noTensorObserver();
  });
  auto loaded = loader->load(model, {});
  ASSERT_TRUE(loaded) << qPrintable(describe(loaded.error()));
  const QString folder = store->directory(model);
  EXPECT_EQ(inodeOf(QDir(folder).filePath(model.files.front().path)), inodeOf(shared())) << "one copy on disk";
  for (const char* written : {"config.json", "vocab.json"}) {
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QString::fromLatin1(written))).isFile()) << written;
  }
  EXPECT_TRUE(store->isDownloaded(model));

  auto recognizer = *loaded;
  ASSERT_TRUE(testing::waitForResult(recognizer->prepare({})));
  // 32,000 samples at 16,000 per second are the 2.0 s expected as the duration below.
  const auto transcript = testing::waitForResult(recognizer->transcribe(std::vector<float>(32'000, 0.05f), false, {}));
  ASSERT_TRUE(transcript) << qPrintable(describe(transcript.error()));
  EXPECT_DOUBLE_EQ(transcript->duration, 2.0);
  // A second load finds the folder complete and opens it as it is.
  EXPECT_TRUE(loader->load(model, {}));
  EXPECT_EQ(asked, 2);
}

// Both rows must fail before any file is placed: one caller has stopped already, the other names a
// model that may only be opened from a local folder.
TEST_F(PackageSpeechRecognizerLoaderTest, LoadsThatCannotStartSayWhyBeforeTouchingTheStore) {
  std::stop_source stopped;
  stopped.request_stop();
  struct Row {
    const char* name;
    Audio::AsrModel model;
    std::stop_token stop;
    QString failure;
  };
  const Row rows[] = {
      {"a stopped caller", model, stopped.get_token(), QStringLiteral("cancelled")},
      {"a local-only model", Audio::AsrModel::experimentalParakeetV3(), {},
       QStringLiteral("Invalid model configuration: Experimental models are local-only; use "
                      "SpeechRecognizer(directory:model:)")},
  };
  auto loader = packageSpeechRecognizerLoader(store, Audio::ComputeUnits::cpu, noTensorObserver);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto loaded = loader->load(row.model, row.stop);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(describe(loaded.error()), row.failure);
  }
  EXPECT_FALSE(QFileInfo::exists(store->directory(model))) << "nothing was placed";
}

// A folder with one damage each to its derived files, or another model file named beside the pinned
// one: the load writes the derived files anew from the pinned file (a link is replaced, never
// written through), loads, and nothing outside the folder changes.
TEST_F(PackageSpeechRecognizerLoaderTest, DamagedOrPlantedDerivedFilesAreWrittenAnewFromThePinnedFile) {
  // The first load makes a complete folder for the rows to damage. They share it, so each row
  // relies on the load of the row before having repaired it.
  auto loader = packageSpeechRecognizerLoader(store, Audio::ComputeUnits::cpu, noTensorObserver);
  ASSERT_TRUE(loader->load(model, {}));
  const QDir folder(store->directory(model));
  const QString outside = dir.filePath(QStringLiteral("notes.txt"));
  // Removes the path first, because opening a link for writing would change the file it points to.
  const auto writeFile = [](const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  writeFile(outside, "the user's own notes");
  const auto configPath = folder.filePath(QStringLiteral("config.json"));
  const auto vocabularyPath = folder.filePath(QStringLiteral("vocab.json"));
  struct Damage {
    const char* name;
    std::function<void()> apply;
  };
  // The rows cover links, a cut or deeply nested JSON text, and well-formed files with the wrong
  // content. The FIFO matters because an ordinary open for reading waits until somebody writes, so
  // a load that simply opened it would hang.
  const std::vector<Damage> damages = {
      {"a link at config.json", [&] { QFile::remove(configPath); ASSERT_TRUE(QFile::link(outside, configPath)); }},
      {"a link at vocab.json", [&] { QFile::remove(vocabularyPath); ASSERT_TRUE(QFile::link(outside, vocabularyPath)); }},
      {"a FIFO at config.json",
       [&] { QFile::remove(configPath); ASSERT_EQ(::mkfifo(QFile::encodeName(configPath).constData(), 0600), 0); }},
      {"a cut config.json", [&] { writeFile(configPath, "{\"model\": \"ggml-"); }},
      {"a config.json nested deeply", [&] { writeFile(configPath, QByteArray(5000, '[') + QByteArray(5000, ']')); }},
      {"a config.json naming another model with its own digest",
       [&] {
         // Starts from the config that the previous load wrote and changes only the model's file
         // name, so everything else in it still fits and the name alone gives it away.
         QFile file(configPath);
         ASSERT_TRUE(file.open(QIODevice::ReadOnly));
         QByteArray bytes = file.readAll();
         file.close();
         bytes.replace(model.files.front().path.toUtf8(), "planted.bin");
         writeFile(configPath, bytes);
       }},
      {"a changed vocabulary", [&] { writeFile(vocabularyPath, "[\"<unk>\"]"); }},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    damage.apply();
    const auto loaded = loader->load(model, {});
    ASSERT_TRUE(loaded) << qPrintable(describe(loaded.error()));
    for (const QString& path : {configPath, vocabularyPath}) {
      // Checked apart from `isFile`, which follows a link and would be true for one that points to
      // the notes.
      EXPECT_FALSE(QFileInfo(path).isSymLink()) << qPrintable(path);
      EXPECT_TRUE(QFileInfo(path).isFile()) << qPrintable(path);
    }
    // Read again after each row, since a derived file written through a link would have
    // overwritten these bytes.
    QFile notes(outside);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "the user's own notes");
  }
}

}  // namespace PackageSpeechRecognizerLoaderTests
}  // namespace pellumar
