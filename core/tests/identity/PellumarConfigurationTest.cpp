#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>

#include "catalog/ModelFileFixtures.h"
#include "pellumar/testing/fixtures/SpecialFiles.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/catalog/ModelProfileTransition.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/identity/PellumarConfiguration.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

#include "TestLanguageProfiles.h"

namespace pellumar {
namespace {

using testing::modelFor;
using testing::writeFile;
using Error = PellumarConfiguration::ConfigurationError;

// A temporary home for the whole test: the desktop's folders resolve inside it. They are given to
// the configuration as its environment and its locations, never set in this process's own
// environment, which its threads may be reading.
class TemporaryHome : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    modelsFolder = home.path() + "/.local/share/Pellumar/Models";
    ASSERT_TRUE(QDir().mkpath(modelsFolder));
    environment.insert("HOME", home.path());
  }

  Expected<PellumarConfiguration, Error> discover(const std::optional<LanguageProfile>& profile = std::nullopt) {
    return PellumarConfiguration::discover(profile, environment, home.path(), defaults, locations, catalogue);
  }

  QString inModels(const QString& name) const { return modelsFolder + u'/' + name; }

  QTemporaryDir home;
  QString modelsFolder;
  QMap<QString, QString> environment;
  InMemorySettingsStore defaults;
  // As the desktop's folders resolve in that home without XDG_DATA_HOME.
  platform::FakeFileLocations locations{home.path() + "/.local/share"};

  // Small files pinned the way the catalogue pins the real ones.
  const QByteArray baseEnglish{"english weights"};
  const QByteArray multilingual{"multilingual weights"};
  const QByteArray hinglish{"hinglish weights"};
  VerifiedModel baseModel = [this] {
    auto m = modelFor("ggml-base.en.bin", baseEnglish, "test-base-en");
    m.languageCapability = ModelLanguageCapability::english;
    return m;
  }();
  VerifiedModel multiModel = [this] {
    auto m = modelFor("ggml-multi.bin", multilingual, "test-multi");
    m.languageCapability = ModelLanguageCapability::multilingual;
    return m;
  }();
  VerifiedModel hinglishModel = [this] {
    auto m = modelFor("ggml-test-hinglish.bin", hinglish, "test-hinglish");
    m.languageCapability = ModelLanguageCapability::hinglish;
    return m;
  }();
  std::vector<VerifiedModel> catalogue{multiModel, baseModel, hinglishModel};
};

TEST_F(TemporaryHome, NothingInstalledIsModelMissingNamingTheOverride) {
  const auto result = discover();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::modelMissing());
  EXPECT_EQ(result.error().description(),
            "No local speech model was found. Download one in Models or set PELLUMAR_MODEL_PATH.");
}

TEST_F(TemporaryHome, TheDefaultFileIsUsedOnlyWhenItVerifies) {
  writeFile(inModels("ggml-base.en.bin"), baseEnglish);
  const auto found = discover();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->modelPath, inModels("ggml-base.en.bin"));
  EXPECT_EQ(found->languageProfile, LanguageProfile::english());

  writeFile(inModels("ggml-base.en.bin"), "english weighTs");
  const auto refused = discover();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), Error::modelVerificationFailed("ggml-base.en.bin"));
  EXPECT_EQ(refused.error().description(),
            "ggml-base.en.bin failed local size or SHA-256 verification and was not selected.");
}

TEST_F(TemporaryHome, TheDefaultFollowsTheDataHome) {
  QTemporaryDir data;
  environment.insert("XDG_DATA_HOME", data.path());
  locations = platform::FakeFileLocations(data.path());
  ASSERT_TRUE(QDir().mkpath(data.path() + "/Pellumar/Models"));
  writeFile(data.path() + "/Pellumar/Models/ggml-base.en.bin", baseEnglish);
  const auto found = discover();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->modelPath, data.path() + "/Pellumar/Models/ggml-base.en.bin");
}

