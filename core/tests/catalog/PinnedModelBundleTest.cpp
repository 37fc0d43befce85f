/*
 * Runs a pinned bundle through its size sum, adapter detection, installed check, integrity check
 * and conversion to a download set. BundleFolder writes real files whose sizes and digests match
 * the pins it declares. A test then overwrites one file through the same write helper and compares
 * what isInstalled, which goes by sizes, and verify, which goes by content, say about it.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <variant>

#include "pellumar/core/catalog/PinnedModelBundle.h"

namespace pellumar {
namespace {

QString digestOf(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A bundle of two small files written into a models folder, so the tests can damage one.
struct BundleFolder {
  // Declared before the bundle and alive as long as the fixture; its destructor removes the
  // written files.
  QTemporaryDir models;
  // The sizes 2 and 10 are the byte lengths of "{}" and "0123456789". The constructor must write
  // these same bytes, or the intact bundle fails its own checks.
  PinnedModelBundle bundle{QStringLiteral("tiny-1.0"),
                           QStringLiteral("tiny-1.0"),
                           QStringLiteral("Owner/Tiny"),
                           QString(40, u'a'),
                           {{QStringLiteral("config.json"), digestOf("{}"), 2},
                            {QStringLiteral("adapters/weights.bin"), digestOf("0123456789"), 10}}};

  BundleFolder() {
    write(QStringLiteral("config.json"), "{}");
    write(QStringLiteral("adapters/weights.bin"), "0123456789");
  }
  void write(const QString& name, const QByteArray& bytes) const {
    const QString path = QDir(bundle.folder(models.path())).filePath(name);
    // Opening a file for writing does not create its parent, so adapters/ has to exist first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT_TRUE leaves only this helper, which must therefore return void; the calling test
    // carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
};

TEST(PinnedModelBundle, SizeIsTheSumAndAdaptersCountOnlyInTheirFolder) {
  struct Case {
    std::vector<QString> names;
    bool appliesAdapter;
  };
  // The path must begin with adapters/: the bare file name and notadapters/ would both slip past a
  // looser text search.
  const Case cases[] = {
      {{QStringLiteral("model.gguf"), QStringLiteral("adapters/adapters.safetensors")}, true},
      {{QStringLiteral("model.gguf"), QStringLiteral("adapters.safetensors")}, false},
      {{QStringLiteral("notadapters/x.bin")}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    PinnedModelBundle bundle;
    qint64 expected = 0;
    for (qsizetype i = 0; i < static_cast<qsizetype>(c.names.size()); ++i) {
      // Sizes differ per file, so two files must give 100 + 101 = 201, and no files give 0.
      bundle.files.push_back({c.names[static_cast<std::size_t>(i)], QString(), 100 + i});
      expected += 100 + i;
    }
    EXPECT_EQ(bundle.appliesAdapter(), c.appliesAdapter) << c.names.size();
    EXPECT_EQ(bundle.bundleSizeBytes(), expected);
  }
}

TEST(PinnedModelBundle, InstalledMeansEveryFileAtItsSizeWithoutHashing) {
  BundleFolder intact;
  EXPECT_TRUE(intact.bundle.isInstalled(intact.models.path()));
  EXPECT_FALSE(intact.bundle.isInstalled(std::nullopt));
  QTemporaryDir empty;
  EXPECT_FALSE(intact.bundle.isInstalled(empty.path()));

  BundleFolder short_;
  short_.write(QStringLiteral("adapters/weights.bin"), "012345678");
  EXPECT_FALSE(short_.bundle.isInstalled(short_.models.path())) << "one byte short";

  // Same size, other content: the installed test does not notice, the integrity check does.
  BundleFolder changed;
  changed.write(QStringLiteral("adapters/weights.bin"), "0123456780");
  EXPECT_TRUE(changed.bundle.isInstalled(changed.models.path()));
  const auto verdict = changed.bundle.verify(changed.models.path());
  // Stops here if verification succeeded, since error() may only be read from a failed result.
  ASSERT_FALSE(verdict);
  EXPECT_EQ(ModelArtifactVerifier::description(verdict.error()),
            QStringLiteral("The installed model failed integrity verification. Download it again in Models."));
  EXPECT_TRUE(intact.bundle.verify(intact.models.path()));
}

TEST(PinnedModelBundle, DownloadsAsTheSameFilesFromTheSameRevision) {
  const BundleFolder folder;
  const auto set = folder.bundle.downloadSet();
  EXPECT_EQ(set.id, folder.bundle.modelID);
  EXPECT_EQ(set.repository, folder.bundle.repo);
  EXPECT_EQ(set.revision, folder.bundle.revision);
  EXPECT_EQ(set.folder(folder.models.path()), folder.bundle.folder(folder.models.path()));
  // Guards the indexing of files[1] below.
  ASSERT_EQ(set.files.size(), 2u);
  EXPECT_EQ(set.files[1].name, QStringLiteral("adapters/weights.bin"));
  EXPECT_EQ(set.files[1].sizeBytes, 10);
  EXPECT_EQ(set.files[1].sha256, folder.bundle.files[1].sha256);
  EXPECT_EQ(set.bundleSizeBytes(), folder.bundle.bundleSizeBytes());
}

}  // namespace
}  // namespace pellumar
