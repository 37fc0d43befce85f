/*
 * Checks which picture file is chosen for a page name and a screen's pixel ratio, and when there
 * is none. Each test writes small files into a temporary SidebarIcons folder, builds the artwork
 * over its parent folder and compares the file name in the returned URL. An empty URL means no
 * artwork.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "SidebarArtwork.h"

namespace pellumar::design {
namespace {

class SidebarArtworkTest : public ::testing::Test {
 protected:
  // Saving an image doesn't create missing folders, so the folder has to be there before picture()
  // runs.
  SidebarArtworkTest() { QDir().mkpath(folder()); }

  QString folder() const { return data_.filePath(QStringLiteral("SidebarIcons")); }
  void picture(const QString& name, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(folder() + QLatin1Char('/') + name));
  }
  QString fileOf(const QUrl& url) const { return QFileInfo(url.toLocalFile()).fileName(); }

  QTemporaryDir data_;
};

TEST_F(SidebarArtworkTest, TheFileForTheScreensPixelRatioIsDrawn) {
  picture(QStringLiteral("general.png"), {30, 30});
  picture(QStringLiteral("general@2x.png"), {60, 60});
  picture(QStringLiteral("general@3x.png"), {90, 90});
  const SidebarArtwork artwork({data_.path()});
  EXPECT_EQ(fileOf(artwork.imageFor(QStringLiteral("general"), 1)), QStringLiteral("general.png"));
  EXPECT_EQ(fileOf(artwork.imageFor(QStringLiteral("general"), 2)), QStringLiteral("general@2x.png"));
  // A ratio between two files takes the larger one, so 1.5 gets the 2x file. Above the largest, 4
  // falls back to 3x.
  EXPECT_EQ(fileOf(artwork.imageFor(QStringLiteral("general"), 1.5)), QStringLiteral("general@2x.png"));
  EXPECT_EQ(fileOf(artwork.imageFor(QStringLiteral("general"), 4)), QStringLiteral("general@3x.png"));
}

TEST_F(SidebarArtworkTest, OnlyThe2xFileIsEnough) {
  picture(QStringLiteral("dictation@2x.png"), {60, 60});
  const SidebarArtwork artwork({data_.path()});
  EXPECT_EQ(fileOf(artwork.imageFor(QStringLiteral("dictation"), 1)), QStringLiteral("dictation@2x.png"));
}

TEST_F(SidebarArtworkTest, MissingOrUnreadableFilesAndUnknownNamesHaveNoArtwork) {
  // The name is right but the content can't be decoded, so finding the file isn't enough for it to
  // count.
  QFile damaged(folder() + QStringLiteral("/models.png"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("not a picture");
  damaged.close();
  picture(QStringLiteral("input-device.png"), {30, 30});
  const SidebarArtwork artwork({data_.path()});
  EXPECT_TRUE(artwork.imageFor(QStringLiteral("models"), 1).isEmpty());
  EXPECT_TRUE(artwork.imageFor(QStringLiteral("history"), 1).isEmpty());
  // Names must match exactly: inputDevice doesn't find input-device.png.
  EXPECT_TRUE(artwork.imageFor(QStringLiteral("inputDevice"), 1).isEmpty());
  EXPECT_FALSE(artwork.imageFor(QStringLiteral("input-device"), 1).isEmpty());
}

TEST_F(SidebarArtworkTest, TheFirstFolderWithArtworkIsTheOnlyOneRead) {
  QTemporaryDir later;
  QDir().mkpath(later.filePath(QStringLiteral("SidebarIcons")));
  QImage image(30, 30, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(later.filePath(QStringLiteral("SidebarIcons/help.png"))));
  const SidebarArtwork artwork({data_.path(), later.path()});
  // The first folder's SidebarIcons exists but is empty, and that already settles the choice, so
  // help.png in the second is not found. A path without the folder is passed over.
  EXPECT_TRUE(artwork.imageFor(QStringLiteral("help"), 1).isEmpty());
  EXPECT_FALSE(SidebarArtwork({QStringLiteral("/nonexistent"), later.path()}).imageFor(QStringLiteral("help"), 1).isEmpty());
}

}  // namespace
}  // namespace pellumar::design
