// The Qt clipboard and primary selection on a real X server: another process (xclip) fetches
// what we put there, and each fetch is counted where it was served from.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/testing/RequireX11.h"
#include "pellumar/testing/fixtures/XclipFetch.h"

namespace pellumar::platform {
namespace {

using HandOuts = std::map<QString, qint64>;

struct SelectionCase {
  const char* xclipName;
  Pasteboard* fetched;
  Pasteboard* other;
};

// A fetch in a type counts once, under the type Qt serves it from; asking which types there are,
// our own reads, and a fetch from the other selection count for nothing. A new write starts over.
TEST(QtClipboardPasteboard, CountsWhatAnotherProcessFetches) {
  PELLUMAR_REQUIRE_X11();
  if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) FAIL() << "xclip is missing (scripts/setup)";
  auto clipboard = makePasteboard();
  auto selection = makePrimarySelection();
  ASSERT_TRUE(clipboard && selection);
  const Pasteboard::Item dictated{{QStringLiteral("text/plain"), QByteArray("dictated \xc3\xa9")},
                                  {QStringLiteral("application/x-pellumar-marker"), QByteArray("1")}};
  const SelectionCase cases[] = {{"clipboard", clipboard.get(), selection.get()},
                                 {"primary", selection.get(), clipboard.get()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xclipName);
    const QString name = QString::fromLatin1(c.xclipName);
    c.fetched->write({dictated});
    c.other->write({dictated});
    EXPECT_EQ(c.fetched->handOuts(), HandOuts{});
    EXPECT_EQ(c.fetched->items(), std::vector<Pasteboard::Item>{dictated});
    EXPECT_EQ(c.fetched->handOuts(), HandOuts{}) << "our own read";

    const QList<QByteArray> targets = pellumar::testing::fetchWithXclip(name, QStringLiteral("TARGETS")).split('\n');
    EXPECT_TRUE(targets.contains("UTF8_STRING")) << targets.join(' ').constData();
    EXPECT_EQ(c.fetched->handOuts(), HandOuts{}) << "only the types were asked for";

    EXPECT_EQ(pellumar::testing::fetchWithXclip(name, QStringLiteral("UTF8_STRING")), QByteArray("dictated \xc3\xa9"));
    EXPECT_EQ(c.fetched->handOuts(), (HandOuts{{QStringLiteral("text/plain"), 1}}));
    EXPECT_EQ(pellumar::testing::fetchWithXclip(name, QStringLiteral("application/x-pellumar-marker")), QByteArray("1"));
    EXPECT_EQ(c.fetched->handOuts(),
              (HandOuts{{QStringLiteral("text/plain"), 1}, {QStringLiteral("application/x-pellumar-marker"), 1}}));
    EXPECT_EQ(c.other->handOuts(), HandOuts{}) << "served from the other selection";
    // A type we never offered is handed nothing, and a reader's made-up names are not kept.
    EXPECT_EQ(pellumar::testing::fetchWithXclip(name, QStringLiteral("application/x-made-up")), QByteArray());
    EXPECT_EQ(c.fetched->handOuts(),
              (HandOuts{{QStringLiteral("text/plain"), 1}, {QStringLiteral("application/x-pellumar-marker"), 1}}));

    c.fetched->write({{{QStringLiteral("text/plain"), QByteArray("the user's copy")}}});
    EXPECT_EQ(c.fetched->handOuts(), HandOuts{});
  }
}

}  // namespace
}  // namespace pellumar::platform
