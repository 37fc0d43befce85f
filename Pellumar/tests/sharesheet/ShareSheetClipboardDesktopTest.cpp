// Copy on the real X11 clipboard: another process (xclip) reads back the picture the sheet put
// there, and finds nothing beside it.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "ShareSheetFixture.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/RequireX11.h"
#include "pellumar/testing/fixtures/XclipFetch.h"

namespace pellumar::app {
namespace {

TEST(ShareSheetClipboardDesktop, AnotherApplicationPastesThePictureAt2400By1260) {
  PELLUMAR_REQUIRE_X11();
  if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) FAIL() << "xclip is missing (scripts/setup)";
  InMemorySettingsStore store;
  auto clipboard = platform::makePasteboard();
  ShareHighlightSheet::Services services{store, clipboard.get()};
  services.surroundings = [] { return ShareCardSurroundings{}; };
  // The copy goes to the desktop's clipboard; nothing is saved.
  pellumar::testing::setInert(services.chooseSaveLocation);
  ShareHighlightSheet sheet(std::move(services));
  sheet.present(testing::shareSummary(), testing::shareDetails());
  ASSERT_TRUE(testing::settled(sheet));
  sheet.copyImage();
  ASSERT_TRUE(testing::settled(sheet));
  ASSERT_EQ(sheet.errorMessage(), QString());

  const QString selection = QStringLiteral("clipboard");
  const QImage pasted = testing::decodedPng(pellumar::testing::fetchWithXclip(selection, QStringLiteral("image/png")));
  EXPECT_EQ(pasted.size(), QSize(2400, 1260));
  const QList<QByteArray> targets = pellumar::testing::fetchWithXclip(selection, QStringLiteral("TARGETS")).split('\n');
  EXPECT_TRUE(targets.contains("image/png"));
  for (const QByteArray& target : targets) {
    EXPECT_FALSE(target.startsWith("text/") || target == "UTF8_STRING" || target == "STRING" ||
                 (target.startsWith("image/") && target != "image/png"))
        << target.constData();
  }
}

}  // namespace
}  // namespace pellumar::app
