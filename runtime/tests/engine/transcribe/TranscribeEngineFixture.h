#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <memory>

#include "../parakeet/ParakeetEngineFixture.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppEngine.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/ScriptedTranscribeLibrary.h"

namespace pellumar::testing {

// A model file the scripted library "loads", pinned by its true size and digest, and an engine of
// one preset over it. The library never reads the file: only the engine's checks do. Streaming
// models by default; a test that wants one that does not stream says so.
struct TranscribeEngineFixture {
  using Function = ScriptedTranscribeLibrary::Function;

  TranscribeEngineFixture() { library.setCapabilities({QByteArray("en")}, true, false); }

  QTemporaryDir folder;
  ScriptedTranscribeLibrary library;
  std::shared_ptr<GatedMediaReader> reader = std::make_shared<GatedMediaReader>();
  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications =
      std::make_shared<VerifiedModelCatalog::VerificationCache>();
  // The entry the catalogue answers for the preset; tests change it before the first load.
  std::optional<VerifiedEngine> entry;

  QString modelPath(const TranscribeCppConfiguration& preset) const { return folder.filePath(preset.modelFilename); }

  // Writes the preset's file and pins it.
  void install(const TranscribeCppConfiguration& preset, const QByteArray& bytes = QByteArray(4096, '\x2a')) {
    const QString path = modelPath(preset);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(bytes);
    file.close();
    VerifiedEngine pinned;
    pinned.descriptor.id = preset.engineID;
    pinned.descriptor.displayName = QStringLiteral("Pinned ") + preset.engineID;
    pinned.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    pinned.sha256 = VerifiedModelCatalog::sha256Hex(path).valueOr(QString());
    pinned.fileSizeBytes = QFile(path).size();
    entry = pinned;
  }

  std::unique_ptr<TranscribeCppEngine> engine(const TranscribeCppConfiguration& preset,
                                              const TranscribeLibrary& table = ScriptedTranscribeLibrary::table()) {
    TranscribeCppEngine::Dependencies dependencies;
    dependencies.library = &table;
    dependencies.catalogue = [this](const QString& id) -> std::optional<VerifiedEngine> {
      if (entry && entry->descriptor.id == id) return entry;
      return std::nullopt;
    };
    dependencies.verifications = verifications;
    dependencies.mediaReader = reader;
    return std::make_unique<TranscribeCppEngine>(preset, modelPath(preset), std::move(dependencies));
  }

  // A recording of `count` samples at a path of its own.
  // `sourceRate`: the rate the file was recorded at (the reader hands over 16 kHz either way).
  QUrl recording(std::size_t count, const QString& name = QStringLiteral("take.wav"), int sourceRate = 16000) {
    const QString path = folder.filePath(name);
    platform::DecodedAudio decoded;
    decoded.sampleRate = 16000;
    decoded.sourceSampleRate = sourceRate;
    decoded.channels = decoded.sourceChannels = 1;
    decoded.samples.assign(count, 0.01f);
    reader->audio.setAudio(path, std::move(decoded));
    return QUrl::fromLocalFile(path);
  }
};

template <typename T>
T awaitEngine(QFuture<T> future) {
  return waitForResult(std::move(future));
}

template <typename T>
QString failureText(const Expected<T, EngineFailure>& outcome) {
  return outcome ? QStringLiteral("(succeeded)") : outcome.error().localizedDescription();
}

inline const QString noEngineText = QStringLiteral("No speech engine is available for this language.");
inline const QString integrityText =
    QStringLiteral("The installed model failed integrity verification. Download it again in Models.");
inline const QString streamClosedText = QStringLiteral("The live transcription stream is closed.");

}  // namespace pellumar::testing
