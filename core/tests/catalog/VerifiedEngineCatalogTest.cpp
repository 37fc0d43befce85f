/*
 * Checks the list of speech engines: its order, lookup by id, the texts shown to users, the
 * download pins and the language lists. Engines come from a fixed part, which fixedEngines builds
 * from a given language list, followed by one engine per Whisper model. The tests therefore hold
 * Whisper engines against VerifiedModelCatalog and fixed ones against written-out values. Download
 * addresses also go through ModelDownloadSource, which has to refuse an engine whose files are not
 * pinned.
 */
#include <gtest/gtest.h>

#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/core/catalog/ModelDownloadSource.h"
#include "pellumar/core/catalog/NimbraModelBundle.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar {
namespace {

namespace Engines = VerifiedEngineCatalog;

// Keeps the order of the list, so comparing the result checks positions as well as membership.
QStringList ids(const std::vector<VerifiedEngine>& list) {
  QStringList result;
  for (const auto& engine : list) result << engine.descriptor.id;
  return result;
}

// Reduces languages to their codes in list order; an engine without languages gives an empty list.
QStringList codes(const std::vector<SupportedLanguage>& languages) {
  QStringList result;
  for (const auto& language : languages) result << language.code;
  return result;
}

TEST(VerifiedEngineCatalog, FixedEnginesThenOneWhisperEnginePerCurrentModel) {
  // The fifteen fixed engines are written out in order, so adding or moving one means changing
  // this list.
  QStringList expected{"apple-speech",
                       "parakeet-ultra",
                       "voxtral-mini-4b-realtime",
                       "parakeet-unified-en",
                       "parakeet-unified-en-coreml",
                       "omnilingual-asr-1b",
                       "qwen3-asr-0.6b",
                       "nemotron-speech-multilingual",
                       "parakeet-tdt-v3",
                       "parakeet-tdt-v3-coreml",
                       "tavrino-quenby-en-coreml",
                       "tavrino-nimbra-multilingual-coreml",
                       "tavrino-nimbra-multilingual-gguf",
                       "parakeet-tdt-v2",
                       "cohere-transcribe"};
  // Whisper engines reuse their model's id, so a model added to the catalogue is expected here
  // without an edit.
  for (const auto& model : VerifiedModelCatalog::models()) expected << model.id;
  EXPECT_EQ(ids(Engines::engines()), expected);
  EXPECT_TRUE(Engines::reservedEngines().empty());
  EXPECT_EQ(Engines::allEngines(), Engines::engines());
  // Compares addresses, not contents: each call must hand out the same list object, not a fresh
  // copy.
  EXPECT_EQ(&Engines::engines(), &Engines::engines());
}

TEST(VerifiedEngineCatalog, LookupCanonicalisesOnlyTheLegacyWhisperIdentifier) {
  // The old id "whisper" resolves to the large turbo model, and the engine returned carries the
  // current id.
  EXPECT_EQ(Engines::engine("whisper")->descriptor.id, "whisper-large-v3-turbo");
  EXPECT_EQ(Engines::engine("cohere-transcribe")->descriptor.id, "cohere-transcribe");
  // Lookup is case-sensitive, for the old id as well as for current ones.
  EXPECT_FALSE(Engines::engine("Whisper"));
  EXPECT_FALSE(Engines::engine("Apple-Speech"));
  EXPECT_FALSE(Engines::engine("hindi2hinglish-apex"));  // retired models are no engines
  EXPECT_FALSE(Engines::engine(""));
}

TEST(VerifiedEngineCatalog, WhisperEnginesCarryTheirModelsPins) {
  const auto engine = *Engines::engine("whisper-large-v3-turbo");
  const auto model = *VerifiedModelCatalog::model("whisper-large-v3-turbo");
  EXPECT_EQ(engine.runtimeIdentifier, "whisper.cpp.whisper-large-v3-turbo");
  EXPECT_EQ(engine.descriptor.family, EngineFamily::whisper);
  EXPECT_TRUE(engine.descriptor.supportedLanguages.empty());
  EXPECT_TRUE(engine.descriptor.requiresDownload);
  EXPECT_FALSE(engine.descriptor.requiresInternet);
  // Revision, digest, size, address and attribution are compared with the model's own entry, so
  // the two catalogues cannot drift apart unnoticed.
  EXPECT_EQ(engine.sourceRevision, model.sourceRevision);
  EXPECT_EQ(engine.sha256, model.sha256);
  EXPECT_EQ(engine.fileSizeBytes, model.fileSizeBytes);
  EXPECT_EQ(engine.downloadURL, model.downloadURL());
  EXPECT_EQ(engine.descriptor.attribution, model.attribution);
  // The owner and name, as the hub knows them, without the hub's base address.
  EXPECT_EQ(engine.wrappedModelID(), "ggerganov/whisper.cpp");
  EXPECT_EQ(engine.downloadFilename(), "ggml-large-v3-turbo-q5_0.bin");
  EXPECT_TRUE(ModelDownloadSource::isApproved(*engine.downloadURL, *engine.sourceRevision, model.filename));
}

TEST(VerifiedEngineCatalog, TheSystemRecogniserHasNothingToDownload) {
  const auto engine = *Engines::engine("apple-speech");
  EXPECT_FALSE(engine.descriptor.requiresDownload);
  // Each optional is tested for presence, so a single one that is set fails the whole expectation.
  EXPECT_FALSE(engine.sourceRepository || engine.sourceRevision || engine.downloadURL || engine.sha256 ||
               engine.fileSizeBytes);
  EXPECT_FALSE(engine.wrappedModelID());
  EXPECT_FALSE(engine.downloadFilename());
  EXPECT_EQ(engine.descriptor.privacyNote, "Built into macOS. Nothing to download. Audio stays on the device.");
}

TEST(VerifiedEngineCatalog, NoUserFacingTextShowsTheUnpinnedMarker) {
  // Some conversions' owners are not known yet; their sentences leave the owner out instead.
  for (const auto& engine : Engines::engines()) {
    SCOPED_TRACE(engine.descriptor.id.toStdString());
    // An engine without a wrapped model id contributes an empty text, which passes the checks
    // below.
    for (const QString& text : {engine.descriptor.displayName, engine.descriptor.attribution,
                                engine.descriptor.publisher, engine.descriptor.privacyNote,
                                engine.descriptor.format, engine.wrappedModelID().value_or(QString())}) {
      EXPECT_FALSE(text.contains(notYetPinned)) << text.toStdString();
      // Leaving an owner out of a sentence can strand a double space, a space before a full stop
      // or two full stops in a row.
      EXPECT_FALSE(text.contains(QStringLiteral("  ")) || text.contains(QStringLiteral(" .")) ||
                   text.contains(QStringLiteral("..")))
          << text.toStdString();
    }
  }
  EXPECT_EQ(Engines::engine("cohere-transcribe")->descriptor.attribution,
            "Cohere Transcribe 03-2026 by Cohere Labs. 2B parameter Conformer encoder-decoder, 14 languages.");
  // The id is absent altogether, not built around the marker.
  EXPECT_FALSE(Engines::engine("cohere-transcribe")->wrappedModelID());
}

// No engine's names and notes, the system recogniser's among them, name the other platform's
// hardware or its computer: whatever a screen here shows of them holds on this one.
TEST(VerifiedEngineCatalog, NamesAndNotesSayWhatRunsOnThisComputer) {
  for (const auto& engine : Engines::engines()) {
    SCOPED_TRACE(engine.descriptor.id.toStdString());
    for (const QString& text : {engine.descriptor.displayName, engine.descriptor.attribution, engine.descriptor.privacyNote}) {
      EXPECT_FALSE(text.contains(QStringLiteral("Neural Engine"))) << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("this Mac"))) << text.toStdString();
    }
  }
  // The id keeps its coreml ending while the shown name says CPU; ids are lookup keys and need not
  // match what users read.
  EXPECT_EQ(Engines::engine("parakeet-unified-en-coreml")->descriptor.displayName, "Parakeet Unified (CPU)");
  EXPECT_EQ(Engines::engine("tavrino-quenby-en-coreml")->descriptor.displayName, "Tavrino Quenby (CPU)");
}

