// The About page's texts for a version, the release notes of the running minor series, the
// diagnostic report on the clipboard and the site's addresses.
#include <gtest/gtest.h>

#include "screens/aboutpage/AboutScreen.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"

namespace pellumar::app {
namespace {

// With 1.4.2 installed, each entry tests one rule: 1.4.3 is too new, 1.4.2 is the installed one,
// 1.4.0 has no date and 1.3.9 belongs to another minor series.
const QString releaseFixture = QStringLiteral(
    "# Changelog\n\n"
    "## [1.4.3] - 2026-02-01\n### Fixed\n- Not yet installed.\n\n"
    "## [1.4.2] - 2026-01-05\n### Added\n- The **About** page.\n- See [the site](https://example.org).\n\n"
    "## [1.4.0]\n### Changed\n- First of the series.\n\n"
    "## [1.3.9] - 2025-12-01\n### Fixed\n- Older series.\n");

// The services write into the fixture's members through captured pointers, so a page must not
// outlive its test; the tests keep it in a local variable.
class AboutScreenTest : public ::testing::Test {
 protected:
  // Passing nullopt gives a page whose release history cannot be read.
  std::unique_ptr<AboutScreen> makePage(std::optional<QString> history = releaseFixture) {
    AboutScreen::Services services;
    services.version = QStringLiteral("1.4.2");
    services.build = QStringLiteral("412");
    services.site = QUrl(QStringLiteral("https://pellumar.example"));
    services.pasteboard = &pasteboard;
    services.report = [] { return QStringLiteral("the report\n"); };
    services.openUrl = [this](const QUrl& url) { opened << url.toString(); };
    services.releaseHistory = [history] { return history; };
    // Only records the delay and the work. No time passes in these tests; a wait ends when the
    // test calls the stored function.
    services.schedule = [this](int ms, std::function<void()> work) {
      delays << ms;
      timers.push_back(std::move(work));
    };
    // A fixed locale keeps the expected dates the same on every machine.
    services.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return std::make_unique<AboutScreen>(std::move(services));
  }

