// The brand artwork as the application reads it from its data folders: page icons at their
// scales, the logo and its interface rendition, the cached renditions and the model icons.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include "screens/brand/BrandAssets.h"
#include "screens/insightspage/InsightsShareRecords.h"
#include "screens/models/ModelBrand.h"
#include "screens/brand/ModelBrandMark.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

// Checks how BrandAssets finds, scales and keeps artwork, and that the shipped artwork comes from
// the application's data folders. The fixture points the static BrandAssets at two empty temporary
// folders; a case writes small pictures or unreadable files there and then asks for them. The side
// length in pixels tells which file an answer came from. The folder choice is shared by the whole
// program, so it is set before a case reads and put back afterwards. The two suites without the
// fixture choose the default folders themselves.
class BrandAssetsTest : public ::testing::Test {
 protected:
  // The order is the search order: a readable picture in `first` wins over one in `second`.
  void SetUp() override { BrandAssets::useFolders({first.path(), second.path()}); }
  // Runs before the two temporary folders are destroyed, so BrandAssets is not left pointing at
  // removed folders.
  void TearDown() override { BrandAssets::useDefaultFolders(); }

  static bool writeImage(const QString& file, int side) {
    // Neither QImage::save nor QFile::open creates missing parent folders, so both writers make
    // them first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return image.save(file, "PNG");
  }
  static bool writeText(const QString& file, const QByteArray& text) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    // A short write counts as a failure too, so a case cannot go on with half a file.
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
  }

  // GoogleTest builds a new fixture for each case, so both folders start empty and are deleted
  // with it.
  QTemporaryDir first;
  QTemporaryDir second;
};

TEST_F(BrandAssetsTest, APageIconHasTheScalesFoundInTheFirstFolderThatHasOneEachThirtyPoints) {
  // Only the double scale exists, and only in the second folder: 60 pixels at @2x make 30 points.
  ASSERT_TRUE(writeImage(second.filePath(QStringLiteral("SidebarIcons/help@2x.png")), 60));
  ASSERT_TRUE(writeImage(first.filePath(QStringLiteral("SidebarIcons/general.png")), 30));
  ASSERT_TRUE(writeImage(first.filePath(QStringLiteral("SidebarIcons/general@3x.png")), 90));
  ASSERT_TRUE(writeText(first.filePath(QStringLiteral("SidebarIcons/history.png")), "not a picture"));
  const auto& icons = BrandAssets::sidebarIcons();
  ASSERT_EQ(icons.size(), 2u) << "history's only file does not read";
  ASSERT_TRUE(icons.contains(SidebarIcon::help));
  const auto& help = icons.at(SidebarIcon::help).representations;
  // Stops the case here if the list is empty, since front() below needs an element.
  ASSERT_EQ(help.size(), 1);
  EXPECT_EQ(help.front().deviceIndependentSize(), QSizeF(30, 30));
  EXPECT_EQ(help.front().width(), 60);
  const auto& general = icons.at(SidebarIcon::general).representations;
  ASSERT_EQ(general.size(), 2);
  // 30 pixels at scale 1 and 90 pixels at @3x both come to 30 points.
  for (const QImage& scale : general) EXPECT_EQ(scale.deviceIndependentSize(), QSizeF(30, 30));
}

TEST_F(BrandAssetsTest, WithoutIconFilesThePageIconsAreEmpty) { EXPECT_TRUE(BrandAssets::sidebarIcons().empty()); }

TEST_F(BrandAssetsTest, AMissingModelIconIsLookedForAgainEachTime) {
  EXPECT_EQ(BrandAssets::modelIcon(ModelBrand::nvidia), std::nullopt);
  // Asked twice before the file exists: if a miss were remembered, the read after the write below
  // would still find nothing.
  EXPECT_EQ(BrandAssets::modelIcon(ModelBrand::nvidia), std::nullopt);
  ASSERT_TRUE(writeImage(second.filePath(QStringLiteral("Brand/Models/Icons/nvidia-dark.png")), 40));
  const auto icon = BrandAssets::modelIcon(ModelBrand::nvidia);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width(), 40);
  // Once read it is kept, even when the file goes.
  ASSERT_TRUE(QFile::remove(second.filePath(QStringLiteral("Brand/Models/Icons/nvidia-dark.png"))));
  EXPECT_TRUE(BrandAssets::modelIcon(ModelBrand::nvidia));
}