TEST(VerifiedEngineCatalog, DerivedNamesOfTheFixedEngines) {
  EXPECT_EQ(Engines::engine("parakeet-ultra")->wrappedModelID(), "moondream/parakeet-ultra");
  EXPECT_EQ(Engines::engine("parakeet-unified-en-coreml")->downloadFilename(), "config.json");
  EXPECT_EQ(Engines::engine("tavrino-quenby-en-coreml")->downloadFilename(), "config.json");
  // Tied to the bundle's own constant, so the engine entry cannot show another size than the
  // bundle.
  EXPECT_EQ(Engines::engine("qwen3-asr-0.6b")->fileSizeBytes, Engines::qwen3BundleSizeBytes);
  EXPECT_EQ(Engines::engine("tavrino-nimbra-multilingual-coreml")->fileSizeBytes, NimbraModelBundle::totalBytes());
  EXPECT_EQ(Engines::engine("tavrino-nimbra-multilingual-gguf")->fileSizeBytes, 940663744);

  // A copy, so the edits below do not touch the shared catalogue.
  VerifiedEngine elsewhere = *Engines::engine("parakeet-ultra");
  // The same owner and name on another host give no id: the repository must lie under the hub's
  // base address.
  elsewhere.sourceRepository = "https://example.com/moondream/parakeet-ultra";
  EXPECT_FALSE(elsewhere.wrappedModelID());
  // An owner without a model name is not enough either.
  elsewhere.sourceRepository = VerifiedModelCatalog::hubBaseURL + "/moondream";
  EXPECT_FALSE(elsewhere.wrappedModelID());
}

