/*
 * Exercises the list of downloadable speech models from its fixed data down to the files on disk.
 * The first tests compare ids, sizes, digests, addresses and the JSON form with literal values.
 * Tests on the shared fixture then write small files into a temporary folder and pass them through
 * hashing, the plain check and the cached check, watching whether the file was opened to tell a
 * fresh hash from a remembered answer. The last tests cover where models are stored and how the
 * chosen model's id is kept in settings. Many results wrap a value or an error, so a passing check
 * and a check that could run at all are asserted separately.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <filesystem>
#include <set>

#include "catalog/ModelFileFixtures.h"
#include "pellumar/testing/fixtures/SpecialFiles.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/catalog/ModelSize.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar {
namespace {

namespace Catalog = VerifiedModelCatalog;
using platform::FakeFileLocations;
using testing::ReadWatch;
using testing::independentSha256;
using testing::modelFor;
using testing::writeFile;

// The digest expected for a file of zero bytes. It is compared with both sha256Hex and the entry
// built by modelFor, so the two must agree on empty input.
const QString emptySha256 = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

// Reduces a list of entries to its ids in list order, so that comparing two results checks both
// membership and order.
QStringList ids(const std::vector<VerifiedModel>& list) {
  QStringList result;
  for (const auto& model : list) result << model.id;
  return result;
}

TEST(VerifiedModelCatalog, ListsKeepTheirOrderAndAllModelsJoinsThem) {
  EXPECT_EQ(ids(Catalog::models()), (QStringList{"whisper-large-v3-turbo", "whisper-large-v3",
                                                 "whisper-distil-large-v3", "whisper-small-q8"}));
  EXPECT_EQ(ids(Catalog::retiredModels()),
            (QStringList{"hindi2hinglish-prime", "parakeet-unified-en-int8", "hindi2hinglish-apex",
                         "whisper-medium-multilingual", "whisper-medium-en", "whisper-base-en",
                         "whisper-base-multilingual", "whisper-small-en", "whisper-small-multilingual", "whisper-tiny-en",
                         "whisper-tiny-multilingual"}));
  // QStringList's + appends, so current entries must come first and retired ones after them. A
  // merged or sorted list would fail even with the same members.
  EXPECT_EQ(ids(Catalog::allModels()), ids(Catalog::models()) + ids(Catalog::retiredModels()));
}

TEST(VerifiedModelCatalog, LookupsSearchBothListsByExactText) {
  // A retired id must still resolve, because a user may have it stored or installed. It is missing
  // only from models(), the current list.
  const auto apex = Catalog::model("hindi2hinglish-apex");
  ASSERT_TRUE(apex);
  EXPECT_TRUE(Catalog::isRetired(*apex));
  EXPECT_FALSE(ids(Catalog::models()).contains("hindi2hinglish-apex"));
  EXPECT_FALSE(Catalog::isRetired(*Catalog::model("whisper-large-v3-turbo")));

  // These two names differ only in the suffix before the extension, and one belongs to a retired
  // entry and the other to a current one. A prefix match, or a search of a single list, would
  // return the wrong entry or none.
  EXPECT_EQ(Catalog::modelWithFilename("ggml-small.bin")->id, "whisper-small-multilingual");
  EXPECT_EQ(Catalog::modelWithFilename("ggml-small-q8_0.bin")->id, "whisper-small-q8");

  // Neither case nor surrounding blanks are normalised: a capitalised id, a trailing space and an
  // upper-case file name all find nothing.
  EXPECT_FALSE(Catalog::model("Whisper-Large-V3-Turbo"));
  EXPECT_FALSE(Catalog::model("whisper-large-v3-turbo "));
  EXPECT_FALSE(Catalog::modelWithFilename("GGML-SMALL.BIN"));
  EXPECT_FALSE(Catalog::model(""));
}

// The published values, copied from the list of pinned model files. Entries absent here have no
// published digest and must carry the marker instead of anything that looks real.
struct Pin {
  const char* id;
  const char* revision;
  qint64 size;
  const char* sha256;
};

// Works in two passes. The first checks the 12 pinned entries against the table and collects their
// ids; the second walks all 15 entries and requires the marker on the 3 whose ids were not
// collected. An entry added without a row in the table therefore has to carry the marker.
TEST(VerifiedModelCatalog, PinsAreExactlyThePublishedValuesAndTheRestAreMarked) {
  const char* w = "5359861c739e955e79d9a303bcbc70fb988958b1";
  const Pin pins[] = {
      {"whisper-large-v3-turbo", w, 574041195, "394221709cd5ad1f40c46e6031ca61bce88931e6e088c188294c6d5a55ffa7e2"},
      {"whisper-large-v3", w, 1081140203, "d75795ecff3f83b5faa89d1900604ad8c780abd5739fae406de19f23ecd98ad1"},
      {"whisper-small-q8", w, 264464607, "49c8fb02b65e6049d5fa6c04f81f53b867b5ec9540406812c643f177317f779f"},
      {"whisper-distil-large-v3", "0d78dd96ed9fc152325f63b53788fec3b43de031", 1519521155,
       "2883a11b90fb10ed592d826edeaee7d2929bf1ab985109fe9e1e7b4d2b69a298"},
      {"whisper-medium-multilingual", w, 1533763059, "6c14d5adee5f86394037b4e4e8b59f1673b6cee10e3cf0b11bbdbee79c156208"},
      {"whisper-medium-en", w, 1533774781, "cc37e93478338ec7700281a7ac30a10128929eb8f427dda2e865faa8f6da4356"},
      {"whisper-base-en", w, 147964211, "a03779c86df3323075f5e796cb2ce5029f00ec8869eee3fdfb897afe36c6d002"},
      {"whisper-base-multilingual", w, 147951465, "60ed5bc3dd14eea856493d334349b405782ddcaf0028d4b5df4088345fba2efe"},
      {"whisper-small-en", w, 487614201, "c6138d6d58ecc8322097e0f987c32f1be8bb0a18532a3f88f734d1bbf9c41e5d"},
      {"whisper-small-multilingual", w, 487601967, "1be3a9b2063867b937e64e2ec7483364a79917e157fa98c5d94b5c1fffea987b"},
      {"whisper-tiny-en", w, 77704715, "921e4cf8686fdd993dcd081a5da5b6c365bfde1162e72b08d75ac75289920b1f"},
      {"whisper-tiny-multilingual", w, 77691713, "be07e048e1e599ad46341c8d2a135645097a538221678b7acdd1b1919c6e1b21"},
  };
  std::set<QString> pinnedIds;
  for (const Pin& pin : pins) {
    SCOPED_TRACE(pin.id);
    const auto model = Catalog::model(pin.id);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->sourceRevision, pin.revision);
    EXPECT_EQ(model->fileSizeBytes, pin.size);
    EXPECT_EQ(model->sha256, pin.sha256);
    EXPECT_TRUE(model->isPinned());
    pinnedIds.insert(pin.id);
  }
  std::set<QString> digests;
  for (const auto& model : Catalog::allModels()) {
    SCOPED_TRACE(model.id.toStdString());
    if (pinnedIds.count(model.id)) {
      // insert().second is false when the digest is already in the set, which catches a digest
      // pasted into two rows. Entries without a pin skip this, since they share the same marker
      // text.
      EXPECT_TRUE(digests.insert(model.sha256).second) << "two entries share a digest";
    } else {
      EXPECT_EQ(model.sha256, notYetPinned);
      EXPECT_FALSE(model.isPinned());
    }
  }
  // The Hinglish Apex file has the size of another published file; it must not borrow its digest.
  EXPECT_EQ(Catalog::model("hindi2hinglish-apex")->sha256, notYetPinned);
  EXPECT_EQ(Catalog::primeModelRevision, notYetPinned);
  EXPECT_EQ(Catalog::convertedModelRevision, notYetPinned);
}

TEST(VerifiedModelCatalog, GroupsShareTheirRepositoryAndRevisionConstants) {
  for (const auto& model : Catalog::allModels()) {
    SCOPED_TRACE(model.id.toStdString());
    // The added slash makes the base address end at a path boundary, so a longer host name that
    // merely begins with the same text does not match.
    EXPECT_TRUE(model.sourceRepository.startsWith(Catalog::hubBaseURL + u'/'));
    // The revision is tied to the repository, not to the entry: whichever models share a
    // repository must also share its revision constant, so moving a pin moves the whole group.
    if (model.sourceRepository == Catalog::sourceRepository) {
      EXPECT_EQ(model.sourceRevision, Catalog::sourceRevision);
    }
    if (model.sourceRepository == Catalog::distilModelRepository) {
      EXPECT_EQ(model.sourceRevision, Catalog::distilModelRevision);
    }
  }
  EXPECT_EQ(Catalog::model("hindi2hinglish-prime")->sourceRepository, Catalog::primeModelRepository);
  EXPECT_EQ(Catalog::model("hindi2hinglish-apex")->sourceRepository, Catalog::convertedModelRepository);
  EXPECT_TRUE(Catalog::primeModelRepository.endsWith("/pellumar-hinglish-prime-ggml"));
  EXPECT_TRUE(Catalog::convertedModelRepository.endsWith("/pellumar-hinglish-apex-ggml"));
  EXPECT_EQ(Catalog::model("parakeet-unified-en-int8")->format, "Core ML; INT8 encoder");
}

TEST(VerifiedModel, DownloadAddressIsBuiltFromThePinsAndFallsBackToTheFileName) {
  const auto turbo = *Catalog::model("whisper-large-v3-turbo");
  // The address is put together as repository, "/resolve/", revision, file name and the download
  // query. Spelling it out here catches a change in any part or in their order.
  EXPECT_EQ(turbo.downloadURL().toString(), Catalog::sourceRepository + "/resolve/" + Catalog::sourceRevision +
                                                "/ggml-large-v3-turbo-q5_0.bin?download=true");
  EXPECT_EQ(turbo.downloadURL().scheme(), "https");

  // Without a published revision there is no web address to download from.
  const auto prime = *Catalog::model("hindi2hinglish-prime");
  EXPECT_TRUE(prime.downloadURL().isLocalFile());
  // The fallback holds the bare file name with no folder, so it does not say where the model is
  // installed; installedURL answers that.
  EXPECT_EQ(prime.downloadURL().toLocalFile(), "ggml-hindi2hinglish-prime-q8_0.bin");
}

TEST(VerifiedModel, JsonRoundTripsAndEveryKeyIsRequired) {
  const auto model = *Catalog::model("whisper-distil-large-v3");
  const QJsonObject json = model.toJson();
  EXPECT_EQ(json.value("tier").toString(), "fast");
  EXPECT_EQ(json.value("languageCapability").toString(), "english");
  EXPECT_EQ(json.value("fileSizeBytes").toInteger(), 1519521155);
  // Comparing the parse result directly with the entry also covers a failed parse, because an
  // empty result never equals a value.
  EXPECT_EQ(VerifiedModel::fromJson(json), model);

  // The keys come from the JSON just written, so a field added to toJson is tested here without
  // further work. Each round starts from a full copy, leaving exactly one key missing.
  for (const QString& key : json.keys()) {
    QJsonObject missing = json;
    missing.remove(key);
    EXPECT_FALSE(VerifiedModel::fromJson(missing)) << key.toStdString();
  }
  // Wrong values are refused, not repaired: the tier must match in case, a size of 1.5 is not cut
  // down to 1, and digits inside a string are not converted to a number.
  QJsonObject badTier = json;
  badTier["tier"] = "Fast";
  EXPECT_FALSE(VerifiedModel::fromJson(badTier));
  QJsonObject fractional = json;
  fractional["fileSizeBytes"] = 1.5;
  EXPECT_FALSE(VerifiedModel::fromJson(fractional));
  QJsonObject textSize = json;
  textSize["fileSizeBytes"] = "1519521155";
  EXPECT_FALSE(VerifiedModel::fromJson(textSize));
}

TEST(ModelSize, GigabytesAreDecimalWithAtMostTwoFractionDigits) {
  // The default locale is shared by the whole process, so it is saved here and put back at the
  // end. The checks in between use EXPECT, which lets a failing one still reach the restoring
  // line; an ASSERT would leave later tests with the wrong locale.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // Divides by 1,000,000,000: 1624555275 gives 1.6246 and is shown as 1.62, where a division by
  // 1024 three times would give 1.51. Trailing zeros are dropped, so two billion bytes is "2 GB"
  // and not "2.00 GB".
  EXPECT_EQ(ModelSize::gigabytes(1624555275), "1.62 GB");
  EXPECT_EQ(ModelSize::gigabytes(574041195), "0.57 GB");
  EXPECT_EQ(ModelSize::gigabytes(2000000000), "2 GB");
  EXPECT_EQ(Catalog::model("whisper-medium-en")->formattedFileSize(), "1.53 GB");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(ModelSize::gigabytes(1624555275), "1,62 GB");
  QLocale::setDefault(previous);
}

// A file too small for gigabytes to say anything true of it (a test pin of a few kilobytes) is
// written in the unit that does; from 10 MB up the size is in gigabytes as before.
TEST(ModelSize, AFileTooSmallForGigabytesIsWrittenInTheUnitThatFitsIt) {
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // The rows sit on the edges between units. 999,499 bytes rounds to 999 KB, but 999,500 would
  // round to 1000 KB and so moves up to 1 MB. Megabytes keep one digit, so 9,999,999 becomes 10
  // MB, while one byte more switches to gigabytes and reads 0.01 GB. Zero is the exception and
  // stays "0 GB".
  const struct {
    qint64 bytes;
    const char* shown;
  } cases[] = {{0, "0 GB"},           {1, "1 byte"},           {999, "999 bytes"},     {1'000, "1 KB"},
               {4'096, "4 KB"},       {999'499, "999 KB"},     {999'500, "1 MB"},      {3'245'000, "3.2 MB"},
               {9'999'999, "10 MB"},  {10'000'000, "0.01 GB"}, {76'000'000, "0.08 GB"}};
  for (const auto& c : cases) EXPECT_EQ(ModelSize::gigabytes(c.bytes), c.shown) << c.bytes;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(ModelSize::gigabytes(3'245'000), "3,2 MB");
  QLocale::setDefault(previous);
}

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder
// and an empty cache, and the folder is deleted with the object.
class ModelFiles : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
  // Passed explicitly to verifyForListing, so remembered verdicts last only as long as this
  // object.
  Catalog::VerificationCache cache;
};

TEST_F(ModelFiles, DigestIsLowerCaseHexOfTheWholeContents) {
  EXPECT_EQ(*Catalog::sha256Hex(writeFile(path("empty"), {})), emptySha256);
  EXPECT_EQ(*Catalog::sha256Hex(writeFile(path("abc"), "abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

  // Several chunks and a partial last one: every byte counts, in order.
  QByteArray large(3 * 1024 * 1024 + 17, '\0');
  // The values repeat every 251 bytes, a prime, so they do not line up with chunks whose size is a
  // power of two. A chunk that is skipped, repeated or swapped then changes the digest.
  for (qsizetype i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131) % 251);
  EXPECT_EQ(*Catalog::sha256Hex(writeFile(path("large"), large)), independentSha256(large));
}

TEST_F(ModelFiles, DigestRefusesWhatIsNotARegularFileWithoutBlocking) {
  // Opening a FIFO for reading normally waits until a writer appears, and none ever does here. A
  // hash that opened it in the ordinary way would hang the test instead of failing it.
  const QString fifo = path("fifo");
  ASSERT_TRUE(testing::SpecialFiles::makeFifo(fifo));
  auto fromFifo = Catalog::sha256Hex(fifo);
  ASSERT_FALSE(fromFifo);
  EXPECT_TRUE(fromFifo.error().message.contains("not a regular file"));

  // This device can be read without end, so it has to be refused by its kind before any loop that
  // reads to the end of the file.
  EXPECT_FALSE(Catalog::sha256Hex("/dev/zero"));
  EXPECT_FALSE(Catalog::sha256Hex(dir.path()));
  auto missing = Catalog::sha256Hex(path("missing"));
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().message.contains("No such file or directory"));
}

TEST_F(ModelFiles, VerifyChecksKindThenSizeThenDigest) {
  const QByteArray contents("a small stand-in for a model file");
  const QString file = writeFile(path("model.bin"), contents);
  const VerifiedModel good = modelFor("model.bin", contents);

  // verdict is the expected answer and reads says whether the file may be opened to get it. The
  // second is what shows the order of the checks, since a mismatch found early must cost no read.
  struct Case {
    const char* name;
    VerifiedModel model;
    bool verdict;
    bool reads;
  };
  VerifiedModel shorter = good;
  // The contents are 33 bytes long, so this entry expects 34 and the next one 32. Both are settled
  // by the size alone.
  shorter.fileSizeBytes += 1;  // the file is one byte shorter than the entry expects
  VerifiedModel longer = good;
  longer.fileSizeBytes -= 1;
  VerifiedModel upperCase = good;
  upperCase.sha256 = good.sha256.toUpper();
  VerifiedModel otherDigest = good;
  // The size is right and the digest well formed, so only hashing can reveal the mismatch. It is
  // the one refusal in the table that has to open the file.
  otherDigest.sha256 = independentSha256("something else");
  VerifiedModel unpinned = good;
  unpinned.sha256 = notYetPinned;
  const Case cases[] = {
      {"matching", good, true, true},
      {"one byte short", shorter, false, false},
      {"one byte long", longer, false, false},
      {"upper-case digest", upperCase, false, false},  // no published digest has that form
      {"other digest", otherDigest, false, true},
      {"not yet pinned", unpinned, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case so that an open seen in one case is not counted in the next.
    ReadWatch watch(file);
    auto verdict = Catalog::verify(file, c.model);
    // The outer result says whether the check could be carried out and the inner bool is its
    // answer. A mismatch is a successful check that answers false.
    ASSERT_TRUE(verdict);
    EXPECT_EQ(*verdict, c.verdict);
    EXPECT_EQ(watch.sawOpen(), c.reads);
  }

  // A size of zero is a real expectation and not a sign that the size is unknown: an empty file
  // passes when its entry describes one.
  VerifiedModel emptyModel = modelFor("empty", {});
  EXPECT_EQ(emptyModel.sha256, emptySha256);
  EXPECT_TRUE(*Catalog::verify(writeFile(path("empty"), {}), emptyModel));
}

TEST_F(ModelFiles, VerifyRefusesAFolderAndReportsAMissingFile) {
  const QString folder = path("model.bin");
  ASSERT_TRUE(QDir().mkpath(folder));
  VerifiedModel model = modelFor("model.bin", "x");
  // The entry takes the folder's own reported size, so the size comparison cannot be what refuses
  // it. Only the test for a regular file is left to do so.
  model.fileSizeBytes = QFileInfo(folder).size();
  auto verdict = Catalog::verify(folder, model);
  ASSERT_TRUE(verdict);
  EXPECT_FALSE(*verdict);

  // A missing file is an error while a folder is a plain false, so callers can tell "not
  // installed" from "installed but wrong". The cached variant reports the error too.
  auto missing = Catalog::verify(path("missing.bin"), model);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().message.contains("No such file or directory"));
  EXPECT_FALSE(Catalog::verifyForListing(path("missing.bin"), model, cache));
}

using FileTime = std::filesystem::file_time_type;

std::filesystem::path nativePath(const QString& file) { return QFile::encodeName(file).toStdString(); }

// Nanosecond stamps: a touch by one nanosecond must be told apart.
void setModificationTime(const QString& file, FileTime when) {
  // The overload with an error code reports failure without throwing. A failing ASSERT leaves only
  // this helper, so the calling test would carry on.
  std::error_code error;
  std::filesystem::last_write_time(nativePath(file), when, error);
  ASSERT_FALSE(error) << error.message();
}

// Uses EXPECT because ASSERT can only appear in functions returning void.
FileTime modificationTime(const QString& file) {
  std::error_code error;
  const FileTime stamp = std::filesystem::last_write_time(nativePath(file), error);
  EXPECT_FALSE(error) << error.message();
  return stamp;
}

TEST_F(ModelFiles, ListingRemembersVerdictsUntilTheFileChanges) {
  const QByteArray right("the published model file.");
  const QByteArray wrong("a corrupted model file!!!");
  // Both texts are 25 bytes, so the size check passes either way and the digest alone decides.
  // With different lengths nothing would be hashed and the cache would not be put to the test.
  ASSERT_EQ(right.size(), wrong.size());
  const QString file = writeFile(path("listing.bin"), wrong);
  const VerifiedModel model = modelFor("listing.bin", right, "listing-model");

  ReadWatch watch(file);
  EXPECT_FALSE(*Catalog::verifyForListing(file, model, cache));
  EXPECT_TRUE(watch.sawOpen());

  // Same inode, same size, same modification time: the stored verdict answers and nothing is read,
  // even though the contents now match.
  const FileTime stamp = modificationTime(file);
  writeFile(file, right);
  setModificationTime(file, stamp);
  // sawOpen() reports opens since it was last asked. Rewriting the file opened it, so the result
  // is thrown away here to keep that from being taken for a read by the check.
  watch.sawOpen();
  EXPECT_FALSE(*Catalog::verifyForListing(file, model, cache));
  // The same file reached through a "/./" path must hit the same stored verdict, so the cache
  // cannot depend on how the path is spelled.
  EXPECT_FALSE(*Catalog::verifyForListing(path(".") + "/listing.bin", model, cache));
  EXPECT_FALSE(watch.sawOpen());
  // The uncached check is not fooled, nor is a cache that another owner keeps.
  EXPECT_TRUE(*Catalog::verify(file, model));
  Catalog::VerificationCache elsewhere;
  EXPECT_TRUE(*Catalog::verifyForListing(file, model, elsewhere));

  // A touch by one nanosecond is a new identity: hashed again, now true, and remembered.
  const FileTime touched = stamp + std::chrono::nanoseconds(1);
  setModificationTime(file, touched);
  watch.sawOpen();
  EXPECT_TRUE(*Catalog::verifyForListing(file, model, cache));
  EXPECT_TRUE(watch.sawOpen());
  EXPECT_TRUE(*Catalog::verifyForListing(file, model, cache));
  EXPECT_FALSE(watch.sawOpen());

  // The same file checked against another entry is hashed once for that entry.
  VerifiedModel other = model;
  // Size and digest stay the same and only the id changes, yet the file is read again. The entry's
  // id is thus part of what a verdict is stored under.
  other.id = "other-model";
  EXPECT_TRUE(*Catalog::verifyForListing(file, other, cache));
  EXPECT_TRUE(watch.sawOpen());
}

TEST_F(ModelFiles, ListingHashesAReplacedFileAgain) {
  const QByteArray right("the published model file.");
  const QByteArray wrong("a corrupted model file!!!");
  const QString file = writeFile(path("replace.bin"), wrong);
  const VerifiedModel model = modelFor("replace.bin", right, "replace-model");
  EXPECT_FALSE(*Catalog::verifyForListing(file, model, cache));

  // A finished download lands by rename: another inode, even with the old modification time.
  const FileTime stamp = modificationTime(file);
  // Written beside the target because a rename works only within one file system. It gets the old
  // file's stamp, and its 25 bytes match the old size, so a cache comparing only size and time
  // would repeat the stored false.
  const QString download = writeFile(path("replace.bin.part"), right);
  setModificationTime(download, stamp);
  std::error_code renamed;
  std::filesystem::rename(nativePath(download), nativePath(file), renamed);
  ASSERT_FALSE(renamed) << renamed.message();
  EXPECT_TRUE(*Catalog::verifyForListing(file, model, cache));
}

TEST_F(ModelFiles, ListingDoesNotRememberCheapRefusals) {
  const QByteArray right("the published model file.");
  // Seven bytes against the 25 expected, so the size refuses the file before any hashing. Once the
  // full contents are written, the next listing must accept it.
  const QString file = writeFile(path("grow.bin"), "partial");
  const VerifiedModel model = modelFor("grow.bin", right, "grow-model");
  EXPECT_FALSE(*Catalog::verifyForListing(file, model, cache));
  writeFile(file, right);
  EXPECT_TRUE(*Catalog::verifyForListing(file, model, cache));
}

TEST(ModelsDirectory, LiesBesideTheSupportRootAndFollowsTheIdentity) {
  QTemporaryDir dir;
  const QString support = dir.filePath("home/.local/share");
  FakeFileLocations locations(support);

  auto production = Catalog::modelsDirectory(locations);
  ASSERT_TRUE(production);
  EXPECT_EQ(*production, support + "/Pellumar/Models");
  // Leaving the policy out means production, while a QA identity gets its own folder with the
  // identifier in its name. Test builds therefore do not share models with the production app.
  EXPECT_EQ(*Catalog::modelsDirectory(locations, BundleIdentifierPolicy::production()), *production);
  EXPECT_EQ(*Catalog::modelsDirectory(locations, BundleIdentifierPolicy::qa("com.pellumar.app.qa.x")),
            support + "/Pellumar.QA.com.pellumar.app.qa.x/Models");

  // Application Support is made when missing (owner-only); the models folders are left to writers.
  EXPECT_TRUE(QFileInfo(support).isDir());
  EXPECT_EQ(QFileInfo(support).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
  // Asking for the path must not create the app's folder, so a mere lookup leaves no trace beyond
  // the support root.
  EXPECT_FALSE(QFileInfo::exists(support + "/Pellumar"));

  const auto turbo = *Catalog::model("whisper-large-v3-turbo");
  EXPECT_EQ(*Catalog::installedURL(turbo, locations), support + "/Pellumar/Models/ggml-large-v3-turbo-q5_0.bin");

  // An error from the locations object is passed on with its message unchanged, by modelsDirectory
  // and by installedURL, which builds on it.
  FakeFileLocations broken(unexpected(FileSystemError{FileSystemError::Kind::notFound, "no support folder"}));
  EXPECT_EQ(Catalog::modelsDirectory(broken).error().message, "no support folder");
  EXPECT_EQ(Catalog::installedURL(turbo, broken).error().message, "no support folder");
}

TEST(ModelSelectionPreferences, StoresTheIdentifierAndNeverRewritesIt) {
  InMemorySettingsStore defaults;
  EXPECT_FALSE(ModelSelectionPreferences::load(defaults));

  // A retired model stays a valid selection, because loading searches both lists.
  defaults.setString(ModelSelectionPreferences::preferenceKey, "hindi2hinglish-apex");
  EXPECT_EQ(ModelSelectionPreferences::load(defaults)->id, "hindi2hinglish-apex");

  defaults.setString(ModelSelectionPreferences::preferenceKey, "whisper-gone");
  EXPECT_FALSE(ModelSelectionPreferences::load(defaults));
  // The unknown id is still there after loading, so it takes effect again if the catalog ever
  // knows it. Reading it by the literal key also pins the value of preferenceKey, whose change
  // would lose users' stored choices.
  EXPECT_EQ(defaults.stringValue("Pellumar.selectedModelID"), "whisper-gone");

  ModelSelectionPreferences::save(*Catalog::model("whisper-small-q8"), defaults);
  EXPECT_EQ(defaults.stringValue("Pellumar.selectedModelID"), "whisper-small-q8");
  ModelSelectionPreferences::clear(defaults);
  EXPECT_FALSE(defaults.contains("Pellumar.selectedModelID"));
}

}  // namespace
}  // namespace pellumar