TEST_F(BrandAssetsTest, RenditionsOfOneFileAtTwoSizesAreKeptApart) {
  ASSERT_TRUE(writeImage(first.filePath(QStringLiteral("Brand/VornLogoCircle.png")), 300));
  const QString path = QStringLiteral("Brand/VornLogoCircle.png");
  EXPECT_EQ(BrandAssets::orbitRendition(path, 64)->width(), 64);
  EXPECT_EQ(BrandAssets::orbitRendition(path, 128)->width(), 128);
  // The same path and size as the first request, so it must not add a third key.
  EXPECT_EQ(BrandAssets::orbitRendition(path, 64)->width(), 64);
  // The list is compared whole, so it also needs the case to start with no renditions kept. 64 was
  // asked for first, yet @128 stands first, as in text order, where "1" comes before "6".
  EXPECT_EQ(BrandAssets::cachedRenditionKeys(),
            (QStringList{QStringLiteral("Brand/VornLogoCircle.png@128"), QStringLiteral("Brand/VornLogoCircle.png@64")}));
  // A missing file is not kept, and a path leading out of the folders is refused.
  EXPECT_EQ(BrandAssets::orbitRendition(QStringLiteral("Brand/Models/Icons/qwen-circle.png"), 64), std::nullopt);
  EXPECT_EQ(BrandAssets::orbitRendition(QStringLiteral("../secret.png"), 64), std::nullopt);
  // Still the two keys from before: neither failed request left an entry.
  EXPECT_EQ(BrandAssets::cachedRenditionKeys().size(), 2);
}

TEST_F(BrandAssetsTest, TheInterfaceLogoIsA256PixelRenditionOrElseTheFullLogo) {
  struct Case {
    const char* what;
    // Returns whether the row's set-up worked, so the row that writes nothing returns true.
    std::function<bool(const QString&)> write;
    std::optional<int> full;
    // A 512 pixel logo is reduced to 256, while a 128 pixel one is returned at its own size, not
    // enlarged.
    std::optional<int> forInterface;
  };
  const std::vector<Case> rows{
      {"a large logo", [](const QString& f) { return writeImage(f, 512); }, 512, 256},
      {"a small logo", [](const QString& f) { return writeImage(f, 128); }, 128, 128},
      {"a logo that does not decode", [](const QString& f) { return writeText(f, "\x89PNG broken"); }, std::nullopt,
       std::nullopt},
      {"no logo", [](const QString&) { return true; }, std::nullopt, std::nullopt},
  };
  for (const Case& row : rows) {
    QTemporaryDir folder;
    // Replaces the fixture's folders for this row. The rows expect different logos from the same
    // file name, so nothing kept from the previous row may answer here.
    BrandAssets::useFolders({folder.path()});
    ASSERT_TRUE(row.write(folder.filePath(QStringLiteral("Brand/VornLogo.png")))) << row.what;
    const auto full = BrandAssets::vornLogo();
    const auto forInterface = BrandAssets::vornLogoForInterface();
    // Compares widths as optionals, so a missing logo matches nullopt without being dereferenced.
    EXPECT_EQ(full ? std::optional<int>(full->width()) : std::nullopt, row.full) << row.what;
    EXPECT_EQ(forInterface ? std::optional<int>(forInterface->width()) : std::nullopt, row.forInterface) << row.what;
  }
}

