/*
 * Builds real Parakeet engines whose native library is scripted, so tests run the engine's own
 * checks and parsing without a model. engine() writes a small file and pins it in a catalogue made
 * for that engine. The answer methods queue JSON, which has to be done before the call that
 * consumes it, and the calls the library recorded can be read back afterwards.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <utility>
#include <vector>

#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTEngine.h"
#include "pellumar/testing/fakes/ScriptedParakeetLibrary.h"

namespace pellumar::app::testing {

// The product's Parakeet engines over a scripted library: each preset's file where the engine
// looks, pinned by its true size and digest. The library never reads the files; only the
// engine's checks do.
struct ScriptedParakeetEngines {
  using Function = pellumar::testing::ScriptedParakeetLibrary::Function;
  using Answer = pellumar::testing::ScriptedParakeetLibrary::Answer;

  std::shared_ptr<ParakeetTDTEngine> engine(const ParakeetTDTConfiguration& preset) {
    const QString path = folder.filePath(preset.modelFilename);
    QFile file(path);
    // A null engine means that the file could not be written.
    if (!file.open(QIODevice::WriteOnly)) return nullptr;
    file.write(QByteArray("lmgg") + QByteArray(4096, '\x2a'));
    // Closed before it is hashed and measured, so that all 4100 bytes are on disk. Digest and size
    // are read from the file, so other content needs no change here.
    file.close();
    VerifiedEngine pinned;
    pinned.descriptor.id = preset.engineID;
    pinned.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    pinned.sha256 = VerifiedModelCatalog::sha256Hex(path).valueOr(QString());
    pinned.fileSizeBytes = QFile(path).size();
    ParakeetTDTEngine::Dependencies dependencies;
    dependencies.library = &pellumar::testing::ScriptedParakeetLibrary::table();
    // Holds its own copy of the pinned entry, because the engine calls this after engine() has
    // returned. Any other id is unknown.
    dependencies.catalogue = [pinned](const QString& id) -> std::optional<VerifiedEngine> {
      if (pinned.descriptor.id == id) return pinned;
      return std::nullopt;
    };
    // A new cache for each engine, so no engine relies on a check made for another.
    dependencies.verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>();
    dependencies.mediaReader = platform::systemMediaReader();
    // Keeps the raw text, so a transcript is exactly what the test scripted.
    dependencies.selectAlternative = [](const QString& raw, std::span<const TranscriptWord>,
                                        std::span<const TranscriptAlternative>, const QStringList&) { return raw; };
    return std::make_shared<ParakeetTDTEngine>(preset, path, std::move(dependencies));
  }

  // The library's next detailed decode (with or without a language) answers these timed words.
  void answerWords(const std::vector<std::pair<QByteArray, std::pair<double, double>>>& words) {
    QByteArray text;
    QByteArray list;
    for (const auto& [word, times] : words) {
      if (!text.isEmpty()) text += ' ';
      text += word;
      if (!list.isEmpty()) list += ',';
      // Words are put in unescaped, so they must not contain quotes or backslashes.
      list += "{\"w\":\"" + word + "\",\"start\":" + QByteArray::number(times.first) +
              ",\"end\":" + QByteArray::number(times.second) + ",\"conf\":0.9}";
    }
    const QByteArray json = "[{\"text\":\"" + text + "\",\"words\":[" + list + "]}]";
    // Queued for both calls, since the engine may decode with or without a language.
    library.queue(Function::transcribePcmBatchJsonLang, Answer::json(json));
    library.queue(Function::transcribePcmBatchJson, Answer::json(json));
  }

  // The open stream's next piece commits these words.
  void answerStreamWords(const QByteArray& text) {
    QByteArray list;
    // Each word lasts 0.4 s with 0.1 s after it: "good morning" gives good at 0 to 0.4 and morning
    // at 0.5 to 0.9.
    double start = 0;
    for (const QByteArray& word : text.split(' ')) {
      if (!list.isEmpty()) list += ',';
      list += "{\"w\":\"" + word + "\",\"start\":" + QByteArray::number(start) +
              ",\"end\":" + QByteArray::number(start + 0.4) + ",\"conf\":0.9}";
      start += 0.5;
    }
    library.queue(Function::streamFeedJson, Answer::json("{\"text\":\"" + text + "\",\"words\":[" + list + "]}"));
  }

  // The sample counts of the detailed decodes so far (the warm-up is another call).
  std::vector<int> decodedSampleCounts() const {
    std::vector<int> counts;
    for (const auto& call : library.calls()) {
      if (call.function == Function::transcribePcmBatchJsonLang || call.function == Function::transcribePcmBatchJson)
        counts.push_back(call.sampleCounts.empty() ? 0 : call.sampleCounts.front());
    }
    return counts;
  }

  // Deletes the model files when it goes, so engines should not be used after this struct.
  QTemporaryDir folder;
  pellumar::testing::ScriptedParakeetLibrary library;
};

}  // namespace pellumar::app::testing
