#include <gtest/gtest.h>
#include <wayland-client.h>

#include <QElapsedTimer>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "CallWatchdog.h"
#include "FrozenSelectionOwner.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/testing/RequireSway.h"
#include "pellumar/testing/WaitFor.h"
#include "wayland/WaylandInsertion.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace pellumar::platform {
namespace {

using wayland::Selection;

std::unique_ptr<Pasteboard> open(Selection selection) {
  auto opened = wayland::openDataControlPasteboard(selection);
  EXPECT_TRUE(opened.hasValue()) << (opened ? std::string() : opened.error().toStdString());
  return opened ? std::move(*opened) : nullptr;
}

// Two clients of the seat's clipboard: ours and another application's, each on its own
// connection, so each hands its content over to the other through the compositor.
TEST(DataControlPasteboard, HandsContentToAnotherClientAndSeesItsCopies) {
  PELLUMAR_REQUIRE_SWAY();
  for (const Selection selection : {Selection::clipboard, Selection::primary}) {
    SCOPED_TRACE(selection == Selection::clipboard ? "clipboard" : "primary selection");
    auto ours = open(selection);
    auto theirs = open(selection);
    ASSERT_TRUE(ours && theirs);

    const Pasteboard::Item dictated{{QStringLiteral("text/plain"), QByteArray("dictated \xc3\xa9")},
                                    {QStringLiteral("application/x-pellumar-marker"), QByteArray("1")}};
    const qint64 before = ours->changeCount();
    ours->write({dictated});
    // Ours counts at once, and reads back what it holds.
    EXPECT_EQ(ours->changeCount(), before + 1);
    EXPECT_EQ(ours->items(), std::vector<Pasteboard::Item>{dictated});
    ASSERT_TRUE(testing::waitUntil([&] { return theirs->items() == std::vector<Pasteboard::Item>{dictated}; }, 10'000));
    // The compositor's echo of our own content is not a change of somebody else's.
    const qint64 theirsSaw = theirs->changeCount();
    EXPECT_GE(theirsSaw, 1);

    const Pasteboard::Item copied{{QStringLiteral("text/plain;charset=utf-8"), QByteArray("the user's copy")}};
    theirs->write({copied});
    ASSERT_TRUE(testing::waitUntil([&] { return ours->changeCount() == before + 2; }, 10'000)) << ours->changeCount();
    EXPECT_EQ(ours->items(), std::vector<Pasteboard::Item>{copied});
    EXPECT_EQ(ours->changeCount(), before + 2);

    // An empty write clears the selection for everyone.
    ours->write({});
    EXPECT_TRUE(ours->items().empty());
    EXPECT_TRUE(testing::waitUntil([&] { return theirs->items().empty(); }, 10'000));
  }
}

// Our content replaced by our own (the inserter's text, then the user's copy put back): one
// change each, never a moment of an empty selection that would count as somebody else's, and
// each content served as itself.
TEST(DataControlPasteboard, ReplacingOurOwnContentIsOneChange) {
  PELLUMAR_REQUIRE_SWAY();
  auto ours = open(Selection::clipboard);
  auto theirs = open(Selection::clipboard);
  ASSERT_TRUE(ours && theirs);
  const auto text = [](const char* bytes) { return Pasteboard::Item{{QStringLiteral("text/plain"), QByteArray(bytes)}}; };
  const qint64 before = ours->changeCount();
  for (const char* content : {"first", "second", "third"}) {
    ours->write({text(content)});
    ASSERT_TRUE(testing::waitUntil([&] { return theirs->items() == std::vector<Pasteboard::Item>{text(content)}; }, 10'000))
        << content;
  }
  // Their copy comes after every echo of ours on our connection: by the time ours holds it,
  // every change before it has been counted.
  theirs->write({text("theirs")});
  ASSERT_TRUE(testing::waitUntil([&] { return ours->items() == std::vector<Pasteboard::Item>{text("theirs")}; }, 10'000));
  EXPECT_EQ(ours->changeCount(), before + 4);
}

// Another client's fetch of our contents counts once for each type it was handed; our own reads
// count for nothing, and a new write starts over.
TEST(DataControlPasteboard, CountsWhatAnotherClientFetches) {
  PELLUMAR_REQUIRE_SWAY();
  using HandOuts = std::map<QString, qint64>;
  for (const Selection selection : {Selection::clipboard, Selection::primary}) {
    SCOPED_TRACE(selection == Selection::clipboard ? "clipboard" : "primary selection");
    auto ours = open(selection);
    auto theirs = open(selection);
    ASSERT_TRUE(ours && theirs);
    const Pasteboard::Item dictated{{QStringLiteral("text/plain"), QByteArray("dictated")},
                                    {QStringLiteral("application/x-pellumar-marker"), QByteArray("1")}};
    ours->write({dictated});
    EXPECT_EQ(ours->items(), std::vector<Pasteboard::Item>{dictated});
    EXPECT_EQ(ours->handOuts(), HandOuts{}) << "our own read";
    // Theirs reads every type of the selection in turn, once it sees ours.
    ASSERT_TRUE(testing::waitUntil([&] { return theirs->items() == std::vector<Pasteboard::Item>{dictated}; }, 10'000));
    EXPECT_EQ(ours->handOuts(),
              (HandOuts{{QStringLiteral("text/plain"), 1}, {QStringLiteral("application/x-pellumar-marker"), 1}}));
    ours->write({{{QStringLiteral("text/plain"), QByteArray("the user's copy")}}});
    EXPECT_EQ(ours->handOuts(), HandOuts{});
  }
}

TEST(DataControlPasteboard, CopyAloneLandsAndLargeContentCrosses) {
  PELLUMAR_REQUIRE_SWAY();
  auto ours = open(Selection::clipboard);
  auto theirs = open(Selection::clipboard);
  ASSERT_TRUE(ours && theirs);
  // Larger than a pipe holds, so that the transfer needs both sides at once.
  QByteArray picture(3 * 1024 * 1024, '\0');
  for (qsizetype index = 0; index < picture.size(); ++index) picture[index] = static_cast<char>(index * 7);
  ASSERT_TRUE(copyPngImage(*ours, picture));
  EXPECT_TRUE(testing::waitUntil(
      [&] {
        const auto items = theirs->items();
        return items.size() == 1 && items.front().size() == 1 && items.front().at(QStringLiteral("image/png")) == picture;
      },
      20'000));
}

// Reading the clipboard of an application that stopped answering costs one transfer's wait for all
// its types together, however many it offered, and nothing of it is taken for its contents. The
// bound is the whole read's, with room for a loaded machine.
TEST(DataControlPasteboard, AnOwnerThatStoppedAnsweringCostsOneWaitForAllItsTypes) {
  PELLUMAR_REQUIRE_SWAY();
  constexpr qint64 boundMilliseconds = 3000 + 4000;
  for (const int types : {1, 12}) {
    SCOPED_TRACE(types);
    auto ours = open(Selection::clipboard);
    ASSERT_TRUE(ours);
    const qint64 before = ours->changeCount();
    FrozenSelectionOwner frozen(FrozenSelectionOwner::madeUpTypes(types));
    ASSERT_TRUE(frozen.ready());
    ASSERT_TRUE(testing::waitUntil([&] { return ours->changeCount() > before; }, 10'000));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ours->items().empty());
    EXPECT_LT(clock.elapsed(), boundMilliseconds);
  }
}

// Another application that asks for the clipboard's copy and then reads none of it (hung while
// pasting): the pipe it gave stays open and unread.
class FrozenPaster : public DataControlTestClient {
 public:
  explicit FrozenPaster(const char* type) {
    // The selection there is now comes with the device.
    if (!connected() || wl_display_roundtrip(display_) < 0 || !selection_) return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    zwlr_data_control_offer_v1_receive(selection_, type, ends[1]);
    ::close(ends[1]);
    unread_ = ends[0];
    asked_ = wl_display_flush(display_) >= 0;
  }
  ~FrozenPaster() {
    if (unread_ >= 0) ::close(unread_);
  }

  // Whether it asked for the copy.
  bool asked() const { return asked_; }

 private:
  int unread_ = -1;
  bool asked_ = false;
};

// Our copy is served on the thread that reads the compositor's events: a paster that takes the
// first bytes of a large copy and then stops reading holds neither another application's next
// copy from being seen nor the pasteboard's end (a quit), which once waited on that paster for
// ever.
TEST(DataControlPasteboard, APasterThatStopsReadingHoldsNeitherTheNextCopyNorTheEnd) {
  PELLUMAR_REQUIRE_SWAY();
  // Far more than a pipe holds.
  const Pasteboard::Item large{{QStringLiteral("text/plain"), QByteArray(4 * 1024 * 1024, 'x')}};
  for (const bool endWhileHeld : {false, true}) {
    SCOPED_TRACE(endWhileHeld ? "let go while the paster holds it" : "another copy while the paster holds it");
    auto ours = open(Selection::clipboard);
    ASSERT_TRUE(ours);
    ours->write({large});
    FrozenPaster paster("text/plain");
    ASSERT_TRUE(paster.asked());
    ASSERT_TRUE(testing::waitUntil([&] { return !ours->handOuts().empty(); }, 10'000)) << "the copy was never asked for";
    if (endWhileHeld) {
      CallWatchdog watchdog("the pasteboard's end while a paster held its copy", 30'000);
      ours.reset();
      continue;
    }
    auto theirs = open(Selection::clipboard);
    ASSERT_TRUE(theirs);
    const qint64 before = ours->changeCount();
    theirs->write({Pasteboard::Item{{QStringLiteral("text/plain"), QByteArray("a later copy")}}});
    EXPECT_TRUE(testing::waitUntil([&] { return ours->changeCount() > before; }, 30'000))
        << "the later copy was never seen";
    CallWatchdog watchdog("the pasteboard's end after a paster held its copy", 30'000);
    ours.reset();
  }
}

}  // namespace
}  // namespace pellumar::platform