// A view that loads the icon itself gets the file the icon is read from: the first folder's
// picture, passing over a file that is none.
TEST_F(BrandAssetsTest, AModelIconFileIsTheFirstFoldersPictureAndTheMarkShowsIt) {
  EXPECT_EQ(BrandAssets::modelIconFile(ModelBrand::nimbra), std::nullopt);
  EXPECT_TRUE(ModelBrands::mark(ModelBrand::nimbra).value(QStringLiteral("iconSource")).toString().isEmpty());
  // Three bytes of text under the right name in the folder searched first: existing is not enough,
  // the file must read as a picture.
  ASSERT_TRUE(writeText(first.filePath(QStringLiteral("Brand/Models/Icons/nimbra-dark.png")), "png"));
  const QString picture = second.filePath(QStringLiteral("Brand/Models/Icons/nimbra-dark.png"));
  ASSERT_TRUE(writeImage(picture, 40));
  EXPECT_EQ(BrandAssets::modelIconFile(ModelBrand::nimbra), picture);
  EXPECT_EQ(BrandAssets::modelIcon(ModelBrand::nimbra)->width(), 40);
  EXPECT_EQ(ModelBrands::mark(ModelBrand::nimbra).value(QStringLiteral("iconSource")).toString(),
            QUrl::fromLocalFile(picture).toString());
  // The second folder's icon has already been read, yet a readable picture in the first folder now
  // takes over: the file look-up follows the folders' present contents, whereas modelIcon keeps
  // what it has read.
  ASSERT_TRUE(writeImage(first.filePath(QStringLiteral("Brand/Models/Icons/nimbra-dark.png")), 20));
  EXPECT_EQ(BrandAssets::modelIconFile(ModelBrand::nimbra), first.filePath(QStringLiteral("Brand/Models/Icons/nimbra-dark.png")));
}

// What the application ships: the logo (the usage card's header draws its interface rendition)
// and the marks of the application's own model families; the others draw their symbol.
TEST(BrandAssetsShippedTest, TheLogoAndTheInHouseMarksAreShipped) {
  // There is no fixture here to choose the folders, so the case does it itself.
  BrandAssets::useDefaultFolders();
  const auto logo = BrandAssets::vornLogo();
  ASSERT_TRUE(logo);
  // A narrower logo would come back unreduced, and the exact 256 below would fail.
  EXPECT_GE(logo->width(), 256);
  const auto forInterface = BrandAssets::vornLogoForInterface();
  ASSERT_TRUE(forInterface);
  EXPECT_EQ(forInterface->width(), 256);
  EXPECT_EQ(InsightsShareRecords::cardSurroundings().logo->size(), forInterface->size());
  for (const ModelBrand brand : {ModelBrand::tavrino, ModelBrand::nimbra, ModelBrand::ondrel, ModelBrand::cavrel,
                                 ModelBrand::yarrik, ModelBrand::morrin}) {
    EXPECT_TRUE(BrandAssets::modelIconFile(brand).has_value()) << qPrintable(ModelBrands::toString(brand));
  }
  EXPECT_EQ(BrandAssets::modelIconFile(ModelBrand::nvidia), std::nullopt);
}

TEST(BrandAssetsFoldersTest, TheArtworkComesFromTheDataFoldersNeverTheWorkingDirectory) {
  // A working directory that offers a tiny orbit logo of its own, where one used to be looked for.
  QTemporaryDir working;
  // Ten pixels wide, so the decoy cannot be mistaken for a rendition of the 64 pixels asked for.
  QImage tiny(10, 10, QImage::Format_ARGB32);
  tiny.fill(Qt::red);
  ASSERT_TRUE(QDir(working.path()).mkpath(QStringLiteral("Resources/Brand")));
  ASSERT_TRUE(tiny.save(working.filePath(QStringLiteral("Resources/Brand/VornLogoCircle.png"))));
  ASSERT_TRUE(tiny.save(working.filePath(QStringLiteral("VornLogoCircle.png"))));
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(working.path()));
  // Called after the directory change, so folders that depended on the working directory would
  // show up below.
  BrandAssets::useDefaultFolders();
  const QStringList folders = BrandAssets::folders();
  const auto logo = BrandAssets::orbitRendition(QStringLiteral("Brand/VornLogoCircle.png"), 64);
  // The working directory belongs to the whole process. It is restored before the assertions,
  // because a failing ASSERT returns at once and would leave later tests in a deleted folder.
  QDir::setCurrent(previous);
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(folders.isEmpty());
  for (const QString& folder : folders) {
    // cleanPath removes ".." parts and canonicalPath resolves links, so a different spelling of
    // the temporary folder does not hide a match.
    EXPECT_FALSE(QDir::cleanPath(folder).startsWith(QDir(working.path()).canonicalPath())) << folder.toStdString();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("share/pellumar"))) << folder.toStdString();
  }
  // The build tree's shipped logo, not the working directory's.
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->width(), 64);
}

}  // namespace
}  // namespace pellumar::app
