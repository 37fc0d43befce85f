// What a snippet import refuses before it changes anything: a file that is not a regular file or is
// too large for the settings store, and a file that would take the library past its limit.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "pellumar/core/text/snippets/VoiceSnippetJson.h"
#include "pellumar/testing/QtPrinters.h"
#include "screens/snippets/SnippetsViewModel.h"
#include "snippets/SnippetFixtures.h"

namespace pellumar::app {
namespace {

using testing::snippet;

// `count` snippets whose triggers share no word run, named from `first` on.
QList<VoiceSnippet> numberedSnippets(int first, int count) {
  QList<VoiceSnippet> made;
  for (int i = first; i < first + count; ++i) {
    made.append(snippet(QStringLiteral("Snippet %1").arg(i), QStringLiteral("insert note number%1").arg(i),
                        QStringLiteral("text %1").arg(i)));
  }
  return made;
}

QByteArray fileOf(const QList<VoiceSnippet>& snippets) {
  QJsonArray array;
  for (const VoiceSnippet& s : snippets) array.append(VoiceSnippetJson::toJson(s));
  return QJsonDocument(array).toJson();
}

struct ImportFileCase {
  const char* name;
  std::function<QString(const QDir&)> make;
  QString message;
};

class SnippetImportFile : public ::testing::TestWithParam<ImportFileCase> {};

// A FIFO would keep the import waiting for a writer and the zero device would fill the memory:
// each is refused at once, with nothing read and nothing changed; so is a file that is cut short
// or is not UTF-8, with the reason.
TEST_P(SnippetImportFile, IsRefusedBeforeItIsReadAndNothingChanges) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  InMemorySettingsStore defaults;
  const QList<VoiceSnippet> kept{snippet("Kept", "insert kept text", "kept")};
  ASSERT_TRUE(SnippetPreferences::save(kept, defaults));
  SnippetsViewModel model(defaults);
  EXPECT_EQ(testing::importAndWait(model, GetParam().make(QDir(folder.path()))), false);
  EXPECT_EQ(model.message().value_or(QStringLiteral("(none)")), GetParam().message);
  EXPECT_EQ(model.snippets(), kept);
  EXPECT_EQ(SnippetPreferences::load(defaults), kept);
}

QString sparseFileOf(const QDir& folder, qint64 size) {
  const QString path = folder.filePath(QStringLiteral("Pellumar Snippets.json"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.resize(size);
  return path;
}

QString writeIn(const QDir& folder, const QByteArray& bytes) {
  const QString path = folder.filePath(QStringLiteral("in.json"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnippetImportFile,
    ::testing::Values(
        ImportFileCase{"aFileOf20MB", [](const QDir& d) { return sparseFileOf(d, 20'000'000); },
                       "Could not import snippets: the file is larger than 12.6 MB, more than the snippet library can hold."},
        ImportFileCase{"aFileOneByteOverTheBound",
                       [](const QDir& d) { return sparseFileOf(d, SnippetsViewModel::largestImportBytes + 1); },
                       "Could not import snippets: the file is larger than 12.6 MB, more than the snippet library can hold."},
        ImportFileCase{"theZeroDevice", [](const QDir&) { return QStringLiteral("/dev/zero"); },
                       "Could not import snippets: the file is not a regular file. Choose a snippets file exported from "
                       "Pellumar."},
        ImportFileCase{"aFifoWithoutAWriter",
                       [](const QDir& d) {
                         const QString fifo = d.filePath(QStringLiteral("fifo.json"));
                         ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
                         return fifo;
                       },
                       "Could not import snippets: the file is not a regular file. Choose a snippets file exported from "
                       "Pellumar."},
        ImportFileCase{"aFolder", [](const QDir& d) { return d.path(); },
                       "Could not import snippets: the file is not a regular file. Choose a snippets file exported from "
                       "Pellumar."},
        // A link is judged by what it points at: one to a device is the device.
        ImportFileCase{"aLinkToTheZeroDevice",
                       [](const QDir& d) {
                         const QString link = d.filePath(QStringLiteral("zero.json"));
                         QFile::link(QStringLiteral("/dev/zero"), link);
                         return link;
                       },
                       "Could not import snippets: the file is not a regular file. Choose a snippets file exported from "
                       "Pellumar."},
        ImportFileCase{"aLinkToNothing",
                       [](const QDir& d) {
                         const QString link = d.filePath(QStringLiteral("gone.json"));
                         QFile::link(d.filePath(QStringLiteral("deleted.json")), link);
                         return link;
                       },
                       "Could not import snippets: No such file or directory"},
        ImportFileCase{"aFileCutShort",
                       [](const QDir& d) {
                         return writeIn(d, "[{\"id\":\"11111111-1111-1111-1111-111111111111\",\"name\":\"Cafe\","
                                           "\"trigger\":\"insert ca");
                       },
                       "Could not import snippets: the file ends in the middle of a snippet, so it was cut short. "
                       "Choose the whole file, or export the snippets again."},
        // Cut between two values, where the reader still waited for a name: cut short all the same.
        ImportFileCase{"aFileCutAfterAKey",
                       [](const QDir& d) { return writeIn(d, "[{\"id\": \n"); },
                       "Could not import snippets: the file ends in the middle of a snippet, so it was cut short. "
                       "Choose the whole file, or export the snippets again."},
        ImportFileCase{"anEmptyFile", [](const QDir& d) { return writeIn(d, " \n"); },
                       "Could not import snippets: the file is empty."},
        ImportFileCase{"aFileWithTextAfterTheSnippets", [](const QDir& d) { return writeIn(d, "[] and more"); },
                       "Could not import snippets: the file is not a snippets file (it stops reading as one at byte 4). "
                       "Choose a snippets file exported from Pellumar."},
        ImportFileCase{"aFileThatIsNotUtf8",
                       [](const QDir& d) {
                         return writeIn(d, QByteArray("[{\"id\":\"11111111-1111-1111-1111-111111111111\",\"name\":\"Caf\xe9\","
                                                      "\"trigger\":\"insert cafe\",\"content\":\"x\",\"enabled\":true}]"));
                       },
                       // The é in Latin-1, the 58th byte.
                       "Could not import snippets: the file is not UTF-8 text (byte 58 is not part of a character)."}),
    [](const ::testing::TestParamInfo<ImportFileCase>& info) { return std::string(info.param.name); });

// The bound leaves room for every file the store could hold: one of exactly its size is read.
TEST(SnippetImportFileBound, AFileOfExactlyTheBoundIsReadAndTheStoreCanHoldIt) {
  QTemporaryDir folder;
  QByteArray padded("[");
  padded.append(QByteArray(SnippetsViewModel::largestImportBytes - 2, ' '));
  padded.append(']');
  const QString path = testing::writeFile(folder, QStringLiteral("padded.json"), padded);
  InMemorySettingsStore defaults;
  SnippetsViewModel model(defaults);
  testing::importAndWait(model, path);
  EXPECT_EQ(model.message().value_or(QStringLiteral("(none)")), QStringLiteral("Imported 0 snippets."));
  // Stored as data, which the settings file writes in base64: four characters for three bytes.
  EXPECT_LE(SnippetsViewModel::largestImportBytes / 3 * 4, 16 * 1024 * 1024);
}

struct LimitCase {
  const char* name;
  int stored;
  int inFile;      // new snippets in the file
  int duplicates;  // entries of the file equal to stored snippets
  QString message;
  int after;
};

class SnippetImportLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SnippetImportLimit, TheLibraryNeverGrowsPastItsLimit) {
  const LimitCase& c = GetParam();
  ASSERT_EQ(SnippetPreferences::limit, 50);
  QTemporaryDir folder;
  InMemorySettingsStore defaults;
  const QList<VoiceSnippet> stored = numberedSnippets(0, c.stored);
  ASSERT_TRUE(SnippetPreferences::save(stored, defaults));
  SnippetsViewModel model(defaults);
  QList<VoiceSnippet> entries = stored.mid(0, c.duplicates);
  entries.append(numberedSnippets(1000, c.inFile));
  testing::importAndWait(model, testing::writeFile(folder, QStringLiteral("in.json"), fileOf(entries)));
  EXPECT_EQ(model.message().value_or(QStringLiteral("(none)")), c.message);
  EXPECT_EQ(model.snippets().size(), c.after);
  EXPECT_EQ(SnippetPreferences::load(defaults).size(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnippetImportLimit,
    ::testing::Values(
        LimitCase{"sixtyIntoAnEmptyLibrary", 0, 60, 0,
                  "Nothing imported. A library holds at most 50 snippets: this file would make 60. Delete snippets you "
                  "no longer use, or import fewer.",
                  0},
        LimitCase{"fiftyIntoAnEmptyLibrary", 0, 50, 0, "Imported 50 snippets.", 50},
        LimitCase{"oneMoreIntoAFullLibrary", 50, 1, 0,
                  "Nothing imported. A library holds at most 50 snippets: this file would make 51. Delete snippets you "
                  "no longer use, or import fewer.",
                  50},
        LimitCase{"tenIntoFortyFive", 45, 10, 0,
                  "Nothing imported. A library holds at most 50 snippets: this file would make 55. Delete snippets you "
                  "no longer use, or import fewer.",
                  45},
        // Entries the library already has add nothing, so they count for nothing.
        LimitCase{"theLibrarysOwnExportWhenFull", 50, 0, 50, "Imported 0 snippets.", 50},
        LimitCase{"fiveNewAmongKnownOnesIntoFortyFive", 45, 5, 45, "Imported 5 snippets.", 50}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The editor's save and the undo of a deletion keep to the same limit; a library stored with more
// (before the limit was kept) stays whole and its snippets can still be changed.
TEST(SnippetLibraryLimit, ANewSnippetOrARestoreIsRefusedAtTheLimitAndAnEditIsNot) {
  InMemorySettingsStore defaults;
  ASSERT_TRUE(SnippetPreferences::save(numberedSnippets(0, 50), defaults));
  SnippetsViewModel model(defaults);
  EXPECT_FALSE(model.save(snippet("New", "insert brand new text", "new")));
  EXPECT_EQ(model.message().value_or(QStringLiteral("(none)")),
            QStringLiteral("A library holds at most 50 snippets. Delete one you no longer use to add another."));
  EXPECT_EQ(SnippetPreferences::load(defaults).size(), 50);

  VoiceSnippet edited = model.snippets().front();
  edited.content = QStringLiteral("changed");
  EXPECT_TRUE(model.save(edited));
  EXPECT_EQ(SnippetPreferences::load(defaults).front().content, QStringLiteral("changed"));

  model.remove(model.snippets().back());
  EXPECT_TRUE(model.save(snippet("New", "insert brand new text", "new")));
  model.undoDelete();
  EXPECT_EQ(model.message().value_or(QStringLiteral("(none)")),
            QStringLiteral("Cannot restore: A library holds at most 50 snippets. Delete one you no longer use to add "
                           "another."));
  EXPECT_TRUE(model.deleted());
  EXPECT_EQ(SnippetPreferences::load(defaults).size(), 50);

  InMemorySettingsStore over;
  ASSERT_TRUE(SnippetPreferences::save(numberedSnippets(0, 60), over));
  SnippetsViewModel older(over);
  EXPECT_EQ(older.snippets().size(), 60);
  VoiceSnippet changed = older.snippets().back();
  changed.enabled = false;
  EXPECT_TRUE(older.save(changed));
  EXPECT_EQ(SnippetPreferences::load(over).size(), 60);
}

}  // namespace
}  // namespace pellumar::app
