/*
 * Checks which font file is chosen from an ordered list of data folders and what is then done with
 * it. A test builds folders under a temporary root, places font files in some of them, and passes
 * the candidate paths to registerFirstExisting with a callback. The callback records each path it
 * is given and returns a fixed result, so no real font is registered. The order of tried_
 * therefore shows exactly which files were attempted.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "pellumar/core/design/DisplayFontSearch.h"

namespace pellumar {
namespace {

class DisplayFontSearchTest : public testing::Test {
 protected:
  // Creates the data folder with its Fonts subfolder but no font, so a test that skips putFont has
  // the folder present and the file missing.
  QString folder(const QString& name) {
    const QString path = root_.filePath(name);
    QDir().mkpath(path + QStringLiteral("/Fonts"));
    return path;
  }
  // The folder must come from folder() first, as opening a file for writing does not create
  // missing directories. The file is closed when the QFile goes out of scope, before the search
  // looks for it.
  static void putFont(const QString& dataFolder, const QByteArray& bytes) {
    QFile file(dataFolder + QStringLiteral("/Fonts/Urbanist.ttf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir root_;
  QStringList tried_;
};

TEST_F(DisplayFontSearchTest, LooksInTheInstalledFolderThenTheBuildTreeOnly) {
  EXPECT_EQ(DisplayFontSearch::candidates("/usr/share/pellumar", "/build/data"),
            (QStringList{"/usr/share/pellumar/Fonts/Urbanist.ttf", "/build/data/Fonts/Urbanist.ttf"}));
  EXPECT_EQ(DisplayFontSearch::candidates("/usr/share/pellumar", ""), QStringList{"/usr/share/pellumar/Fonts/Urbanist.ttf"});
}

TEST_F(DisplayFontSearchTest, TheInstalledFileWins) {
  const QString installed = folder("installed");
  const QString build = folder("build");
  putFont(installed, "font");
  putFont(build, "font");
  const bool registered = DisplayFontSearch::registerFirstExisting(
      DisplayFontSearch::candidates(installed, build), [&](const QString& path) {
        tried_.append(path);
        return true;
      });
  EXPECT_TRUE(registered);
  EXPECT_EQ(tried_, QStringList{installed + "/Fonts/Urbanist.ttf"});
}

TEST_F(DisplayFontSearchTest, ADamagedInstalledFileGivesFalseAndTriesNothingElse) {
  const QString installed = folder("installed");
  const QString build = folder("build");
  putFont(installed, "not a font");
  putFont(build, "font");
  const bool registered = DisplayFontSearch::registerFirstExisting(
      DisplayFontSearch::candidates(installed, build), [&](const QString& path) {
        tried_.append(path);
        // The result of false is what stands for a damaged font; the bytes written above are not
        // read here. The search stops at the first file that exists, not the first that registers,
        // so the good build copy stays untried.
        return false;
      });
  EXPECT_FALSE(registered);
  EXPECT_EQ(tried_, QStringList{installed + "/Fonts/Urbanist.ttf"});
}

TEST_F(DisplayFontSearchTest, WithoutTheInstalledFileTheBuildTreeCopyIsRegistered) {
  const QString installed = folder("installed");
  const QString build = folder("build");
  putFont(build, "font");
  const bool registered = DisplayFontSearch::registerFirstExisting(
      DisplayFontSearch::candidates(installed, build), [&](const QString& path) {
        tried_.append(path);
        return true;
      });
  EXPECT_TRUE(registered);
  EXPECT_EQ(tried_, QStringList{build + "/Fonts/Urbanist.ttf"});
}

TEST_F(DisplayFontSearchTest, NoFileAnywhereGivesFalseWithoutARegistration) {
  const bool registered = DisplayFontSearch::registerFirstExisting(
      DisplayFontSearch::candidates(folder("installed"), folder("build")), [&](const QString& path) {
        tried_.append(path);
        // Returns true so that an unexpected call would show up both in the result and in tried_.
        return true;
      });
  EXPECT_FALSE(registered);
  EXPECT_TRUE(tried_.isEmpty());
}

}  // namespace
}  // namespace pellumar
