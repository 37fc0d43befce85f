/*
 * Checks which dropped URLs StatusItemDropFilter hands on as recordings. The tests put real files
 * and folders in a temporary folder, wrap their URLs in mime data and compare the returned list,
 * including its order.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include "screens/traypanel/StatusItemDropFilter.h"

namespace pellumar::app {
namespace {

class StatusItemDropFilterTest : public ::testing::Test {
 protected:
  // Creates an empty file, so the tests that accept it rest on its name and not on audio content.
  // EXPECT is used because ASSERT cannot return from a function that yields a value.
  QUrl file(const QString& name) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return QUrl::fromLocalFile(f.fileName());
  }
  QList<QUrl> dropped(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    return StatusItemDropFilter::recordings(&data);
  }
  // Made anew for each test and deleted with it, so files of one test are not seen by another.
  QTemporaryDir dir;
};

TEST_F(StatusItemDropFilterTest, AcceptsRecordingsWhateverTheCaseOfTheirExtension) {
  for (const char* name : {"talk.mp3", "TALK.MP3", "a.m4a", "a.wav", "a.aiff", "a.aif", "a.flac", "a.mp4", "a.MoV"}) {
    const QUrl url = file(QString::fromLatin1(name));
    EXPECT_EQ(dropped({url}), QList<QUrl>{url}) << name;
  }
}

TEST_F(StatusItemDropFilterTest, KeepsOnlyTheRecordingsOfAMixedDropInOrder) {
  const QUrl wav = file(QStringLiteral("memo.wav"));
  const QUrl pdf = file(QStringLiteral("notes.pdf"));
  const QUrl flac = file(QStringLiteral("song.flac"));
  // The parentheses keep the comma inside the braces from splitting the macro's argument.
  EXPECT_EQ(dropped({pdf, wav, flac}), (QList<QUrl>{wav, flac}));
}

TEST_F(StatusItemDropFilterTest, RefusesFoldersTextAndRemoteFiles) {
  // The folder carries a recording's extension, so its name alone would let it pass. ASSERT stops
  // the test if it cannot be made, as the next check would then concern a path that does not
  // exist.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("album.mp3")));
  EXPECT_TRUE(dropped({QUrl::fromLocalFile(dir.filePath(QStringLiteral("album.mp3")))}).isEmpty()) << "a folder";
  EXPECT_TRUE(dropped({file(QStringLiteral("readme.txt"))}).isEmpty());
  EXPECT_TRUE(dropped({QUrl(QStringLiteral("https://example.org/talk.mp3"))}).isEmpty());
  EXPECT_TRUE(StatusItemDropFilter::recordings(static_cast<const QMimeData*>(nullptr)).isEmpty());
  QMimeData text;
  text.setText(QStringLiteral("/tmp/talk.mp3"));
  EXPECT_TRUE(StatusItemDropFilter::recordings(&text).isEmpty()) << "plain text is no file";
}

}  // namespace
}  // namespace pellumar::app
