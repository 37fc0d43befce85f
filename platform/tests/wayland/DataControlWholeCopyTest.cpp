// A whole copy of the seat's clipboard or primary selection read through data control off the main
// thread, from owners that are other clients of the compositor: data-control pasteboards of their
// own connections (as a clipboard manager would be), and one that froze.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <optional>
#include <ostream>

#include "FrozenSelectionOwner.h"
#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/testing/RequireSway.h"
#include "pellumar/testing/WaitFor.h"
#include "wayland/WaylandConnection.h"
#include "wayland/WaylandInsertion.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace pellumar::platform {

// A failed comparison shows the copies' types and sizes.
void PrintTo(const WholeCopy& copy, std::ostream* out) {
  *out << "kind " << static_cast<int>(copy.kind) << ", " << copy.items.size() << " items";
  for (const auto& item : copy.items) {
    for (const auto& [type, bytes] : item) *out << "; " << type.toStdString() << ": " << bytes.size() << " bytes";
  }
}

namespace datacontrolwholecopytest {

using CopyKind = WholeCopy::Kind;

// A read ends by its deadline; the rest is room for a loaded machine.
constexpr int wholeReadBoundMilliseconds = CopiedTextReader::wholeCopyDeadlineMilliseconds + 4000;

std::unique_ptr<CopiedTextReader> openWholeReader() {
  auto opened = wayland::openDataControlCopiedTextReader();
  EXPECT_TRUE(opened.hasValue()) << (opened ? std::string() : opened.error().toStdString());
  return opened ? std::move(*opened) : nullptr;
}

std::optional<WholeCopy> readWholeOnce(CopiedTextReader& reader, CopySelection selection) {
  QFuture<WholeCopy> future = reader.readWhole(selection);
  if (!testing::waitUntil([&] { return future.isFinished(); }, wholeReadBoundMilliseconds)) return std::nullopt;
  return future.result();
}

wayland::Selection pasteboardSelection(CopySelection selection) {
  return selection == CopySelection::primary ? wayland::Selection::primary : wayland::Selection::clipboard;
}

// Another application's copy, there until this goes: put there through data control on a connection
// of its own, and seen by another client to have become the selection.
class CopyOwner {
 public:
  CopyOwner(CopySelection selection, const Pasteboard::Item& copied) {
    auto observer = wayland::openDataControlPasteboard(pasteboardSelection(selection));
    auto owner = wayland::openDataControlPasteboard(pasteboardSelection(selection));
    if (!observer || !owner) return;
    owner_ = std::move(*owner);
    const qint64 before = (*observer)->changeCount();
    owner_->write({copied});
    ready_ = testing::waitUntil([&] { return (*observer)->changeCount() > before; }, 10'000);
  }
  bool ready() const { return ready_; }
  Pasteboard& pasteboard() { return *owner_; }

 private:
  std::unique_ptr<Pasteboard> owner_;
  bool ready_ = false;
};

struct CopyCase {
  const char* name;
  CopySelection selection;
  Pasteboard::Item copied;
};

// The compositor here has data control at version 2, which tells of the primary selection too.
TEST(DataControlWholeCopy, TheCompositorTellsOfThePrimarySelection) {
  PELLUMAR_REQUIRE_SWAY();
  auto connection = wayland::WaylandConnection::open();
  ASSERT_TRUE(connection.hasValue());
  EXPECT_GE((*connection)->versionOf(zwlr_data_control_manager_v1_interface.name), 2u);
}

TEST(DataControlWholeCopy, AnswersEveryTypeOfTheCopyOfEitherSelection) {
  PELLUMAR_REQUIRE_SWAY();
  const QByteArray png("\x89PNG\r\n\x1a\n picture", 17);
  // Past a pipe's buffer: the owner writes it in parts while the reader takes them.
  const QByteArray large(3 * 1024 * 1024 + 5, 'l');
  const std::vector<CopyCase> cases = {
      {"the clipboard in several types",
       CopySelection::clipboard,
       {{QStringLiteral("text/plain;charset=utf-8"), QByteArray("Grafana \xc3\xa9")},
        {QStringLiteral("UTF8_STRING"), QByteArray("Grafana \xc3\xa9")},
        {QStringLiteral("image/png"), png},
        {QStringLiteral("x-kde-passwordManagerHint"), QByteArray("secret")}}},
      {"a type larger than a pipe holds", CopySelection::clipboard,
       {{QStringLiteral("image/png"), large}, {QStringLiteral("text/plain"), QByteArray("x")}}},
      {"a type of no bytes", CopySelection::clipboard,
       {{QStringLiteral("text/plain"), QByteArray()}, {QStringLiteral("text/html"), QByteArray("<b>x</b>")}}},
      {"the primary selection", CopySelection::primary,
       {{QStringLiteral("text/plain"), QByteArray("selected")}, {QStringLiteral("text/html"), QByteArray("<i>s</i>")}}},
  };
  auto reader = openWholeReader();
  ASSERT_TRUE(reader);
  // Each owner stays until the end: one let go would empty its selection, a change of its own.
  std::vector<std::unique_ptr<CopyOwner>> owners;
  for (const auto& copyCase : cases) {
    SCOPED_TRACE(copyCase.name);
    owners.push_back(std::make_unique<CopyOwner>(copyCase.selection, copyCase.copied));
    ASSERT_TRUE(owners.back()->ready());
    const auto copy = readWholeOnce(*reader, copyCase.selection);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(*copy, (WholeCopy{CopyKind::copy, {copyCase.copied}}));
    // Each type was asked for once.
    std::map<QString, qint64> once;
    for (const auto& [type, bytes] : copyCase.copied) once[type] = 1;
    EXPECT_EQ(owners.back()->pasteboard().handOuts(), once);
  }
  // The clipboard and the primary selection are apart: each has the copy put there last.
  const auto clipboard = readWholeOnce(*reader, CopySelection::clipboard);
  ASSERT_TRUE(clipboard.has_value());
  EXPECT_EQ(*clipboard, (WholeCopy{CopyKind::copy, {cases[2].copied}}));
}

// An owner that froze costs one read its deadline, with nothing read, and the next read is
// answered as before.
TEST(DataControlWholeCopy, AnOwnerThatStopsAnsweringIsNothingReadByTheDeadline) {
  PELLUMAR_REQUIRE_SWAY();
  auto reader = openWholeReader();
  ASSERT_TRUE(reader);
  struct FrozenCase {
    const char* name;
    // Set: it writes these bytes for each type it is asked for, then never closes its end.
    std::optional<QByteArray> partly;
  };
  const std::vector<FrozenCase> cases = {{"frozen from the start", std::nullopt},
                                         {"writing part of a type and never ending it", QByteArray(1000, 'p')}};
  std::vector<std::unique_ptr<CopyOwner>> answering;
  for (const auto& frozenCase : cases) {
    SCOPED_TRACE(frozenCase.name);
    {
      FrozenSelectionOwner frozen({QStringLiteral("text/plain"), QStringLiteral("image/png"), QStringLiteral("text/html")});
      ASSERT_TRUE(frozen.ready());
      if (frozenCase.partly) frozen.answerWithoutEnd(*frozenCase.partly);
      QElapsedTimer asked;
      asked.start();
      QFuture<WholeCopy> future = reader->readWhole(CopySelection::clipboard);
      EXPECT_LT(asked.elapsed(), CopiedTextReader::wholeCopyDeadlineMilliseconds);
      ASSERT_TRUE(testing::waitUntil(
          [&] {
            // Thawed only to hand over its part: a frozen one reads nothing at all.
            if (frozenCase.partly) frozen.dispatch();
            return future.isFinished();
          },
          wholeReadBoundMilliseconds))
          << "no answer after " << asked.elapsed() << " ms";
      EXPECT_EQ(future.result(), (WholeCopy{CopyKind::nothingRead, {}}));
    }
    const Pasteboard::Item next{{QStringLiteral("text/plain"), QByteArray("next")}};
    answering.push_back(std::make_unique<CopyOwner>(CopySelection::clipboard, next));
    ASSERT_TRUE(answering.back()->ready());
    const auto nextCopy = readWholeOnce(*reader, CopySelection::clipboard);
    ASSERT_TRUE(nextCopy.has_value());
    EXPECT_EQ(*nextCopy, (WholeCopy{CopyKind::copy, {next}}));
  }
}

// Another application that takes the clipboard while the read is under way leaves no whole copy:
// what was read belongs to the first owner's copy, and the rest of it is gone.
TEST(DataControlWholeCopy, ACopyReplacedInTheMiddleOfTheReadIsNothingRead) {
  PELLUMAR_REQUIRE_SWAY();
  auto reader = openWholeReader();
  ASSERT_TRUE(reader);
  FrozenSelectionOwner first({QStringLiteral("text/html"), QStringLiteral("text/plain")});
  ASSERT_TRUE(first.ready());
  first.holdRequests();
  QFuture<WholeCopy> future = reader->readWhole(CopySelection::clipboard);
  ASSERT_TRUE(testing::waitUntil(
      [&] {
        first.dispatch();
        return first.heldRequests() > 0;
      },
      wholeReadBoundMilliseconds));
  // Asked for its first type, the owner answers it only once the other application has the clipboard.
  CopyOwner second(CopySelection::clipboard, {{QStringLiteral("text/plain"), QByteArray("second")}});
  ASSERT_TRUE(second.ready());
  first.answerHeld(QByteArray("first"));
  ASSERT_TRUE(testing::waitUntil(
      [&] {
        first.dispatch();
        first.answerHeld(QByteArray("first"));
        return future.isFinished();
      },
      wholeReadBoundMilliseconds));
  EXPECT_EQ(future.result(), (WholeCopy{CopyKind::nothingRead, {}}));
}

// Types that pass the cap together are refused as soon as they do: the types after the one that
// passes it are never asked for.
TEST(DataControlWholeCopy, TypesThatPassTheCapTogetherAreRefusedWithoutAskingForMore) {
  PELLUMAR_REQUIRE_SWAY();
  constexpr qsizetype third = CopiedTextReader::maximumCopyBytes / 3 + 1;
  auto reader = openWholeReader();
  ASSERT_TRUE(reader);
  // The owner offers its types in the order of their names, and they are read in that order.
  CopyOwner owner(CopySelection::clipboard, {{QStringLiteral("a/first"), QByteArray(third, 'a')},
                                             {QStringLiteral("b/second"), QByteArray(third, 'b')},
                                             {QStringLiteral("c/third"), QByteArray(third, 'c')},
                                             {QStringLiteral("d/after"), QByteArray("x")}});
  ASSERT_TRUE(owner.ready());
  const auto copy = readWholeOnce(*reader, CopySelection::clipboard);
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(*copy, (WholeCopy{CopyKind::tooLarge, {}}));
  const std::map<QString, qint64> asked = {
      {QStringLiteral("a/first"), 1}, {QStringLiteral("b/second"), 1}, {QStringLiteral("c/third"), 1}};
  EXPECT_EQ(owner.pasteboard().handOuts(), asked);
}

// A selection nobody holds is a copy of nothing, which is not the same as one that could not be read.
TEST(DataControlWholeCopy, ASelectionNobodyHoldsIsACopyOfNothing) {
  PELLUMAR_REQUIRE_SWAY();
  auto reader = openWholeReader();
  ASSERT_TRUE(reader);
  for (const auto selection : {CopySelection::clipboard, CopySelection::primary}) {
    SCOPED_TRACE(selection == CopySelection::primary ? "primary" : "clipboard");
    CopyOwner owner(selection, {{QStringLiteral("text/plain"), QByteArray("gone")}});
    ASSERT_TRUE(owner.ready());
    // Emptied by the client that holds it.
    auto observer = wayland::openDataControlPasteboard(pasteboardSelection(selection));
    ASSERT_TRUE(observer.hasValue());
    const qint64 before = (*observer)->changeCount();
    owner.pasteboard().write({});
    ASSERT_TRUE(testing::waitUntil([&] { return (*observer)->changeCount() > before; }, 10'000));
    const auto copy = readWholeOnce(*reader, selection);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(*copy, (WholeCopy{CopyKind::copy, {}}));
  }
}

}  // namespace datacontrolwholecopytest
}  // namespace pellumar::platform