TEST_F(TemporaryHome, AnEnglishDefaultDoesNotServeAStoredGermanProfile) {
  writeFile(inModels("ggml-base.en.bin"), baseEnglish);
  LanguagePreferences::save(german, defaults);
  const auto result = discover();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(),
            Error::incompatibleProfile(ModelProfileTransition::incompatibleSelectionMessage(baseModel, german)));
  // The profile given by the caller wins over the stored one.
  EXPECT_TRUE(discover(LanguageProfile::english()));
}

TEST_F(TemporaryHome, TheSavedModelWinsAndFallsBackToTheDefault) {
  writeFile(inModels("ggml-base.en.bin"), baseEnglish);
  writeFile(inModels("ggml-multi.bin"), multilingual);
  defaults.setString(ModelSelectionPreferences::preferenceKey, "test-multi");
  LanguagePreferences::save(german, defaults);
  auto found = discover();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->modelPath, inModels("ggml-multi.bin"));
  EXPECT_EQ(found->languageProfile, german);

  writeFile(inModels("ggml-multi.bin"), "multilingual weighTs");
  found = discover(LanguageProfile::english());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->modelPath, inModels("ggml-base.en.bin"));
}

TEST_F(TemporaryHome, ASavedDefaultThatFailsIsMissingRatherThanCheckedTwice) {
  writeFile(inModels("ggml-base.en.bin"), "english weighTs");
  defaults.setString(ModelSelectionPreferences::preferenceKey, "test-base-en");
  testing::ReadWatch watch(inModels("ggml-base.en.bin"));
  const auto result = discover();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::modelMissing());
  EXPECT_EQ(watch.opens(), 1);
}

// Rewrites a file in place (same inode, same size) and puts its modification time back: a file
// that looks unchanged to everything but a full read.
void rewriteUnseen(const QString& path, const QByteArray& content) {
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_EQ(file.write(content), content.size());
  file.close();
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// With a memory of verdicts, each source is hashed once; the memory is keyed by the file's
// identity, so a file that changes in any way it can be seen (here its modification time) is
// hashed again. The fixture changes a file behind the memory's back to show that no second hash
// happened.
TEST_F(TemporaryHome, EachSourceIsHashedOnceWhileItsFileIsUnchanged) {
  QTemporaryDir elsewhere;
  const QString override = writeFile(elsewhere.filePath("renamed.weights"), multilingual);
  writeFile(inModels("ggml-base.en.bin"), baseEnglish);
  writeFile(inModels("ggml-multi.bin"), multilingual);
  const struct {
    const char* source;
    QString path;
    QByteArray content;
  } cases[] = {
      {"the default file", inModels("ggml-base.en.bin"), baseEnglish},
      {"the saved selection", inModels("ggml-multi.bin"), multilingual},
      {"the override", override, multilingual},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    environment.remove("PELLUMAR_MODEL_PATH");
    defaults.removeObject(ModelSelectionPreferences::preferenceKey);
    if (c.path == override) environment.insert("PELLUMAR_MODEL_PATH", override);
    if (c.path == inModels("ggml-multi.bin")) defaults.setString(ModelSelectionPreferences::preferenceKey, multiModel.id);
    VerifiedModelCatalog::VerificationCache verifications;
    auto discoverRemembering = [&] {
      return PellumarConfiguration::discover(LanguageProfile::english(), environment, home.path(), defaults, locations, catalogue,
                                             &verifications);
    };
    const auto first = discoverRemembering();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->modelPath, c.path);
    QByteArray damaged = c.content;
    damaged[0] = damaged[0] == 'x' ? 'y' : 'x';
    rewriteUnseen(c.path, damaged);
    // Not read again: the verdict of the unchanged identity stands.
    const auto again = discoverRemembering();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->modelPath, c.path);
    // Without the memory, or once the file is seen to change, it is read and refused.
    const auto unremembered = discover(LanguageProfile::english());
    EXPECT_FALSE(unremembered && unremembered->modelPath == c.path);
    QFile file(c.path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    const auto changed = discoverRemembering();
    EXPECT_FALSE(changed && changed->modelPath == c.path);
    writeFile(c.path, c.content);
  }
}

