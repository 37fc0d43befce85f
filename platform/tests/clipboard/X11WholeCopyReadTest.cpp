// A whole copy of an X11 selection read off the main thread, from owners that are other clients of
// a real X server, each on a connection of its own: every data type of it, INCR pieces and refused
// types among them, by one deadline and under one cap for all its types together.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <memory>
#include <optional>
#include <ostream>

#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/testing/RequireX11.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/X11ClipboardOwner.h"

namespace pellumar::platform {

// A failed comparison shows the copies' types and sizes.
void PrintTo(const WholeCopy& copy, std::ostream* out) {
  *out << "kind " << static_cast<int>(copy.kind) << ", " << copy.items.size() << " items";
  for (const auto& item : copy.items) {
    for (const auto& [type, bytes] : item) {
      *out << "; " << type.toStdString() << ": " << bytes.size() << " bytes " << bytes.left(24).toHex().constData();
    }
  }
}

namespace x11wholecopytest {

using Owner = pellumar::testing::X11ClipboardOwner;
using Answer = Owner::Answer;
using CopyKind = WholeCopy::Kind;

// A read ends by its deadline; the rest is room for a loaded machine.
constexpr int wholeReadBoundMilliseconds = CopiedTextReader::wholeCopyDeadlineMilliseconds + 4000;

// The targets an owner answers that are requests or facts of their own, never its copy.
const std::vector<QString> requestTargets = {QStringLiteral("TIMESTAMP"), QStringLiteral("MULTIPLE"),
                                             QStringLiteral("SAVE_TARGETS")};

std::optional<WholeCopy> readWholeOnce(CopiedTextReader& reader, CopySelection selection = CopySelection::clipboard) {
  QFuture<WholeCopy> future = reader.readWhole(selection);
  if (!pellumar::testing::waitUntil([&] { return future.isFinished(); }, wholeReadBoundMilliseconds)) return std::nullopt;
  return future.result();
}

WholeCopy copyOf(Pasteboard::Item item) { return {CopyKind::copy, {std::move(item)}}; }

struct CopyCase {
  const char* name;
  std::map<QString, QByteArray> contents;
  Owner::Behaviour behaviour;
  WholeCopy expected;
};

Owner::Behaviour incremental(std::set<QString> types) {
  Owner::Behaviour behaviour;
  behaviour.incremental = std::move(types);
  return behaviour;
}

Owner::Behaviour refusing(std::set<QString> types) {
  Owner::Behaviour behaviour;
  behaviour.refused = std::move(types);
  return behaviour;
}

TEST(X11WholeCopyRead, AnswersEveryDataTypeOfTheCopyUnderTheNamesQtGivesThem) {
  PELLUMAR_REQUIRE_X11();
  const QByteArray png("\x89PNG\r\n\x1a\n picture", 17);
  const QByteArray inPieces(7 * Owner::incrementalPieceBytes + 5, 'p');
  const std::vector<CopyCase> cases = {
      {"text in several types and a picture, beside the owner's own requests",
       {{QStringLiteral("UTF8_STRING"), QByteArray("Grafana \xc3\xa9")},
        {QStringLiteral("text/plain;charset=utf-8"), QByteArray("Grafana \xc3\xa9")},
        {QStringLiteral("image/png"), png},
        {QStringLiteral("TIMESTAMP"), QByteArray("\x01\x02\x03\x04", 4)},
        {QStringLiteral("MULTIPLE"), QByteArray("m")},
        {QStringLiteral("SAVE_TARGETS"), QByteArray("s")}},
       {},
       copyOf({{QStringLiteral("text/plain"), QByteArray("Grafana \xc3\xa9")},
               {QStringLiteral("text/plain;charset=utf-8"), QByteArray("Grafana \xc3\xa9")},
               {QStringLiteral("image/png"), png}})},
      {"UTF8_STRING is the plain text, before STRING, TEXT and the owner's own text/plain",
       {{QStringLiteral("UTF8_STRING"), QByteArray("utf-8 \xc3\xa9\0", 9)},
        {QStringLiteral("STRING"), QByteArray("latin")},
        {QStringLiteral("TEXT"), QByteArray("text")},
        {QStringLiteral("text/plain"), QByteArray("plain")}},
       {},
       copyOf({{QStringLiteral("text/plain"), QByteArray("utf-8 \xc3\xa9")}})},
      {"Latin-1 STRING is plain text in UTF-8; COMPOUND_TEXT keeps its name",
       {{QStringLiteral("STRING"), QByteArray("caf\xe9")}, {QStringLiteral("COMPOUND_TEXT"), QByteArray("ct")}},
       {},
       copyOf({{QStringLiteral("text/plain"), QByteArray("caf\xc3\xa9")}, {QStringLiteral("COMPOUND_TEXT"), QByteArray("ct")}})},
      {"a type in INCR pieces beside whole ones",
       {{QStringLiteral("image/png"), inPieces}, {QStringLiteral("text/html"), QByteArray("<b>x</b>")}},
       incremental({QStringLiteral("image/png")}),
       copyOf({{QStringLiteral("image/png"), inPieces}, {QStringLiteral("text/html"), QByteArray("<b>x</b>")}})},
      {"a refused type is left out",
       {{QStringLiteral("UTF8_STRING"), QByteArray("kept")}},
       refusing({QStringLiteral("image/png")}),
       copyOf({{QStringLiteral("text/plain"), QByteArray("kept")}})},
      {"a refused UTF8_STRING leaves the plain text to STRING",
       {{QStringLiteral("STRING"), QByteArray("latin")}},
       refusing({QStringLiteral("UTF8_STRING")}),
       copyOf({{QStringLiteral("text/plain"), QByteArray("latin")}})},
      {"Qt's own aliases are left out",
       {{QStringLiteral("application/x-qt-image"), QByteArray("alias")}, {QStringLiteral("image/png"), png}},
       {},
       copyOf({{QStringLiteral("image/png"), png}})},
      {"an owner that refuses every type it offers", {}, refusing({QStringLiteral("image/png")}), {CopyKind::copy, {}}},
  };
  auto reader = makeCopiedTextReader();
  for (const auto& copyCase : cases) {
    SCOPED_TRACE(copyCase.name);
    Owner owner(copyCase.contents, Answer::whole, copyCase.behaviour);
    ASSERT_TRUE(owner.owns());
    const auto copy = readWholeOnce(*reader);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(*copy, copyCase.expected);
    // Those targets are never asked for: they are no part of the copy, and asking for SAVE_TARGETS
    // or MULTIPLE would set the owner doing something.
    for (const auto& target : requestTargets) EXPECT_EQ(owner.requestsFor(target), 0) << target.toStdString();
  }
}

struct SilentCase {
  const char* name;
  std::map<QString, QByteArray> contents;
  Answer answer;
  Owner::Behaviour behaviour;
};

Owner::Behaviour hangingAfter(int answers) {
  Owner::Behaviour behaviour;
  behaviour.answersBeforeHanging = answers;
  return behaviour;
}

// An owner that stops answering costs one read its deadline, with nothing read (never the types it
// gave before it stopped), and the reader answers the next read as before.
TEST(X11WholeCopyRead, AnOwnerThatStopsAnsweringIsNothingReadByTheDeadline) {
  PELLUMAR_REQUIRE_X11();
  const std::map<QString, QByteArray> severalTypes = {{QStringLiteral("image/png"), QByteArray("png")},
                                                      {QStringLiteral("text/html"), QByteArray("<b>x</b>")},
                                                      {QStringLiteral("UTF8_STRING"), QByteArray("text")}};
  const std::vector<SilentCase> cases = {
      {"hung after its first type", severalTypes, Answer::whole, hangingAfter(1)},
      {"hung after two types", severalTypes, Answer::whole, hangingAfter(2)},
      {"hung from the start", severalTypes, Answer::never, {}},
      {"gone in the middle of INCR pieces", {{QStringLiteral("image/png"), QByteArray(64 * 1024, 'p')}},
       Answer::vanishesMidTransfer, {}},
  };
  auto reader = makeCopiedTextReader();
  for (const auto& silentCase : cases) {
    SCOPED_TRACE(silentCase.name);
    {
      Owner owner(silentCase.contents, silentCase.answer, silentCase.behaviour);
      ASSERT_TRUE(owner.owns());
      QElapsedTimer took;
      took.start();
      const auto copy = readWholeOnce(*reader);
      ASSERT_TRUE(copy.has_value()) << "no answer after " << took.elapsed() << " ms";
      EXPECT_EQ(*copy, (WholeCopy{CopyKind::nothingRead, {}}));
      if (silentCase.behaviour.answersBeforeHanging) {
        EXPECT_GT(owner.contentRequests(), 0);
      }
    }
    Owner answering({{QStringLiteral("UTF8_STRING"), QByteArray("next")}}, Answer::whole);
    ASSERT_TRUE(answering.owns());
    const auto next = readWholeOnce(*reader);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, copyOf({{QStringLiteral("text/plain"), QByteArray("next")}}));
  }
}

struct LargeCase {
  const char* name;
  std::map<QString, QByteArray> contents;
  Owner::Behaviour behaviour;
  // The INCR pieces it may send before the reader refuses the copy.
  int mostPieces;
};

// Types that pass the cap together are refused as soon as they do: the rest of the type that
// passes it and the types after it are never asked for.
TEST(X11WholeCopyRead, TypesThatPassTheCapTogetherAreRefusedWithoutAskingForMore) {
  PELLUMAR_REQUIRE_X11();
  constexpr qsizetype cap = CopiedTextReader::maximumCopyBytes;
  constexpr int bigPiece = 1024 * 1024;
  const QByteArray small(1024, 's');
  Owner::Behaviour announcedInFull = incremental({QStringLiteral("b/large")});
  Owner::Behaviour announcedAsNothing = incremental({QStringLiteral("b/large")});
  announcedAsNothing.announcedBytes = 0;
  announcedAsNothing.pieceBytes = bigPiece;
  // Whole and under the cap each, past it together: up to the rest of the cap, and no further.
  const QByteArray rest(cap - small.size() + 1, 'l');
  const std::vector<LargeCase> cases = {
      {"an INCR type whose announced size passes what is left", {{QStringLiteral("a/small"), small},
                                                                  {QStringLiteral("b/large"), rest},
                                                                  {QStringLiteral("c/after"), QByteArray("x")}},
       announcedInFull, 0},
      // An owner need not say how much it has: its pieces are counted as they come.
      {"INCR pieces that pass what is left", {{QStringLiteral("a/small"), small},
                                              {QStringLiteral("b/large"), rest},
                                              {QStringLiteral("c/after"), QByteArray("x")}},
       announcedAsNothing, static_cast<int>(cap / bigPiece) + 2},
  };
  auto reader = makeCopiedTextReader();
  for (const auto& largeCase : cases) {
    SCOPED_TRACE(largeCase.name);
    Owner owner(largeCase.contents, Answer::whole, largeCase.behaviour);
    ASSERT_TRUE(owner.owns());
    const auto copy = readWholeOnce(*reader);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(*copy, (WholeCopy{CopyKind::tooLarge, {}}));
    EXPECT_EQ(owner.requestsFor(QStringLiteral("a/small")), 1);
    EXPECT_EQ(owner.requestsFor(QStringLiteral("b/large")), 1);
    EXPECT_EQ(owner.requestsFor(QStringLiteral("c/after")), 0);
    EXPECT_LE(owner.piecesSent(), largeCase.mostPieces);
  }
}

// Another application that takes the clipboard while the read is under way leaves no whole copy:
// what was read belongs to the first owner's copy, and the rest of it is gone.
TEST(X11WholeCopyRead, ACopyReplacedInTheMiddleOfTheReadIsNothingRead) {
  PELLUMAR_REQUIRE_X11();
  std::unique_ptr<Owner> taker;
  auto reader = makeCopiedTextReader();
  std::optional<WholeCopy> copy;
  {
    // Asked for its first type, the owner waits until the other application has taken the clipboard.
    Owner owner({{QStringLiteral("image/png"), QByteArray("png")}, {QStringLiteral("text/html"), QByteArray("<b>x</b>")}},
                Answer::whenAllowed, [&taker] {
                  if (!taker) {
                    taker = std::make_unique<Owner>(
                        std::map<QString, QByteArray>{{QStringLiteral("UTF8_STRING"), QByteArray("new")}}, Answer::whole);
                  }
                  return taker->owns();
                });
    ASSERT_TRUE(owner.owns());
    copy = readWholeOnce(*reader);
  }
  // The first owner's thread made the other one: it is looked at once that thread has ended.
  ASSERT_TRUE(taker && taker->owns());
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(*copy, (WholeCopy{CopyKind::nothingRead, {}}));
}

// The primary selection is read from its own owner, apart from the clipboard's.
TEST(X11WholeCopyRead, ReadsThePrimarySelectionApartFromTheClipboard) {
  PELLUMAR_REQUIRE_X11();
  Owner clipboard({{QStringLiteral("UTF8_STRING"), QByteArray("copied")}}, Answer::whole);
  Owner::Behaviour primary;
  primary.selection = QStringLiteral("PRIMARY");
  Owner selected({{QStringLiteral("UTF8_STRING"), QByteArray("selected")}, {QStringLiteral("text/html"), QByteArray("<i>s</i>")}},
                 Answer::whole, primary);
  ASSERT_TRUE(clipboard.owns() && selected.owns());
  auto reader = makeCopiedTextReader();
  const auto fromPrimary = readWholeOnce(*reader, CopySelection::primary);
  ASSERT_TRUE(fromPrimary.has_value());
  EXPECT_EQ(*fromPrimary, copyOf({{QStringLiteral("text/plain"), QByteArray("selected")},
                                  {QStringLiteral("text/html"), QByteArray("<i>s</i>")}}));
  const auto fromClipboard = readWholeOnce(*reader, CopySelection::clipboard);
  ASSERT_TRUE(fromClipboard.has_value());
  EXPECT_EQ(*fromClipboard, copyOf({{QStringLiteral("text/plain"), QByteArray("copied")}}));
}

// A selection nobody owns holds a copy of nothing, which is not the same as one that could not be read.
TEST(X11WholeCopyRead, ASelectionNobodyOwnsIsACopyOfNothing) {
  PELLUMAR_REQUIRE_X11();
  auto reader = makeCopiedTextReader();
  for (const auto& name : {QStringLiteral("CLIPBOARD"), QStringLiteral("PRIMARY")}) {
    SCOPED_TRACE(name.toStdString());
    Owner::Behaviour behaviour;
    behaviour.selection = name;
    {
      Owner gone({{QStringLiteral("UTF8_STRING"), QByteArray("gone")}}, Answer::whole, behaviour);
      ASSERT_TRUE(gone.owns());
    }
    const auto copy =
        readWholeOnce(*reader, name == QLatin1String("PRIMARY") ? CopySelection::primary : CopySelection::clipboard);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(*copy, (WholeCopy{CopyKind::copy, {}}));
  }
}

// What Qt's clipboard reads of a copy (less the owner's own requests) is what the whole read keeps,
// and a copy kept this way and put back through it is the same copy when read again.
TEST(X11WholeCopyRead, ACopyPutBackThroughQtsClipboardIsTheSameCopy) {
  PELLUMAR_REQUIRE_X11();
  const QByteArray png("\x89PNG\r\n\x1a\n picture", 17);
  const std::map<QString, QByteArray> contents = {
      {QStringLiteral("UTF8_STRING"), QByteArray("Grafana \xc3\xa9")},
      {QStringLiteral("STRING"), QByteArray("Grafana \xe9")},
      {QStringLiteral("TEXT"), QByteArray("Grafana \xe9")},
      {QStringLiteral("text/plain;charset=utf-8"), QByteArray("Grafana \xc3\xa9")},
      {QStringLiteral("COMPOUND_TEXT"), QByteArray("ct")},
      {QStringLiteral("image/png"), png},
      {QStringLiteral("TIMESTAMP"), QByteArray("\x01\x02\x03\x04", 4)},
  };
  auto reader = makeCopiedTextReader();
  auto pasteboard = makePasteboard();
  ASSERT_TRUE(pasteboard);
  std::optional<WholeCopy> kept;
  Pasteboard::Item readByQt;
  {
    Owner owner(contents, Answer::whole);
    ASSERT_TRUE(owner.owns());
    kept = readWholeOnce(*reader);
    ASSERT_TRUE(kept.has_value());
    ASSERT_EQ(kept->kind, CopyKind::copy);
    ASSERT_EQ(kept->items.size(), 1u);
    const auto items = pasteboard->items();
    ASSERT_EQ(items.size(), 1u);
    readByQt = items.front();
  }
  for (const auto& target : {QStringLiteral("TARGETS"), QStringLiteral("TIMESTAMP")}) readByQt.erase(target);
  EXPECT_EQ(kept->items.front(), readByQt);
  pasteboard->write(kept->items);
  // Qt serves it from this thread, which runs its events while the reader waits.
  const auto again = readWholeOnce(*reader);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *kept);
}

}  // namespace x11wholecopytest
}  // namespace pellumar::platform
