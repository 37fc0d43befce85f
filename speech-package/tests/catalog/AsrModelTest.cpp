/*
 * Pins the contents of the model catalogue: ids, capabilities, order, the one published entry with
 * its file, and the lookup by name. The tests read the catalogue's static entries and touch
 * neither disk nor network, so a deliberate catalogue change has to be repeated in the values
 * here.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "pellumar/tidewright/catalog/AsrModel.h"

namespace pellumar::TidewrightAudio {
namespace {

TEST(AsrModelTest, TheCatalogueListsItsEntriesWithTheirCapabilities) {
  struct Row {
    // A reference, so the row looks at the catalogue's own entry and not at a copy.
    const AsrModel& entry;
    const char* id;
    int capabilities;
    bool hasCtc;
  };
  const Row rows[] = {
      {AsrModel::parakeetTdtCtc110M(), "parakeet-tdt-ctc-110m", 39, true},
      {AsrModel::parakeetCtc110M(), "parakeet-ctc-110m", 34, true},
      {AsrModel::parakeetTdtV3(), "parakeet-tdt-0.6b-v3", 77, false},
      {AsrModel::tavrinoQuenbyEn(), "tavrino-quenby-en", 77, false},
      {AsrModel::parakeetUnifiedEn(), "parakeet-unified-en-0.6b", 140, false},
      {AsrModel::parakeetUnifiedEnInt8(), "parakeet-unified-en-0.6b-int8", 140, false},
      {AsrModel::experimentalParakeetV3(), "parakeet-tdt-0.6b-v3-local", 77, false},
      {AsrModel::experimentalParakeetUnifiedEn(), "parakeet-unified-en-0.6b-local", 140, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.entry.id, QString::fromLatin1(row.id));
    // The whole raw value is compared, so gaining a capability fails the test just as losing one
    // does.
    EXPECT_EQ(row.entry.capabilities.rawValue(), row.capabilities) << row.id;
    EXPECT_EQ(row.entry.ctcConfiguration.has_value(), row.hasCtc) << row.id;
    // Dereferencing the configuration is meaningful only for rows that expect one.
    if (row.hasCtc) {
      EXPECT_EQ(*row.entry.ctcConfiguration, CtcConfiguration::parakeet110M());
    }
  }
  QStringList all;
  for (const AsrModel& entry : AsrModel::all()) all << entry.id;
  // Compares order as well as membership. The two entries whose ids end in -local appear in the
  // rows above but must stay out of all().
  EXPECT_EQ(all, (QStringList{QStringLiteral("parakeet-tdt-ctc-110m"), QStringLiteral("parakeet-ctc-110m"),
                              QStringLiteral("parakeet-tdt-0.6b-v3"), QStringLiteral("tavrino-quenby-en"),
                              QStringLiteral("parakeet-unified-en-0.6b"), QStringLiteral("parakeet-unified-en-0.6b-int8")}));
  EXPECT_EQ(AsrModel::local().size(), 2u);
  EXPECT_EQ(AsrModel::parakeetTdtV3().supportedLanguages.size(), 25);
  EXPECT_FALSE(AsrModel::parakeetCtc110M().decodesTdt());
  EXPECT_TRUE(AsrModel::parakeetTdtV3().decodesTdt());
}

TEST(AsrModelTest, OnlyTheV3EntryIsPinnedAndItIsTheEnginesFile) {
  const AsrModel& v3 = AsrModel::parakeetTdtV3();
  EXPECT_FALSE(v3.unpublishedReason);
  EXPECT_EQ(v3.repository, QStringLiteral("ggml-org/parakeet-GGUF"));
  EXPECT_EQ(v3.revision, QStringLiteral("35156454d1a39de06863303dd209fd2bed6ee079"));
  // ASSERT stops the test here if the count is wrong, before files[0] is read from what could be
  // an empty list.
  ASSERT_EQ(v3.files.size(), 1u);
  EXPECT_EQ(v3.files[0].path, QStringLiteral("ggml-parakeet-tdt-0.6b-v3-q8_0.bin"));
  EXPECT_EQ(v3.files[0].sha256, QStringLiteral("4d64e9e96c2792186d072fde0034df0ad670cf680a2f53069052ead827fd600e"));
  EXPECT_EQ(v3.totalBytes(), 668'757'119);
  // The description shows a readable version, not the revision hash checked above.
  EXPECT_EQ(v3.description(), QStringLiteral("ggml-org/parakeet-GGUF 1.0.1"));

  // Every other listed entry must carry a reason for being unpublished and have neither files nor
  // a revision. That reason is what makes the store refuse to download it.
  for (const AsrModel& entry : AsrModel::all()) {
    if (entry.id == v3.id) continue;
    EXPECT_TRUE(entry.unpublishedReason) << entry.id.toStdString();
    EXPECT_TRUE(entry.files.empty());
    EXPECT_TRUE(entry.revision.isEmpty());
  }
  EXPECT_EQ(AsrModel::parakeetUnifiedEnInt8().variant, QStringLiteral("int8"));
  EXPECT_EQ(AsrModel::tavrinoQuenbyEn().variant, QStringLiteral("6bit"));
}

TEST(AsrModelTest, NamedFindsDownloadableEntriesByTheirExactId) {
  EXPECT_EQ(AsrModel::named(QStringLiteral("parakeet-tdt-0.6b-v3")), AsrModel::parakeetTdtV3());
  // Lookup covers neither local-only entries nor near matches: different case or a leading space
  // finds nothing.
  EXPECT_FALSE(AsrModel::named(QStringLiteral("parakeet-tdt-0.6b-v3-local")));
  EXPECT_FALSE(AsrModel::named(QStringLiteral("Parakeet-TDT-0.6B-V3")));
  EXPECT_FALSE(AsrModel::named(QStringLiteral(" parakeet-tdt-0.6b-v3")));
}

TEST(AsrModelTest, LocalOnlyEntriesHaveNoFilesAndPrintAsTheirId) {
  for (const AsrModel& entry : AsrModel::local()) {
    EXPECT_TRUE(entry.isLocalOnly());
    // There are no files to add up, so the total is zero.
    EXPECT_EQ(entry.totalBytes(), 0);
    EXPECT_FALSE(entry.maxRequestDuration());
  }
  EXPECT_EQ(AsrModel::experimentalParakeetUnifiedEn().description(),
            QStringLiteral("parakeet-unified-en-0.6b-local experimental"));
}

}  // namespace
}  // namespace pellumar::TidewrightAudio