TEST(VerifiedEngineCatalog, NoFixedEngineIsDownloadableBeforeItsFilesArePinned) {
  for (const auto& engine : Engines::engines()) {
    // Whisper engines take their pins from the model catalogue, and an engine without an address,
    // such as apple-speech, has nothing to approve.
    if (engine.descriptor.family == EngineFamily::whisper || !engine.downloadURL) continue;
    // Pinned: the test below.
    if (engine.descriptor.id == "parakeet-tdt-v3" || engine.descriptor.id == "parakeet-tdt-v3-coreml") continue;
    SCOPED_TRACE(engine.descriptor.id.toStdString());
    // Revision and digest hold the marker and not an empty optional, which is why they can be
    // dereferenced for the approval check.
    EXPECT_EQ(engine.sourceRevision, notYetPinned);
    EXPECT_EQ(engine.sha256, notYetPinned);
    EXPECT_EQ(engine.descriptor.privacyNote, "On-device engine. No audio leaves this computer.");
    // An address may be present and still be refused: having one does not make an engine
    // downloadable.
    EXPECT_FALSE(ModelDownloadSource::isApproved(*engine.downloadURL, *engine.sourceRevision,
                                                 *engine.downloadFilename()));
  }
}

TEST(VerifiedEngineCatalog, ParakeetV3DownloadsThePinnedWhisperCppConversion) {
  const auto engine = *Engines::engine("parakeet-tdt-v3");
  EXPECT_EQ(engine.descriptor.format, "ggml (whisper.cpp Parakeet)");
  EXPECT_TRUE(engine.descriptor.attribution.endsWith("Runtime: whisper.cpp Parakeet (MIT)."));
  const auto recognizer = *Engines::engine("parakeet-tdt-v3-coreml");
  EXPECT_TRUE(recognizer.descriptor.attribution.contains("ranked alternatives from a beam search"))
      << recognizer.descriptor.attribution.toStdString();
  // Both engines run on the one pinned file: either download makes both available.
  for (const auto& pinned : {engine, recognizer}) {
    SCOPED_TRACE(pinned.descriptor.id.toStdString());
    EXPECT_EQ(pinned.descriptor.family, EngineFamily::parakeetTDT);
    // Both engines must carry the same revision, digest, size and file name, so these values
    // change together.
    EXPECT_EQ(pinned.sourceRevision, "35156454d1a39de06863303dd209fd2bed6ee079");
    EXPECT_EQ(pinned.sha256, "4d64e9e96c2792186d072fde0034df0ad670cf680a2f53069052ead827fd600e");
    EXPECT_EQ(pinned.fileSizeBytes, 668757119);
    EXPECT_EQ(pinned.downloadFilename(), "ggml-parakeet-tdt-0.6b-v3-q8_0.bin");
    // The query is dropped so that only host, repository, revision and file name are compared.
    EXPECT_EQ(pinned.downloadURL->toString(QUrl::RemoveQuery),
              "https://huggingface.co/ggml-org/parakeet-GGUF/resolve/35156454d1a39de06863303dd209fd2bed6ee079/"
              "ggml-parakeet-tdt-0.6b-v3-q8_0.bin");
    EXPECT_TRUE(ModelDownloadSource::isApproved(*pinned.downloadURL, *pinned.sourceRevision, *pinned.downloadFilename()));
  }
}

TEST(VerifiedEngineCatalog, LanguageListsFollowTheLanguageCatalogue) {
  const auto all = LanguageCatalog::languages();
  const auto withEnglish = Engines::fixedEngines(all);
  // Returns a copy of the engine with this id.
  auto find = [](const std::vector<VerifiedEngine>& list, const char* id) {
    for (const auto& engine : list) {
      if (engine.descriptor.id == QLatin1String(id)) return engine;
    }
    // ADD_FAILURE records the failure without leaving the lambda, so some engine must still be
    // returned; the first one serves, which needs a list that is not empty.
    ADD_FAILURE() << id;
    return list.front();
  };
  EXPECT_EQ(codes(find(withEnglish, "parakeet-tdt-v2").descriptor.supportedLanguages), QStringList{"en"});
  EXPECT_EQ(codes(find(withEnglish, "cohere-transcribe").descriptor.supportedLanguages),
            (QStringList{"en", "de", "fr", "it", "es", "pt", "nl", "pl", "el", "ar", "ja", "zh", "vi", "ko"}));

  // The catalogue without English and Vietnamese: one code that some engines depend on entirely,
  // and one from the middle of Cohere's list.
  std::vector<SupportedLanguage> lacking;
  for (const auto& language : all) {
    if (language.code != "en" && language.code != "vi") lacking.push_back(language);
  }
  const auto withoutEnglish = Engines::fixedEngines(lacking);
  for (const char* id : {"parakeet-unified-en", "parakeet-unified-en-coreml", "tavrino-quenby-en-coreml",
                         "parakeet-tdt-v2"}) {
    // English-only engines stay in the list with no languages; they are not dropped, or find would
    // report a failure.
    EXPECT_TRUE(find(withoutEnglish, id).descriptor.supportedLanguages.empty()) << id;
  }
  // Of Cohere's fourteen languages twelve remain, in the same order: a code missing from the
  // catalogue is skipped and leaves no gap.
  EXPECT_EQ(codes(find(withoutEnglish, "cohere-transcribe").descriptor.supportedLanguages),
            (QStringList{"de", "fr", "it", "es", "pt", "nl", "pl", "el", "ar", "ja", "zh", "ko"}));
}

}  // namespace
}  // namespace pellumar