TEST_F(TemporaryHome, TheOverrideIsAcceptedByDigestWhateverItsName) {
  QTemporaryDir elsewhere;
  writeFile(inModels("ggml-base.en.bin"), baseEnglish);

  const QString copy = writeFile(elsewhere.filePath("renamed.weights"), multilingual);
  environment.insert("PELLUMAR_MODEL_PATH", copy);
  auto found = discover(german);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->modelPath, copy);

  const QString other = writeFile(elsewhere.filePath("other.bin"), "not a model");
  environment.insert("PELLUMAR_MODEL_PATH", other);
  auto refused = discover();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), Error::modelVerificationFailed("other.bin"));

  // A missing file is ignored: the next source decides.
  environment.insert("PELLUMAR_MODEL_PATH", elsewhere.filePath("missing.bin"));
  found = discover();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->modelPath, inModels("ggml-base.en.bin"));

  // A copy of an English model is that model whatever its path says, so a German profile is told
  // the model does not serve it.
  const QString english = writeFile(elsewhere.filePath("copy.en.bin"), baseEnglish);
  environment.insert("PELLUMAR_MODEL_PATH", english);
  refused = discover(german);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            Error::incompatibleProfile(ModelProfileTransition::incompatibleSelectionMessage(baseModel, german)));
}

// The file's name may claim anything; the entry its digest matched decides what it transcribes.
TEST_F(TemporaryHome, AnOverrideKeepsTheCapabilityOfTheEntryItsDigestMatched) {
  QTemporaryDir elsewhere;
  struct Case {
    const char* name;
    QByteArray contents;
    LanguageProfile profile;
    std::optional<ModelLanguageCapability> accepted;  // nullopt: refused as incompatible
    const char* language;
  };
  const Case cases[] = {
      // An English-only model renamed after a multilingual catalogue file must not serve German.
      {"ggml-multi.bin", baseEnglish, german, std::nullopt, ""},
      {"ggml-large-v3-q5_0.bin", baseEnglish, german, std::nullopt, ""},
      {"weights.bin", baseEnglish, LanguageProfile::english(), ModelLanguageCapability::english, "en"},
      // A Hinglish model whose name says English still decodes as Hinglish.
      {"ggml-base.en.bin", hinglish, LanguageProfile::hinglish(), ModelLanguageCapability::hinglish, "en"},
      // A multilingual model whose name says Hinglish decodes in the profile's language.
      {"my-hinglish.en.bin", multilingual, german, ModelLanguageCapability::multilingual, "de"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = writeFile(elsewhere.filePath(c.name), c.contents);
    environment.insert("PELLUMAR_MODEL_PATH", path);
    const auto found = discover(c.profile);
    if (!c.accepted) {
      ASSERT_FALSE(found);
      EXPECT_EQ(found.error(),
                Error::incompatibleProfile(ModelProfileTransition::incompatibleSelectionMessage(baseModel, german)));
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->modelPath, path);
    EXPECT_EQ(found->modelLanguageCapability(), *c.accepted);
    EXPECT_EQ(found->language(), c.language);
  }
}

TEST_F(TemporaryHome, AnOverrideThatIsNoRegularFileIsRefusedBeforeItIsOpened) {
  QTemporaryDir elsewhere;
  const QString fifo = elsewhere.filePath("model.fifo");
  ASSERT_TRUE(testing::SpecialFiles::makeFifo(fifo));
  for (const QString& path : {fifo, elsewhere.path(), QStringLiteral("/dev/zero")}) {
    SCOPED_TRACE(path.toStdString());
    environment.insert("PELLUMAR_MODEL_PATH", path);
    const auto refused = discover();  // a FIFO opened for reading would block here
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, Error::Kind::modelVerificationFailed);
    EXPECT_EQ(refused.error().payload, QFileInfo(path).fileName());
  }
}

