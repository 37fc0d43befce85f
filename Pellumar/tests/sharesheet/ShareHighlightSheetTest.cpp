/*
 * Drives the share sheet through a rig of in-memory settings, a fake clipboard and a scripted save
 * panel, then checks what reached the store, the clipboard and the disk. The usual order is to
 * make a sheet, call an action, wait on settled() and only then read the result, because the work
 * ends on another thread. The rig has already waited for the first preview when it hands a sheet
 * over. Pictures are decoded from their PNG bytes and told apart by size and by the corner pixel,
 * which shows the theme's background. Where a test must look at the sheet in the middle of a
 * drawing, HeldDrawing takes the renderer's place and blocks until released.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ShareSheetFixture.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fixtures/FileSizeLimit.h"

namespace pellumar::app {
namespace {

using testing::decodedPng;
using pellumar::testing::FileSizeLimit;
using testing::ShareSheetRig;

const QString pngType = QStringLiteral("image/png");
// These are compared exactly with the pixel at (0, 0), so they must match the card's background to
// the last digit in each channel.
const QColor graphiteBackground(0x14, 0x14, 0x16);
const QColor paperBackground(0xF6, 0xF5, 0xF2);

// What the clipboard holds as its one item's PNG, decoded; null when it holds none.
QImage clipboardPicture(const pellumar::testing::FakePasteboard& clipboard) {
  const auto items = clipboard.items();
  // Two items, or one item without a PNG, give a null picture, so a later size or colour check
  // fails instead of decoding the wrong entry.
  if (items.size() != 1 || !items.front().contains(pngType)) return {};
  return decodedPng(items.front().at(pngType));
}

// One start of the sheet: the texts in the store beforehand and the choices it must open with. A
// nullopt means the key is never written, which is a different case from a stored text that names
// no choice.
struct StoredChoices {
  const char* name;
  std::optional<QString> theme;
  std::optional<QString> chart;
  ShareCardTheme expectedTheme;
  ShareCardChartStyle expectedChart;
};

class ShareSheetStoredChoicesTest : public ::testing::TestWithParam<StoredChoices> {};

// The sheet reads the store while the rig builds it, so the texts have to be in place before
// rig.sheet() is called.
TEST_P(ShareSheetStoredChoicesTest, OpensOnTheStoredChoicesOrTheDefaults) {
  ShareSheetRig rig;
  if (GetParam().theme) rig.store.setString(QStringLiteral("share.cardTheme"), *GetParam().theme);
  if (GetParam().chart) rig.store.setString(QStringLiteral("share.chart"), *GetParam().chart);
  const auto sheet = rig.sheet();
  EXPECT_EQ(sheet->theme(), GetParam().expectedTheme);
  EXPECT_EQ(sheet->chartStyle(), GetParam().expectedChart);
  // Reading is no choice: nothing is written back.
  EXPECT_EQ(rig.store.stringValue(QStringLiteral("share.cardTheme")), GetParam().theme);
  EXPECT_EQ(rig.store.stringValue(QStringLiteral("share.chart")), GetParam().chart);
}

// The matching is exact: "paper" opens the paper theme, while "Paper" falls back to graphite just
// as "sepia" does. The lambda turns each name into the test's suffix, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Choices, ShareSheetStoredChoicesTest,
    ::testing::Values(
        StoredChoices{"NothingStored", std::nullopt, std::nullopt, ShareCardTheme::graphite, ShareCardChartStyle::bars},
        StoredChoices{"PaperAndLine", QStringLiteral("paper"), QStringLiteral("line"), ShareCardTheme::paper,
                      ShareCardChartStyle::line},
        StoredChoices{"CapitalisedNamesAreNoChoices", QStringLiteral("Paper"), QStringLiteral("Line"),
                      ShareCardTheme::graphite, ShareCardChartStyle::bars},
        StoredChoices{"UnknownTexts", QStringLiteral("sepia"), QStringLiteral(""), ShareCardTheme::graphite,
                      ShareCardChartStyle::bars}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShareHighlightSheet, AChoiceIsStoredAtOnceAndTheNextPictureAndSheetUseIt) {
  ShareSheetRig rig;
  const auto sheet = rig.sheet();
  // Nothing is stored yet, so this first picture has the default theme and gives the later paper
  // checks something to differ from.
  const QImage graphite = sheet->preview();
  EXPECT_EQ(graphite.pixelColor(0, 0), graphiteBackground);

  sheet->chooseTheme(QStringLiteral("paper"));
  ASSERT_TRUE(testing::settled(*sheet));
  sheet->chooseChartStyle(QStringLiteral("line"));
  ASSERT_TRUE(testing::settled(*sheet));
  EXPECT_EQ(rig.store.stringValue(QStringLiteral("share.cardTheme")), QStringLiteral("paper"));
  EXPECT_EQ(rig.store.stringValue(QStringLiteral("share.chart")), QStringLiteral("line"));
  EXPECT_EQ(sheet->preview().pixelColor(0, 0), paperBackground);

  // The copy is decoded separately from the preview, since a sheet could show the new theme and
  // still copy the old one.
  sheet->copyImage();
  ASSERT_TRUE(testing::settled(*sheet));
  EXPECT_EQ(clipboardPicture(rig.clipboard).pixelColor(0, 0), paperBackground);

  // A text that names no theme is ignored, and the choice survives the sheet.
  sheet->chooseTheme(QStringLiteral("Graphite"));
  // Paper is in force here, so a match that ignored case would switch back to graphite and be
  // caught by the next two checks.
  ASSERT_TRUE(testing::settled(*sheet));
  EXPECT_EQ(sheet->theme(), ShareCardTheme::paper);
  EXPECT_EQ(rig.store.stringValue(QStringLiteral("share.cardTheme")), QStringLiteral("paper"));
  // The second sheet shares only the rig's store with the first, so the choices it opens with can
  // have come from nowhere else.
  const auto reopened = rig.sheet();
  EXPECT_EQ(reopened->theme(), ShareCardTheme::paper);
  EXPECT_EQ(reopened->chartStyle(), ShareCardChartStyle::line);
}

TEST(ShareHighlightSheet, CopyPutsThePngAloneOnTheClipboardInPlaceOfWhatWasThere) {
  ShareSheetRig rig;
  // The clipboard starts with text so that the counts below prove replacement: had the picture
  // been added to it, there would be two items, or one item with two types.
  rig.clipboard.copyFromAnotherApplication({{{QStringLiteral("text/plain"), "notes"}}});
  const auto sheet = rig.sheet();
  sheet->copyImage();
  ASSERT_TRUE(testing::settled(*sheet));

  const auto items = rig.clipboard.items();
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items.front().size(), 1u);
  const QImage picture = clipboardPicture(rig.clipboard);
  EXPECT_EQ(picture.size(), QSize(2400, 1260));
  EXPECT_FALSE(picture.hasAlphaChannel());
  EXPECT_EQ(picture.pixelColor(0, 0), graphiteBackground);
  EXPECT_EQ(sheet->savedMessage(), QStringLiteral("Image copied"));
  EXPECT_EQ(sheet->errorMessage(), QString());
}

// Saves first, with success, so that there is an earlier message for the refused copy to leave
// alone.
TEST(ShareHighlightSheet, ARefusedCopyLeavesWhatTheUserHadCopiedAndSaysSo) {
  ShareSheetRig rig;
  QTemporaryDir folder;
  rig.savePanel.answer = folder.filePath(QStringLiteral("Week.png"));
  const auto sheet = rig.sheet();
  sheet->savePNG();
  ASSERT_TRUE(testing::settled(*sheet));
  ASSERT_EQ(sheet->savedMessage(), QStringLiteral("Saved Week.png"));

  // Kept in a variable to compare the whole clipboard afterwards; a copy that cleared it before
  // the refused write would leave it different.
  const std::vector<platform::Pasteboard::Item> copied{{{QStringLiteral("text/plain"), "notes"}}};
  rig.clipboard.copyFromAnotherApplication(copied);
  rig.clipboard.refuseEveryWrite();
  sheet->copyImage();
  ASSERT_TRUE(testing::settled(*sheet));

  EXPECT_EQ(rig.clipboard.items(), copied);
  EXPECT_EQ(sheet->errorMessage(), QStringLiteral("Pellumar could not copy the highlight image."));
  // The earlier success is kept behind the error.
  EXPECT_EQ(sheet->savedMessage(), QStringLiteral("Saved Week.png"));

  // A new choice clears both.
  sheet->chooseChartStyle(QStringLiteral("line"));
  ASSERT_TRUE(testing::settled(*sheet));
  EXPECT_EQ(sheet->errorMessage(), QString());
  EXPECT_EQ(sheet->savedMessage(), QString());
}

TEST(ShareHighlightSheet, APictureThatCannotBeRenderedIsNeitherCopiedNorOfferedForSaving) {
  ShareSheetRig rig;
  rig.clipboard.copyFromAnotherApplication({{{QStringLiteral("text/plain"), "notes"}}});
  // This renderer returns a null picture each time, so the first preview fails too. The rig still
  // hands the sheet over, because settled() asks only that the work has ended, not that it went
  // well.
  const auto sheet = rig.sheet([](const auto&, const auto&, auto, auto, qreal) { return QImage(); });
  // Counted after the setup, so the comparison below covers copyImage() alone.
  const int writes = rig.clipboard.writes();

  sheet->copyImage();
  ASSERT_TRUE(testing::settled(*sheet));
  EXPECT_EQ(rig.clipboard.writes(), writes);
  EXPECT_EQ(rig.clipboard.text(), QStringLiteral("notes"));
  EXPECT_EQ(sheet->errorMessage(), QStringLiteral("Pellumar could not render the highlight image."));

  sheet->savePNG();
  ASSERT_TRUE(testing::settled(*sheet));
  // The drawing comes before the question: with no picture to write, the user is never asked for a
  // place.
  EXPECT_TRUE(rig.savePanel.asked.empty());
}

TEST(ShareHighlightSheet, SaveProposesTheNameAndReplacesTheChosenFileWhole) {
  ShareSheetRig rig;
  QTemporaryDir folder;
  const QString chosen = folder.filePath(QStringLiteral("My card.png"));
  {
    // The inner block destroys the QFile, which closes it and flushes the text to disk before the
    // sheet replaces the file.
    QFile old(chosen);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older picture");
  }
  rig.savePanel.answer = chosen;
  const auto sheet = rig.sheet();
  // A refused copy leaves an error on the sheet, so the empty error at the end shows that a
  // successful save clears it.
  rig.clipboard.copyFromAnotherApplication({{{QStringLiteral("text/plain"), "notes"}}});
  rig.clipboard.refuseEveryWrite();
  sheet->copyImage();
  ASSERT_TRUE(testing::settled(*sheet));
  ASSERT_NE(sheet->errorMessage(), QString());

  sheet->savePNG();
  ASSERT_TRUE(testing::settled(*sheet));
  ASSERT_EQ(rig.savePanel.asked.size(), 1u);
  EXPECT_EQ(rig.savePanel.asked.front().proposedName, QStringLiteral("Pellumar-Highlights.png"));
  EXPECT_EQ(rig.savePanel.asked.front().suffix, QStringLiteral("png"));
  EXPECT_TRUE(rig.savePanel.asked.front().nameFilter.contains(QStringLiteral("*.png")));
  QFile saved(chosen);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(decodedPng(saved.readAll()).size(), QSize(2400, 1260));
  // One name in the folder means that the save left no second visible file, such as a temporary
  // one, beside the chosen file.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("My card.png")});
  EXPECT_EQ(sheet->errorMessage(), QString());
  EXPECT_EQ(sheet->savedMessage(), QStringLiteral("Saved My card.png"));
}

// The copy made first gives the sheet a message, which shows that cancelling neither clears nor
// replaces it.
TEST(ShareHighlightSheet, ACancelledSaveChangesNothing) {
  ShareSheetRig rig;
  const auto sheet = rig.sheet();
  sheet->copyImage();
  ASSERT_TRUE(testing::settled(*sheet));
  rig.savePanel.answer = std::nullopt;
  sheet->savePNG();
  ASSERT_TRUE(testing::settled(*sheet));
  // Proves that the save got as far as the panel; without this the test would also pass if
  // savePNG() did nothing.
  EXPECT_EQ(rig.savePanel.asked.size(), 1u);
  EXPECT_EQ(sheet->savedMessage(), QStringLiteral("Image copied"));
  EXPECT_EQ(sheet->errorMessage(), QString());
}

// The two ways a save fails here: the path lies below a regular file, so it cannot be created, or
// the file's size is capped, so the writing breaks off.
enum class SaveFault { belowAFile, diskFull };

struct SaveFailure {
  const char* name;
  SaveFault fault;
};

class ShareSheetSaveFailureTest : public ::testing::TestWithParam<SaveFailure> {};

// Both faults must end alike: the old bytes intact, no extra visible file, an error shown and the
// earlier copy's message kept.
TEST_P(ShareSheetSaveFailureTest, KeepsTheOldFileAndShowsWhy) {
  ShareSheetRig rig;
  QTemporaryDir folder;
  const QString oldFile = folder.filePath(QStringLiteral("Pellumar-Highlights.png"));
  {
    QFile old(oldFile);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older picture");
  }
  const auto sheet = rig.sheet();
  sheet->copyImage();
  ASSERT_TRUE(testing::settled(*sheet));
  // Empty unless the disk-full case fills it, and filled only once the old file and the first copy
  // are done, so that the cap falls on the save alone.
  std::optional<FileSizeLimit> limit;
  if (GetParam().fault == SaveFault::belowAFile) {
    // The old file stands where a folder would have to be, so nothing can be opened under this
    // path.
    rig.savePanel.answer = oldFile + QStringLiteral("/Pellumar-Highlights.png");
  } else {
    rig.savePanel.answer = oldFile;
    limit.emplace(64);
  }
  sheet->savePNG();
  ASSERT_TRUE(testing::settled(*sheet));
  // Lifts the cap as soon as the save has settled, before the test goes on to other work.
  limit.reset();

  QFile old(oldFile);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("an older picture"));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Pellumar-Highlights.png")});
  // Only checked for being there, as the wording may differ between the two faults.
  EXPECT_NE(sheet->errorMessage(), QString());
  EXPECT_EQ(sheet->savedMessage(), QStringLiteral("Image copied"));
}

INSTANTIATE_TEST_SUITE_P(Faults, ShareSheetSaveFailureTest,
                         ::testing::Values(SaveFailure{"BelowAFile", SaveFault::belowAFile},
                                           SaveFailure{"DiskFull", SaveFault::diskFull}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShareHighlightSheet, OpeningAgainStartsWithoutMessagesOverTheNewFigures) {
  ShareSheetRig rig;
  const auto sheet = rig.sheet();
  sheet->copyImage();
  ASSERT_TRUE(testing::settled(*sheet));
  // Only the range title differs from the first figures, and the subtitle begins with it, so "Last
  // 30 days" there proves that the new details were taken.
  ShareCardDetails month = testing::shareDetails();
  month.rangeTitle = QStringLiteral("Last 30 days");
  sheet->present(testing::shareSummary(), month);
  ASSERT_TRUE(testing::settled(*sheet));
  EXPECT_EQ(sheet->savedMessage(), QString());
  EXPECT_EQ(sheet->subtitle(), QStringLiteral("Last 30 days · words, speed, streak and your most used apps"));
}


// A drawing of the card that waits while the test holds it shut, and notes the threads it ran on.
struct HeldDrawing {
  // Guards open, started and threads, which the test's thread and the drawing threads both use.
  std::mutex mutex;
  std::condition_variable opened;
  // Starts open so that the rig can get its first preview; if it began shut, rig.sheet() would
  // wait out its limit and fail.
  bool open = true;
  int started = 0;
  std::vector<std::thread::id> threads;

  void shut() {
    std::lock_guard lock(mutex);
    open = false;
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    // Wakes all waiting drawings, since more than one may be held at the same time.
    opened.notify_all();
  }
  int startedCount() {
    std::lock_guard lock(mutex);
    return started;
  }
  std::vector<std::thread::id> threadsSeen() {
    std::lock_guard lock(mutex);
    return threads;
  }
  // The returned function keeps a pointer to this object, so the object must outlive every drawing
  // that may still run. The tests declare it before the sheet for that reason.
  ShareHighlightSheet::RenderCard render() {
    return [this](const ShareCardSummary& summary, const ShareCardDetails& details, ShareCardTheme theme,
                  ShareCardChartStyle style, qreal scale) {
      {
        std::unique_lock lock(mutex);
        // Counted before the wait, so a drawing that is being held already shows in
        // startedCount().
        ++started;
        threads.push_back(std::this_thread::get_id());
        // The condition is tested before sleeping and after each wake-up, so a release that comes
        // before the drawing arrives is not missed.
        opened.wait(lock, [this] { return open; });
      }
      // Draws after the lock is given back; otherwise the test could not read the count or shut
      // the gate while a card is being drawn.
      return renderShareHighlightCard(summary, details, theme, style, scale);
    };
  }
};

// The card is 2400 x 1260 pixels: drawing, encoding and writing it would hold the screens for as
// long, so none of it runs on the main thread, and the sheet says meanwhile that it works.
TEST(ShareHighlightSheet, DrawsCopiesAndSavesOffTheMainThreadAndShowsItWorks) {
  ShareSheetRig rig;
  HeldDrawing drawing;
  QTemporaryDir folder;
  rig.savePanel.answer = folder.filePath(QStringLiteral("Week.png"));
  const auto sheet = rig.sheet(drawing.render());
  ASSERT_EQ(sheet->preview().pixelColor(0, 0), graphiteBackground);

  drawing.shut();
  sheet->chooseTheme(QStringLiteral("paper"));
  EXPECT_TRUE(sheet->isDrawingPreview());
  EXPECT_EQ(sheet->preview().pixelColor(0, 0), graphiteBackground) << "the last picture stays until the new one";
  drawing.release();
  ASSERT_TRUE(testing::settled(*sheet));
  EXPECT_EQ(sheet->preview().pixelColor(0, 0), paperBackground);

  drawing.shut();
  sheet->savePNG();
  // Must hold as soon as savePNG() returns, because the refusals below depend on it.
  EXPECT_TRUE(sheet->isBusy());
  const int writes = rig.clipboard.writes();
  // The gate is shut, so the save cannot have finished when these two calls arrive. Had they been
  // queued instead of refused, the count would pass 3 after the release.
  sheet->copyImage();
  sheet->savePNG();
  // Waits until the save's own drawing stands at the gate, after the two previews, so the release
  // below lets through a save that was truly under way.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return drawing.startedCount() >= 3; }, 60'000));
  drawing.release();
  ASSERT_TRUE(testing::settled(*sheet));
  EXPECT_EQ(rig.savePanel.asked.size(), 1u) << "a second save waits for none: it is refused";
  EXPECT_EQ(rig.clipboard.writes(), writes) << "a copy during a save is refused";
  EXPECT_EQ(drawing.startedCount(), 3) << "the first preview, the new theme's and the one save";
  // If the file cannot be opened the lambda gives empty bytes, which decode to a null picture and
  // fail the colour check.
  EXPECT_EQ(decodedPng([&] {
              QFile saved(*rig.savePanel.answer);
              return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
            }()).pixelColor(0, 0),
            paperBackground);
  EXPECT_EQ(sheet->savedMessage(), QStringLiteral("Saved Week.png"));

  for (const std::thread::id thread : drawing.threadsSeen())
    EXPECT_NE(thread, std::this_thread::get_id()) << "a card was drawn on the main thread";
}

// A newer choice wins over an older picture that arrives after it.
TEST(ShareHighlightSheet, APictureOfAnEarlierChoiceNeverReplacesTheLatest) {
  ShareSheetRig rig;
  HeldDrawing drawing;
  const auto sheet = rig.sheet(drawing.render());
  // With the gate shut neither choice can finish before both are made, so the paper picture is out
  // of date before it can arrive.
  drawing.shut();
  sheet->chooseTheme(QStringLiteral("paper"));
  sheet->chooseTheme(QStringLiteral("graphite"));
  drawing.release();
  ASSERT_TRUE(testing::settled(*sheet));
  EXPECT_EQ(sheet->theme(), ShareCardTheme::graphite);
  EXPECT_EQ(sheet->preview().pixelColor(0, 0), graphiteBackground);
}

// The settings window may go with the sheet's model while a save is on its way: the file the user
// chose is still written whole, and the answer meant for the model reaches nothing.
TEST(ShareHighlightSheet, ASaveUnderWayWhenTheSheetGoesIsStillWritten) {
  ShareSheetRig rig;
  QTemporaryDir folder;
  const QString chosen = folder.filePath(QStringLiteral("Late.png"));
  // The panel keeps its answer, so the test decides the moment at which the path is given.
  rig.savePanel.holds = true;
  auto sheet = rig.sheet();
  sheet->savePNG();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return bool(rig.savePanel.held); }, 60'000));
  // The path is given and the sheet destroyed straight after, with no waiting between, so the
  // write has to finish without the model.
  rig.savePanel.held(chosen);
  sheet.reset();
  // The file is written whole under its name or not at all.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return QFileInfo::exists(chosen); }, 60'000)) << "the save was dropped";

  QFile saved(chosen);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(decodedPng(saved.readAll()).size(), QSize(2400, 1260));
}

// The preview that fails to draw is said in words; the placeholder stays.
TEST(ShareHighlightSheet, APreviewThatCannotBeDrawnSaysSo) {
  ShareSheetRig rig;
  const auto sheet = rig.sheet([](const auto&, const auto&, auto, auto, qreal) { return QImage(); });
  EXPECT_TRUE(sheet->preview().isNull());
  // A failed drawing must still end the drawing state, or the sheet would look busy for good.
  EXPECT_FALSE(sheet->isDrawingPreview());
  EXPECT_EQ(sheet->errorMessage(), QStringLiteral("Pellumar could not render the highlight image."));
}

}  // namespace
}  // namespace pellumar::app
