/*
 * Exercises the file system side of project names: which places may not be looked into, where a
 * project's root lies above a document, and which file names are listed below it. Each test builds
 * the tree it needs under a temporary home folder and hands that home to the call, so the results
 * don't depend on the real one. The root search has to respect the protected places too, which is
 * why markers are also planted inside them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "pellumar/core/insertion/ProjectIndex.h"

namespace pellumar {
namespace {

// A home folder in a temporary place, with files made by relative path.
class ProjectTree : public ::testing::Test {
 protected:
  // One level below the temporary folder and not created here; it comes into being with the first
  // touch or makeFolder.
  QString home() const { return dir_.path() + QStringLiteral("/home"); }
  QString path(const QString& relative) const { return home() + QLatin1Char('/') + relative; }
  // Makes the parent folders first, because opening a file for writing does not create them. The
  // function returns void because ASSERT_TRUE needs that, and a failure there leaves only this
  // helper, not the test that called it.
  void touch(const QString& relative) const {
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  void makeFolder(const QString& relative) const { QDir().mkpath(path(relative)); }

 private:
  // Deletes the tree when the fixture is destroyed. Each test gets its own fixture and so starts
  // with an empty folder.
  QTemporaryDir dir_;
};

// Nothing is created on disk here, so the answer has to come from the path itself. That includes
// code/../Documents, which must be resolved before it is compared, and Documentsold, which only
// shares the first letters.
TEST_F(ProjectTree, PrivacyProtectedPlacesAreRefusedWhateverTheirCase) {
  const struct {
    QString path;
    bool isProtected;
  } cases[] = {
      {QStringLiteral("Documents"), true},
      {QStringLiteral("Documents/app/x.ts"), true},
      {QStringLiteral("documents/app/x.ts"), true},
      {QStringLiteral("DOWNLOADS/x.ts"), true},
      {QStringLiteral("Desktop/x.ts"), true},
      {QStringLiteral("library/mobile documents/x.ts"), true},
      {QStringLiteral("Documentsold/x.ts"), false},
      {QStringLiteral("src/Documents/x.ts"), false},
      {QStringLiteral("code/app/x.ts"), false},
      {QStringLiteral("code/../Documents/x.ts"), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProjectIndex::isPrivacyProtected(path(c.path), home()), c.isProtected) << c.path.toStdString();
  }
  // Mounted volumes are protected although they lie outside the home folder, whereas another path
  // outside it, such as /srv, is not.
  EXPECT_TRUE(ProjectIndex::isPrivacyProtected(QStringLiteral("/Volumes/Stick/app/x.ts"), home()));
  EXPECT_TRUE(ProjectIndex::isPrivacyProtected(QStringLiteral("/media/user/Stick/app/x.ts"), home()));
  EXPECT_FALSE(ProjectIndex::isPrivacyProtected(QStringLiteral("/srv/app/x.ts"), home()));
}

// The document's own folder counts as the first of the eight. For g/x.ts the folders g, f, e, d,
// c, b, a and deep make exactly eight; one more level, h, puts deep out of reach.
TEST_F(ProjectTree, TheRootIsFoundWithinEightFoldersAndNeverInAProtectedPlace) {
  touch(QStringLiteral("deep/.git/HEAD"));
  touch(QStringLiteral("deep/a/b/c/d/e/f/g/x.ts"));      // 7 levels below the root
  touch(QStringLiteral("deep/a/b/c/d/e/f/g/h/x.ts"));    // 8 levels below
  touch(QStringLiteral("gomod/go.mod"));
  touch(QStringLiteral("gomod/cmd/main.go"));
  // Without these markers the protected rows would give no root for the wrong reason, namely that
  // there was nothing to find.
  touch(QStringLiteral("Documents/app/package.json"));
  touch(QStringLiteral("documents/app/package.json"));
  touch(QStringLiteral("loose/notes.txt"));
  touch(QStringLiteral("package.json"));  // in the home folder itself: never a root
  const struct {
    QString document;
    std::optional<QString> root;
  } cases[] = {
      {QStringLiteral("deep/a/b/c/d/e/f/g/x.ts"), path(QStringLiteral("deep"))},
      {QStringLiteral("deep/a/b/c/d/e/f/g/h/x.ts"), std::nullopt},
      {QStringLiteral("gomod/cmd/main.go"), path(QStringLiteral("gomod"))},
      {QStringLiteral("gomod/"), path(QStringLiteral("gomod"))},
      {QStringLiteral("Documents/app/index.ts"), std::nullopt},
      {QStringLiteral("documents/app/index.ts"), std::nullopt},
      {QStringLiteral("loose/notes.txt"), std::nullopt},
  };
  // The index.ts documents do not exist, so the search must work from the path alone. A path that
  // is itself a folder, gomod/, is searched from that folder.
  for (const auto& c : cases) {
    EXPECT_EQ(ProjectIndex::projectRoot(path(c.document), home()), c.root) << c.document.toStdString();
  }
}

// The two index.ts files give one entry, since the list holds names and not paths.
TEST_F(ProjectTree, FileNamesLeaveOutFoldersHiddenFilesAndSkippedFolders) {
  touch(QStringLiteral("p/src/index.ts"));
  touch(QStringLiteral("p/lib/index.ts"));
  touch(QStringLiteral("p/src/ReportView.tsx"));
  touch(QStringLiteral("p/out"));
  touch(QStringLiteral("p/.gitignore"));
  touch(QStringLiteral("p/.hidden/secret.ts"));
  touch(QStringLiteral("p/node_modules/dep/index.js"));
  touch(QStringLiteral("p/src/DerivedData/cache.bin"));
  touch(QStringLiteral("p/build"));
  makeFolder(QStringLiteral("p/empty"));
  const QStringList names = ProjectIndex::fileNames(path(QStringLiteral("p")), 3000);
  EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()),
            (QSet<QString>{QStringLiteral("index.ts"), QStringLiteral("ReportView.tsx")}));
  // The set above hides duplicates, so the size of the list is checked as well.
  EXPECT_EQ(names.size(), 2);
}

TEST_F(ProjectTree, TheListStopsAtTheLimit) {
  // Spreads the files over ten folders of 500, so the limit of 3000 is reached only after several
  // folders. The running number keeps the names distinct, which means that dropping duplicates
  // cannot shorten the list.
  for (int i = 0; i < 5000; ++i) touch(QStringLiteral("big/d%1/f%2.ts").arg(i / 500).arg(i));
  const QStringList names = ProjectIndex::fileNames(path(QStringLiteral("big")), 3000);
  EXPECT_EQ(names.size(), 3000);
  EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), 3000);
  EXPECT_TRUE(ProjectIndex::fileNames(path(QStringLiteral("missing")), 3000).isEmpty());
}

}  // namespace
}  // namespace pellumar