  pellumar::testing::FakePasteboard pasteboard;
  QStringList opened;
  QList<int> delays;
  std::vector<std::function<void()>> timers;
};

TEST_F(AboutScreenTest, TheVersionReadsInTheIdentityTheProductRowAndTheWhatsNewRow) {
  auto page = makePage();
  EXPECT_EQ(page->versionLine(), QStringLiteral("Version 1.4.2 (412)"));
  EXPECT_EQ(page->productVersion(), QStringLiteral("Pellumar 1.4.2"));
  // The title names the minor series, so 1.4.2 becomes 1.4.
  EXPECT_EQ(page->whatsNewTitle(), QStringLiteral("What's new in 1.4"));
  // The text shows the host of the site's URL, without the scheme.
  EXPECT_EQ(page->feedbackDetail(), QStringLiteral("Opens the feedback page on pellumar.example: ask for a feature or "
                                                   "report a bug. A person reads every message."));
  EXPECT_EQ(page->madeBy(), QStringLiteral("Made by Tidewright"));
}

TEST_F(AboutScreenTest, TheSheetListsTheInstalledSeriesUpToTheInstalledVersionInFileOrder) {
  auto page = makePage();
  EXPECT_TRUE(page->releases().isEmpty()) << "read when the sheet opens";
  page->showWhatsNew();
  ASSERT_TRUE(page->showsWhatsNew());
  QStringList headings;
  for (const QVariant& release : page->releases()) headings << release.toMap().value(QStringLiteral("heading")).toString();
  // Two of the fixture's four entries remain. The one without a date gets no separator dot after
  // its version.
  EXPECT_EQ(headings, (QStringList{QStringLiteral("1.4.2 \u00B7 Jan 5, 2026"), QStringLiteral("1.4.0")}));
  const auto groups = page->releases().front().toMap().value(QStringLiteral("groups")).toList();
  ASSERT_EQ(groups.size(), 1);
  // The items arrive as HTML: the list dash is gone, and bold text and links have become tags.
  EXPECT_EQ(groups.front().toMap().value(QStringLiteral("items")).toStringList(),
            (QStringList{QStringLiteral("The <b>About</b> page."),
                         QStringLiteral("See <a href=\"https://example.org\">the site</a>.")}));
  page->dismissWhatsNew();
  EXPECT_FALSE(page->showsWhatsNew());

  // Without a history the sheet's list stays empty and the fallback text points to the changelog
  // page instead.
  auto missing = makePage(std::nullopt);
  missing->showWhatsNew();
  EXPECT_TRUE(missing->releases().isEmpty());
  EXPECT_EQ(missing->releaseNotesFallback(), QStringLiteral("Release notes are on pellumar.example/changelog."));
}

TEST_F(AboutScreenTest, AHeadingShowsAYearMonthDayDateInTheLocaleAndAnyOtherAsWritten) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // The third date has the right shape but names month 13 and day 40, so it is no real date and is
  // shown as written, like "January".
  const struct {
    std::optional<QString> date;
    const char* heading;
  } cases[] = {
      {QStringLiteral("2026-01-05"), "1.4.2 \u00B7 Jan 5, 2026"},
      {QStringLiteral("January"), "1.4.2 \u00B7 January"},
      {QStringLiteral("2026-13-40"), "1.4.2 \u00B7 2026-13-40"},
      {std::nullopt, "1.4.2"},
  };
  for (const auto& row : cases) {
    ReleaseNotes release{QStringLiteral("1.4.2"), row.date, {}};
    EXPECT_EQ(AboutScreen::heading(release, english), QString::fromUtf8(row.heading)) << row.heading;
  }
}

TEST_F(AboutScreenTest, ItemsKeepTheirInlineMarkdownAndLoseTheirBlockStarts) {
  // Inline marks become tags, while characters special to HTML are escaped, even the & inside a
  // link's address. Marks that would start a heading, quote or list in Markdown stay as plain
  // text, so an item cannot turn into a block.
  const struct {
    const char* item;
    const char* shown;
  } cases[] = {
      {"[Links](https://example.org/a?b&c), *emphasis*, **strong** and `code` render.",
       "<a href=\"https://example.org/a?b&amp;c\">Links</a>, <i>emphasis</i>, <b>strong</b> and <code>code</code> render."},
      {"# Not a heading", "# Not a heading"},
      {"> Not a quote", "&gt; Not a quote"},
      {"- Not a list", "- Not a list"},
      {"1. Not numbered", "1. Not numbered"},
      {"*Emphasis* first", "<i>Emphasis</i> first"},
      {"A <b>tag</b> is text", "A &lt;b&gt;tag&lt;/b&gt; is text"},
  };
  for (const auto& row : cases)
    EXPECT_EQ(AboutScreen::inlineText(QString::fromUtf8(row.item)), QString::fromUtf8(row.shown)) << row.item;
}

TEST_F(AboutScreenTest, CopyReportLeavesExactlyTheReportOnTheClipboardAndSaysCopiedForTwoSeconds) {
  // Starts with two formats on the clipboard, so the comparison below fails if the old HTML
  // survives next to the report.
  pasteboard.write({platform::Pasteboard::Item{{QStringLiteral("text/html"), "<b>old</b>"},
                                               {QStringLiteral("text/plain"), "old"}}});
  auto page = makePage();
  EXPECT_EQ(page->copyReportLabel(), QStringLiteral("Copy Report"));
  page->copyReport();
  const auto items = pasteboard.items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items.front(), (platform::Pasteboard::Item{{QStringLiteral("text/plain"), "the report\n"}}));
  EXPECT_EQ(page->copyReportLabel(), QStringLiteral("Copied"));
  page->copyReport();
  // The second press schedules a wait of its own and leaves the first one pending, so two timers
  // of 2000 ms are stored.
  EXPECT_EQ(delays, (QList<int>{2000, 2000}));
  ASSERT_EQ(timers.size(), 2u);
  timers.front()();
  EXPECT_EQ(page->copyReportLabel(), QStringLiteral("Copy Report")) << "the first press's wait ends it";
  // The second wait ends after the label has already gone back, and must leave it that way.
  timers.back()();
  EXPECT_FALSE(page->copiedReport());
}

TEST_F(AboutScreenTest, TheLinksOpenTheSitesPagesInTheBrowser) {
  auto page = makePage();
  // Six names give five addresses: "website" opens the site itself, and the unknown "elsewhere"
  // opens nothing.
  for (const char* name : {"website", "help", "changelog", "privacy", "feedback", "elsewhere"})
    page->openLink(QString::fromUtf8(name));
  EXPECT_EQ(opened, (QStringList{QStringLiteral("https://pellumar.example"), QStringLiteral("https://pellumar.example/help"),
                                 QStringLiteral("https://pellumar.example/changelog"),
                                 QStringLiteral("https://pellumar.example/privacy"),
                                 QStringLiteral("https://pellumar.example/feedback")}));
}

}  // namespace
}  // namespace pellumar::app
