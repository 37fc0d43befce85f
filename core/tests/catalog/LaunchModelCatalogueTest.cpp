/*
 * Writes small JSON catalogues into a temporary folder and feeds them to the readers of
 * LaunchModelCatalogue, then to forLaunch, which merges an accepted file into the built-in
 * catalogue. Valid files must come back field by field, while refused ones must give an error from
 * the reader and a launch that falls back to the built-in data. The refusal tables mostly start
 * from a valid entry and break a single thing, so each row tests one rule. The fixture keeps a
 * single catalogue path, so a file has to be read before the next one is written.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

#include "catalog/ModelFileFixtures.h"
#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/testing/catalog/TestCatalogueReader.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/EngineIdentifiers.h"

namespace pellumar {
namespace {

using testing::modelFor;
using testing::writeFile;

// The same bytes go into every generated model, so two of them differ only by the file name and id
// passed in.
const QByteArray generatedWeights = QByteArrayLiteral("generated weights");

// The default name and id must stay out of the built-in catalogue: the reader refuses an entry
// that repeats a built-in id or file name, and every test that expects this model to be accepted
// would then fail.
VerifiedModel generatedModel(const QString& filename = QStringLiteral("ggml-generated.bin"),
                             const QString& id = QStringLiteral("generated")) {
  return modelFor(filename, generatedWeights, id);
}

// Entries keep their order and are not checked here, so a deliberately broken one reaches the
// reader unchanged. The result holds only the "models" key; the tests for a hub or for pins build
// their own objects.
QByteArray catalogueOf(const std::vector<QJsonObject>& entries) {
  QJsonArray list;
  for (const auto& entry : entries) list.append(entry);
  return QJsonDocument(QJsonObject{{QStringLiteral("models"), list}}).toJson();
}

// An owner-only catalogue file in a folder of its own.
class TestCatalogueFile : public ::testing::Test {
 protected:
  // Every call replaces the same catalogue.json, so a path returned earlier then leads to the
  // newer contents. By default only the owner may read and write the file, which the readers
  // accept; the permission cases pass wider rights.
  QString write(const QByteArray& contents, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner) {
    const QString path = folder_.filePath(QStringLiteral("catalogue.json"));
    // Starting from a new file keeps the permissions of an earlier call from affecting this one,
    // as when a table loop writes many files in turn.
    QFile::remove(path);
    writeFile(path, contents);
    // Set after the contents are written, so the requested rights play no part in writing the
    // file.
    QFile::setPermissions(path, permissions);
    return path;
  }
  // GoogleTest builds a new fixture for each test and QTemporaryDir deletes its folder when
  // destroyed, so no file or link passes from one test to the next.
  QTemporaryDir folder_;
};

// Comparing whole vectors checks two things at once: that toJson and the reader agree on an entry,
// and that the entries come back in file order.
TEST_F(TestCatalogueFile, ReadsPinnedEntriesInOrder) {
  const auto first = generatedModel();
  const auto second = generatedModel(QStringLiteral("ggml-other.bin"), QStringLiteral("other"));
  const auto entries = LaunchModelCatalogue::readTestCatalogue(write(catalogueOf({first.toJson(), second.toJson()})));
  ASSERT_TRUE(entries) << entries.error().message.toStdString();
  EXPECT_EQ(*entries, (std::vector<VerifiedModel>{first, second}));
}

// The file widens what the application loads, so anything that is not plainly one of this
// user's own private, well-formed files of pinned entries is refused whole.
TEST_F(TestCatalogueFile, RefusesWhatCouldWidenTheCatalogueUnchecked) {
  // Starts from an entry the reader accepts and applies one edit, so a refusal can be traced to
  // that edit. For "no size", fileSizeBytes becomes 0 while the name, id, digest and revision stay
  // valid.
  const auto edited = [](std::function<void(QJsonObject&)> edit) {
    QJsonObject entry = generatedModel().toJson();
    edit(entry);
    return catalogueOf({entry});
  };
  // Taking the id and file name from the live catalogue keeps the two collision rows right when
  // the built-in list changes. The list must not be empty, since front() needs an element.
  const auto builtIn = VerifiedModelCatalog::models().front();
  struct Case {
    const char* name;
    QByteArray contents;
    QFile::Permissions permissions;
    FileSystemError::Kind kind;
  };
  // The two permission rows add one write bit to this and keep a valid catalogue, so they must
  // fail as notPrivate; the other rows keep these rights and must fail as invalidContent.
  const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
  // In "one file twice" the entries have different ids, "generated" and "again", so the repeated
  // file name is the only clash.
  const std::vector<Case> cases = {
      {"writable by the group", catalogueOf({generatedModel().toJson()}), owner | QFile::WriteGroup,
       FileSystemError::Kind::notPrivate},
      {"writable by anyone", catalogueOf({generatedModel().toJson()}), owner | QFile::WriteOther,
       FileSystemError::Kind::notPrivate},
      {"not JSON", QByteArrayLiteral("models: all"), owner, FileSystemError::Kind::invalidContent},
      {"no models list", QByteArrayLiteral("{\"model\": []}"), owner, FileSystemError::Kind::invalidContent},
      {"an entry that is no object", QByteArrayLiteral("{\"models\": [\"ggml-generated.bin\"]}"), owner,
       FileSystemError::Kind::invalidContent},
      {"an entry without a digest", edited([](QJsonObject& e) { e.remove(QStringLiteral("sha256")); }), owner,
       FileSystemError::Kind::invalidContent},
      {"a digest still to be pinned", edited([](QJsonObject& e) { e[QStringLiteral("sha256")] = notYetPinned; }),
       owner, FileSystemError::Kind::invalidContent},
      {"a digest in capitals",
       edited([](QJsonObject& e) { e[QStringLiteral("sha256")] = e[QStringLiteral("sha256")].toString().toUpper(); }),
       owner, FileSystemError::Kind::invalidContent},
      {"a revision still to be pinned",
       edited([](QJsonObject& e) { e[QStringLiteral("sourceRevision")] = notYetPinned; }), owner,
       FileSystemError::Kind::invalidContent},
      {"no size", edited([](QJsonObject& e) { e[QStringLiteral("fileSizeBytes")] = 0; }), owner,
       FileSystemError::Kind::invalidContent},
      {"a file name with a folder",
       edited([](QJsonObject& e) { e[QStringLiteral("filename")] = QStringLiteral("../ggml-generated.bin"); }), owner,
       FileSystemError::Kind::invalidContent},
      {"a built-in id", edited([&](QJsonObject& e) { e[QStringLiteral("id")] = builtIn.id; }), owner,
       FileSystemError::Kind::invalidContent},
      {"a built-in file name", edited([&](QJsonObject& e) { e[QStringLiteral("filename")] = builtIn.filename; }), owner,
       FileSystemError::Kind::invalidContent},
      {"one file twice", catalogueOf({generatedModel().toJson(), generatedModel(QStringLiteral("ggml-generated.bin"),
                                                                                QStringLiteral("again")).toJson()}),
       owner, FileSystemError::Kind::invalidContent},
  };
  for (const auto& c : cases) {
    const auto entries = LaunchModelCatalogue::readTestCatalogue(write(c.contents, c.permissions));
    // Ends the test at the first file wrongly accepted, because the next checks read error(),
    // which has meaning only after a refusal.
    ASSERT_FALSE(entries) << c.name;
    EXPECT_EQ(entries.error().kind, c.kind) << c.name << ": " << entries.error().message.toStdString();
    EXPECT_FALSE(entries.error().message.isEmpty()) << c.name;
  }
}

// The model server a test catalogue names widens whom downloads trust, so only the loopback
// address with a port and a certificate is taken; no hub at all is the ordinary case.
TEST_F(TestCatalogueFile, AModelServerIsTakenOnlyOnTheLoopbackAddress) {
  // An undefined value means the "hub" key is left out altogether, which is how the case without a
  // server is written. Any other value is stored as given, even one that is not an object.
  const auto withHub = [](const QJsonValue& hub) {
    QJsonObject catalogue{{QStringLiteral("models"), QJsonArray{generatedModel().toJson()}}};
    if (!hub.isUndefined()) catalogue[QStringLiteral("hub")] = hub;
    return QJsonDocument(catalogue).toJson();
  };
  // The port is a plain int so that the table can write values no real port has, such as 0 and
  // 70000.
  const auto hub = [](const QString& host, int port, const QString& certificate) {
    return QJsonObject{{QStringLiteral("host"), host}, {QStringLiteral("port"), port},
                       {QStringLiteral("certificate"), certificate}};
  };
  // The short body is enough for this reader, which must hand the same text back as UTF-8 bytes.
  const QString pem = QStringLiteral("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");

  // The result has two layers: the outer one says whether the file was accepted, the inner one
  // whether it names a server. A file without a hub is a success with an empty inner value, not an
  // error.
  const auto none = LaunchModelCatalogue::readTestModelHub(write(withHub(QJsonValue::Undefined)));
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());

  const auto loopback = LaunchModelCatalogue::readTestModelHub(write(withHub(hub(QStringLiteral("127.0.0.1"), 4443, pem))));
  ASSERT_TRUE(loopback) << loopback.error().message.toStdString();
  ASSERT_TRUE(loopback->has_value());
  EXPECT_EQ((*loopback)->port, 4443);
  EXPECT_EQ((*loopback)->certificatePEM, pem.toUtf8());

  // "localhost" is refused although it commonly resolves to the loopback, so the host must be the
  // literal address. 70000 lies above 65535, the highest TCP port.
  const struct {
    const char* name;
    QJsonValue hub;
  } refused[] = {
      {"another machine", hub(QStringLiteral("huggingface.co"), 443, pem)},
      {"a name for the loopback", hub(QStringLiteral("localhost"), 4443, pem)},
      {"no port", hub(QStringLiteral("127.0.0.1"), 0, pem)},
      {"a port past the last", hub(QStringLiteral("127.0.0.1"), 70000, pem)},
      {"no certificate", hub(QStringLiteral("127.0.0.1"), 4443, QString())},
      {"not an object", QJsonValue(QStringLiteral("127.0.0.1:4443"))},
  };
  for (const auto& c : refused) {
    // This tests the outer layer, so a reader that skipped a bad hub and reported "no server"
    // would fail here too: an empty inner value still counts as success.
    EXPECT_FALSE(LaunchModelCatalogue::readTestModelHub(write(withHub(c.hub)))) << c.name;
  }
  // The hub is the one accepted above; only the write right for others differs, so the refusal
  // comes from the permissions.
  EXPECT_FALSE(LaunchModelCatalogue::readTestModelHub(write(withHub(hub(QStringLiteral("127.0.0.1"), 4443, pem)),
                                                             QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther)))
      << "a file others may write to names no server";
}

// The link points to a file that would be accepted under its own path, so wrongType shows that the
// reader judges the link itself and does not follow it. A missing file has a kind of its own,
// notFound, apart from a path of the wrong type.
TEST_F(TestCatalogueFile, RefusesALinkAFolderAndAMissingFile) {
  const QString real = write(catalogueOf({generatedModel().toJson()}));
  const QString link = folder_.filePath(QStringLiteral("link.json"));
  ASSERT_TRUE(QFile::link(real, link));
  const auto linked = LaunchModelCatalogue::readTestCatalogue(link);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error().kind, FileSystemError::Kind::wrongType);

  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("folder")));
  const auto folder = LaunchModelCatalogue::readTestCatalogue(folder_.filePath(QStringLiteral("folder")));
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().kind, FileSystemError::Kind::wrongType);

  const auto missing = LaunchModelCatalogue::readTestCatalogue(folder_.filePath(QStringLiteral("none.json")));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, FileSystemError::Kind::notFound);
}

// forLaunch returns a usable catalogue in both cases, and a refused file shows only through the
// optional refusal text. An empty environment is an ordinary launch, so no text is asked for
// there.
TEST_F(TestCatalogueFile, ALaunchWithoutTheVariableOrWithARefusedFileKeepsTheBuiltInCatalogue) {
  const auto& builtIn = VerifiedModelCatalog::allModels();
  const auto plain = LaunchModelCatalogue::forLaunch({});
  EXPECT_EQ(plain.models, builtIn);
  EXPECT_EQ(plain.testEntryCount, 0u);

  QString refusal;
  // The contents are valid and only the group's write right is wrong, so the fallback is caused by
  // the privacy rule.
  const QString groupWritable = write(catalogueOf({generatedModel().toJson()}),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup);
  const auto refused = LaunchModelCatalogue::forLaunch({{LaunchModelCatalogue::testCatalogueVariable, groupWritable}}, &refusal);
  EXPECT_EQ(refused.models, builtIn);
  EXPECT_EQ(refused.testEntryCount, 0u);
  EXPECT_FALSE(refusal.isEmpty());
}

// The lookup the engine verifies files with finds the test entry after the built-in ones; the
// programs a user runs never see it (BuiltInLaunchCatalogueTest.cpp).
TEST_F(TestCatalogueFile, ALaunchAddsTheTestEntriesAfterTheBuiltInOnes) {
  // Stops at once if this program lacks the reader, so that a later failure points to the merging
  // and not to how the program was linked.
  ASSERT_TRUE(LaunchModelCatalogue::acceptsTestCatalogue()) << "test programs link the test catalogue's reader";
  const auto generated = generatedModel();
  const QString path = write(catalogueOf({generated.toJson()}));
  const auto catalogue = LaunchModelCatalogue::forLaunch({{LaunchModelCatalogue::testCatalogueVariable, path}});
  const auto& builtIn = VerifiedModelCatalog::allModels();
  // Must come before std::equal, whose three-iterator form reads as many elements from the second
  // range as the first one has and would run past the end of a shorter list.
  ASSERT_EQ(catalogue.models.size(), builtIn.size() + catalogue.testEntryCount);
  EXPECT_TRUE(std::equal(builtIn.begin(), builtIn.end(), catalogue.models.begin()));
  // Looks up one name from each part of the merged list, to show that adding entries leaves the
  // built-in lookup intact and that the added entry can be found as well.
  EXPECT_EQ(catalogue.modelWithFilename(builtIn.front().filename), builtIn.front());
  EXPECT_EQ(catalogue.testEntryCount, 1u);
  EXPECT_EQ(catalogue.modelWithFilename(generated.filename), generated);
}

// An engine file pin re-pins a built-in engine's file for the run, so it is taken only for a known
// engine, under a plain file name, with a real digest and size, and once an engine; a catalogue
// without pins has none, and a launch carries the pins it read.
TEST_F(TestCatalogueFile, EngineFilePinsAreTakenOnlyWhenCompleteAndForABuiltInEngine) {
  // 64 lowercase hex digits, the written length of a SHA-256 digest. The refused rows change just
  // that form: the same digits in capitals, or only three characters.
  const QString digest = QString(64, QLatin1Char('a'));
  const LaunchModelCatalogue::TestEngineFile pin{EngineIdentifiers::parakeetTDTv3CoreML,
                                                 QStringLiteral("ggml-parakeet.bin"), digest, 1234};
  // The empty "models" list stays in because a catalogue without that list is refused. It also
  // shows that pins are taken from a file that adds no models.
  const auto withPins = [](const QJsonValue& pins) {
    QJsonObject catalogue{{QStringLiteral("models"), QJsonArray()}};
    if (!pins.isUndefined()) catalogue[QStringLiteral("engineFiles")] = pins;
    return QJsonDocument(catalogue).toJson();
  };
  // Edits use the JSON keys "engine", "filename", "sha256" and "size", which are not all spelled
  // like the struct's members engineID and sizeBytes. A misspelled key would leave the real field
  // valid, and the row would no longer test its rule.
  const auto edited = [&](std::function<void(QJsonObject&)> edit) {
    QJsonObject entry = LaunchModelCatalogue::testEngineFileJson(pin);
    edit(entry);
    return QJsonValue(QJsonArray{entry});
  };

  const auto none = LaunchModelCatalogue::readTestEngineFiles(write(withPins(QJsonValue::Undefined)));
  ASSERT_TRUE(none) << none.error().message.toStdString();
  EXPECT_TRUE(none->empty());

  // The reader and the launch below share this path, so nothing may call write() between the two
  // reads.
  const QString path = write(withPins(QJsonArray{LaunchModelCatalogue::testEngineFileJson(pin)}));
  const auto read = LaunchModelCatalogue::readTestEngineFiles(path);
  ASSERT_TRUE(read) << read.error().message.toStdString();
  ASSERT_EQ(read->size(), 1u);
  EXPECT_EQ(read->front().engineID, pin.engineID);
  EXPECT_EQ(read->front().filename, pin.filename);
  EXPECT_EQ(read->front().sha256, pin.sha256);
  EXPECT_EQ(read->front().sizeBytes, pin.sizeBytes);
  const auto launch = LaunchModelCatalogue::forLaunch({{LaunchModelCatalogue::testCatalogueVariable, path}});
  ASSERT_EQ(launch.testEngineFiles.size(), 1u);
  EXPECT_EQ(launch.testEngineFiles.front().sha256, digest);

  const struct {
    const char* name;
    QJsonValue pins;
  } refused[] = {
      {"not a list", QJsonValue(QStringLiteral("parakeet"))},
      {"an unknown engine", edited([](QJsonObject& e) { e[QStringLiteral("engine")] = QStringLiteral("no-such-engine"); })},
      {"a file name with a folder",
       edited([](QJsonObject& e) { e[QStringLiteral("filename")] = QStringLiteral("../ggml-parakeet.bin"); })},
      {"no file name", edited([](QJsonObject& e) { e.remove(QStringLiteral("filename")); })},
      {"a digest in capitals", edited([&](QJsonObject& e) { e[QStringLiteral("sha256")] = digest.toUpper(); })},
      {"a short digest", edited([](QJsonObject& e) { e[QStringLiteral("sha256")] = QStringLiteral("abc"); })},
      {"no size", edited([](QJsonObject& e) { e[QStringLiteral("size")] = 0; })},
      {"one engine twice",
       QJsonArray{LaunchModelCatalogue::testEngineFileJson(pin), LaunchModelCatalogue::testEngineFileJson(pin)}},
  };
  for (const auto& c : refused) {
    // One file goes through both routes: the direct reader must name the kind of error, and the
    // launch must drop the pins and fill in the refusal text.
    const QString refusedPath = write(withPins(c.pins));
    const auto pins = LaunchModelCatalogue::readTestEngineFiles(refusedPath);
    ASSERT_FALSE(pins) << c.name;
    EXPECT_EQ(pins.error().kind, FileSystemError::Kind::invalidContent) << c.name;
    QString refusal;
    const auto refusedLaunch =
        LaunchModelCatalogue::forLaunch({{LaunchModelCatalogue::testCatalogueVariable, refusedPath}}, &refusal);
    EXPECT_TRUE(refusedLaunch.testEngineFiles.empty()) << c.name;
    EXPECT_FALSE(refusal.isEmpty()) << c.name;
  }
  EXPECT_FALSE(LaunchModelCatalogue::readTestEngineFiles(
      write(withPins(QJsonArray{LaunchModelCatalogue::testEngineFileJson(pin)}),
            QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther)))
      << "a file others may write to pins nothing";
}

// A formatting pin re-pins a built-in text model's single file for the run: the run's sets fetch
// the generated file from the test repository under the built-in name and folder, and check it by
// the pinned digest and size; every other set stays the built-in one. A pin of no single-file
// model, an unpinned one or a second pin of one model is refused, and the launch keeps none.
TEST_F(TestCatalogueFile, FormattingPinsReplaceOnlyTheirModelsFileInTheRunsSets) {
  const QString digest = QString(64, QLatin1Char('b'));
  const QString qwen = VornPolishModelChoices::toString(VornPolishModelChoice::qwen3_1_7b);
  // A formatting pin holds only the choice, digest and size. It has no file name because the run
  // keeps the built-in one, as the checks on the pinned set show.
  const LaunchModelCatalogue::TestFormattingFile pin{qwen, digest, 4321};
  const auto withPins = [](const QJsonValue& pins) {
    QJsonObject catalogue{{QStringLiteral("models"), QJsonArray()}};
    if (!pins.isUndefined()) catalogue[QStringLiteral("formattingFiles")] = pins;
    return QJsonDocument(catalogue).toJson();
  };
  const auto edited = [&](std::function<void(QJsonObject&)> edit) {
    QJsonObject entry = LaunchModelCatalogue::testFormattingFileJson(pin);
    edit(entry);
    return QJsonValue(QJsonArray{entry});
  };

  // Without pins the whole formatting table must equal the built-in one, so modelSets() changes
  // nothing unless a pin asks for it.
  const auto none = LaunchModelCatalogue::forLaunch(
      {{LaunchModelCatalogue::testCatalogueVariable, write(withPins(QJsonValue::Undefined))}});
  EXPECT_TRUE(none.testFormattingFiles.empty());
  EXPECT_EQ(none.modelSets().formatting, PinnedModelSets::Catalogue::builtIn().formatting);

  const QString path = write(withPins(QJsonArray{LaunchModelCatalogue::testFormattingFileJson(pin)}));
  const auto launch = LaunchModelCatalogue::forLaunch({{LaunchModelCatalogue::testCatalogueVariable, path}});
  ASSERT_EQ(launch.testFormattingFiles.size(), 1u);
  // Both catalogues are held in locals because the references below point into their formatting
  // tables; taking the references from temporaries would leave them dangling.
  const auto sets = launch.modelSets();
  const auto builtIn = PinnedModelSets::Catalogue::builtIn();
  const PinnedModelSet& published = builtIn.formatting.at(VornPolishModelChoice::qwen3_1_7b);
  const PinnedModelSet& pinned = sets.formatting.at(VornPolishModelChoice::qwen3_1_7b);
  EXPECT_EQ(pinned.id, published.id);
  EXPECT_EQ(pinned.directoryName, published.directoryName);
  // Guards the front() calls that follow, and confirms that the pin replaced the single file
  // instead of adding a second.
  ASSERT_EQ(pinned.files.size(), 1u);
  EXPECT_EQ(pinned.files.front().name, published.files.front().name);
  EXPECT_EQ(pinned.files.front().sha256, digest);
  EXPECT_EQ(pinned.files.front().sizeBytes, 4321);
  EXPECT_EQ(pinned.repository, QStringLiteral("pellumar-tests/qwen3-1.7b"));
  EXPECT_EQ(pinned.revision, LaunchModelCatalogue::testFormattingRevision);
  EXPECT_TRUE(pinned.isPinned());
  // The path is built as repository, "resolve", revision, then file name, so the pinned repository
  // and revision appear in it together with the built-in file name. The host and port are passed
  // in separately and are not part of path().
  EXPECT_EQ(pinned.fileAddress(pinned.files.front(), {QStringLiteral("127.0.0.1"), 4443}).path(),
            QStringLiteral("/pellumar-tests/qwen3-1.7b/resolve/") + LaunchModelCatalogue::testFormattingRevision + u'/' +
                published.files.front().name);
  // Walks the built-in table, so a set missing from the run's table fails as well as a changed
  // one. The pinned choice is skipped because its digest, size, repository and revision are meant
  // to differ.
  for (const auto& [choice, set] : builtIn.formatting) {
    if (choice != VornPolishModelChoice::qwen3_1_7b) {
      EXPECT_EQ(sets.formatting.at(choice), set) << qPrintable(set.id);
    }
  }
  EXPECT_EQ(sets.engines, builtIn.engines);

  // "off" is a valid choice but has no file to replace, so it must be refused just like an unknown
  // name. The last row repeats one valid pin, so only the repetition can be the reason.
  const struct {
    const char* name;
    QJsonValue pins;
  } refused[] = {
      {"not a list", QJsonValue(qwen)},
      {"an unknown model", edited([](QJsonObject& e) { e[QStringLiteral("choice")] = QStringLiteral("no-such-model"); })},
      {"the rules, which have no file", edited([](QJsonObject& e) { e[QStringLiteral("choice")] = QStringLiteral("off"); })},
      {"no model", edited([](QJsonObject& e) { e.remove(QStringLiteral("choice")); })},
      {"a digest in capitals", edited([&](QJsonObject& e) { e[QStringLiteral("sha256")] = digest.toUpper(); })},
      {"no size", edited([](QJsonObject& e) { e[QStringLiteral("size")] = 0; })},
      {"one model twice",
       QJsonArray{LaunchModelCatalogue::testFormattingFileJson(pin), LaunchModelCatalogue::testFormattingFileJson(pin)}},
  };
  for (const auto& c : refused) {
    const QString refusedPath = write(withPins(c.pins));
    const auto pins = LaunchModelCatalogue::readTestFormattingFiles(refusedPath);
    ASSERT_FALSE(pins) << c.name;
    EXPECT_EQ(pins.error().kind, FileSystemError::Kind::invalidContent) << c.name;
    QString refusal;
    const auto refusedLaunch =
        LaunchModelCatalogue::forLaunch({{LaunchModelCatalogue::testCatalogueVariable, refusedPath}}, &refusal);
    EXPECT_TRUE(refusedLaunch.testFormattingFiles.empty()) << c.name;
    // Beyond the empty pin list, the sets themselves must match the built-in ones, so a refused
    // file leaves no partly applied pin behind.
    EXPECT_EQ(refusedLaunch.modelSets().formatting, builtIn.formatting) << c.name;
    EXPECT_FALSE(refusal.isEmpty()) << c.name;
  }
}

}  // namespace
}  // namespace pellumar