TEST_F(TemporaryHome, TheTestIdentityHasItsOwnModelsFolder) {
  const auto production = VerifiedModelCatalog::modelsDirectory(locations);
  const auto qa = VerifiedModelCatalog::modelsDirectory(locations, BundleIdentifierPolicy::qa("com.pellumar.app.qa"));
  ASSERT_TRUE(production && qa);
  EXPECT_EQ(*production, modelsFolder);
  EXPECT_EQ(*qa, home.path() + "/.local/share/Pellumar.QA.com.pellumar.app.qa/Models");
}

TEST_F(TemporaryHome, VerifiedChecksTheProfileThenTheInstalledFile) {
  auto refused = PellumarConfiguration::verified(baseModel, german, locations);
  ASSERT_FALSE(refused);
  EXPECT_EQ(std::get<Error>(refused.error()),
            Error::incompatibleProfile(ModelProfileTransition::incompatibleSelectionMessage(baseModel, german)));

  refused = PellumarConfiguration::verified(multiModel, german, locations);
  ASSERT_FALSE(refused);
  EXPECT_EQ(std::get<Error>(refused.error()), Error::modelVerificationFailed("Test Model"));

  writeFile(inModels("ggml-multi.bin"), multilingual);
  const auto accepted = PellumarConfiguration::verified(multiModel, german, locations);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->modelPath, inModels("ggml-multi.bin"));
  EXPECT_EQ(accepted->languageProfile, german);

  platform::FakeFileLocations broken(unexpected(FileSystemError{FileSystemError::Kind::notFound, "no folder"}));
  refused = PellumarConfiguration::verified(multiModel, german, broken);
  ASSERT_FALSE(refused);
  EXPECT_EQ(std::get<FileSystemError>(refused.error()).message, "no folder");
}

TEST(PellumarConfiguration, DerivedValuesFollowTheCatalogueOrTheFile) {
  QTemporaryDir dir;
  const LanguageProfile hinglish = LanguageProfile::hinglish();
  const LanguageProfile frenchToEnglish{QStringLiteral("fr"), TranscriptionOutputMode::englishTranslation};

  const PellumarConfiguration prime{"/models/ggml-hindi2hinglish-prime-q8_0.bin", hinglish};
  EXPECT_EQ(prime.modelLanguageCapability(), ModelLanguageCapability::hinglish);
  EXPECT_EQ(prime.language(), "en");
  EXPECT_EQ(prime.modelID(), "hindi2hinglish-prime");
  EXPECT_TRUE(prime.shouldTransliterateToLatin());
  EXPECT_FALSE(prime.usesBeamSearchDecoding());

  const PellumarConfiguration base{"/models/ggml-base.en.bin", frenchToEnglish};
  EXPECT_EQ(base.modelLanguageCapability(), ModelLanguageCapability::english);
  EXPECT_EQ(base.language(), "fr");
  EXPECT_TRUE(base.shouldTranslateToEnglish());
  EXPECT_EQ(base.modelFileSizeBytes(), 147964211);
  EXPECT_TRUE(base.usesBeamSearchDecoding());

  // An unknown file is not judged by its name: it decodes in the profile's language.
  const QString custom = writeFile(dir.filePath("My-Hinglish.v2.bin"), QByteArray(1234, 'x'));
  const PellumarConfiguration unknown{custom, frenchToEnglish};
  EXPECT_EQ(unknown.modelLanguageCapability(), ModelLanguageCapability::multilingual);
  EXPECT_EQ(unknown.language(), "fr");
  EXPECT_EQ(unknown.modelID(), "My-Hinglish.v2");
  EXPECT_EQ(unknown.modelFileSizeBytes(), 1234);
  EXPECT_TRUE(unknown.usesBeamSearchDecoding());

  const PellumarConfiguration english{dir.filePath("custom.en.bin"), frenchToEnglish};
  EXPECT_EQ(english.modelLanguageCapability(), ModelLanguageCapability::multilingual);
  EXPECT_EQ(english.modelFileSizeBytes(), 0);
  EXPECT_FALSE(english.usesBeamSearchDecoding());
  EXPECT_EQ(PellumarConfiguration({dir.filePath("large.bin"), frenchToEnglish}).modelLanguageCapability(),
            ModelLanguageCapability::multilingual);
}

}  // namespace
}  // namespace pellumar
