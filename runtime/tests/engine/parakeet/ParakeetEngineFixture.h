#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTEngine.h"
#include "pellumar/testing/fakes/FakeMediaReader.h"
#include "pellumar/testing/fakes/ScriptedParakeetLibrary.h"

namespace pellumar::testing {

// A media reader whose reads can be held at a gate, so that a test keeps the engine's queue busy
// at a known point. Reads answer the registered audio (or failure) once the gate is open.
class GatedMediaReader final : public platform::MediaReader {
 public:
  platform::FakeMediaReader audio;

  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // Whether a read is waiting at the closed gate.
  bool isHolding() const {
    std::lock_guard lock(mutex_);
    return waiting_ > 0;
  }
  // Runs on the reading thread (the engine's queue) before each read.
  std::function<void()> onRead;

  Expected<platform::DecodedAudio, platform::MediaReaderError> readAudio(const QString& path,
                                                                          platform::AudioOutputFormat format) const override {
    if (onRead) onRead();
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.wait(lock, [this] { return open_; });
    --waiting_;
    lock.unlock();
    return audio.readAudio(path, format);
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool open_ = true;
  mutable int waiting_ = 0;
};

// A model file the scripted library "loads", pinned by its true size and digest, and an engine of
// one preset over it. The library never reads the file: only the engine's checks do.
struct ParakeetEngineFixture {
  using Function = ScriptedParakeetLibrary::Function;
  using Answer = ScriptedParakeetLibrary::Answer;

  QTemporaryDir folder;
  ScriptedParakeetLibrary library;
  std::shared_ptr<GatedMediaReader> reader = std::make_shared<GatedMediaReader>();
  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications =
      std::make_shared<VerifiedModelCatalog::VerificationCache>();
  // The entry the catalogue answers for the preset; tests change it before the first load.
  std::optional<VerifiedEngine> entry;
  std::atomic<int> catalogueLookups{0};
  std::function<void()> onCatalogueLookup;  // runs on the queue, inside the load
  // What the scripted selection answers, and what it was asked.
  std::optional<QString> selection;
  std::vector<QStringList> selectionVocabularies;
  std::vector<std::size_t> selectionAlternativeCounts;

  QString modelPath(const ParakeetTDTConfiguration& preset) const { return folder.filePath(preset.modelFilename); }

  // Writes the preset's file and pins it.
  void install(const ParakeetTDTConfiguration& preset) {
    const QString path = modelPath(preset);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray("lmgg") + QByteArray(4096, '\x2a'));
    file.close();
    VerifiedEngine pinned;
    pinned.descriptor.id = preset.engineID;
    pinned.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    pinned.sha256 = VerifiedModelCatalog::sha256Hex(path).valueOr(QString());
    pinned.fileSizeBytes = QFile(path).size();
    entry = pinned;
  }

  std::unique_ptr<ParakeetTDTEngine> engine(const ParakeetTDTConfiguration& preset) {
    ParakeetTDTEngine::Dependencies dependencies;
    dependencies.library = &ScriptedParakeetLibrary::table();
    dependencies.catalogue = [this](const QString& id) -> std::optional<VerifiedEngine> {
      ++catalogueLookups;
      if (onCatalogueLookup) onCatalogueLookup();
      if (entry && entry->descriptor.id == id) return entry;
      return std::nullopt;
    };
    dependencies.verifications = verifications;
    dependencies.mediaReader = reader;
    dependencies.selectAlternative = [this](const QString& raw, std::span<const TranscriptWord>,
                                            std::span<const TranscriptAlternative> alternatives,
                                            const QStringList& vocabulary) {
      selectionVocabularies.push_back(vocabulary);
      selectionAlternativeCounts.push_back(alternatives.size());
      return selection.value_or(raw);
    };
    return std::make_unique<ParakeetTDTEngine>(preset, modelPath(preset), std::move(dependencies));
  }

  // A recording of `count` samples at a path of its own.
  QUrl recording(std::size_t count, const QString& name = QStringLiteral("take.wav")) {
    const QString path = folder.filePath(name);
    platform::DecodedAudio decoded;
    decoded.sampleRate = decoded.sourceSampleRate = 16000;
    decoded.channels = decoded.sourceChannels = 1;
    decoded.samples.assign(count, 0.01f);
    reader->audio.setAudio(path, std::move(decoded));
    return QUrl::fromLocalFile(path);
  }

  void answerDetailed(const QByteArray& transcriptObject) {
    library.queue(Function::transcribePcmBatchJson, Answer::json("[" + transcriptObject + "]"));
  }
  void answerDetailedLang(const QByteArray& transcriptObject) {
    library.queue(Function::transcribePcmBatchJsonLang, Answer::json("[" + transcriptObject + "]"));
  }
};

// A transcript object of words with one confidence each.
inline QByteArray transcriptJson(const QByteArray& text, const std::vector<std::pair<QByteArray, double>>& words) {
  QByteArray json = "{\"text\":\"" + text + "\",\"words\":[";
  double start = 0.0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) json += ',';
    json += "{\"w\":\"" + words[i].first + "\",\"start\":" + QByteArray::number(start) +
            ",\"end\":" + QByteArray::number(start + 0.4) + ",\"conf\":" + QByteArray::number(words[i].second) + "}";
    start += 0.5;
  }
  return json + "]}";
}

inline QByteArray hypothesesJson(int beamSize, int count) {
  QByteArray json = "{\"hypotheses\":[";
  for (int i = 0; i < count; ++i) {
    if (i) json += ',';
    json += "{\"text\":\"reading " + QByteArray::number(i) + "\",\"score\":" + QByteArray::number(-1.0 - i) +
            ",\"normalized_score\":" + QByteArray::number(-0.1 - 0.01 * i) + "}";
  }
  return json + "],\"beam_size\":" + QByteArray::number(beamSize) + ",\"score_norm\":true}";
}

}  // namespace pellumar::testing
