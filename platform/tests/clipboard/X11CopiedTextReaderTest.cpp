// The X11 clipboard's text read off the main thread, from owners that are other clients of a real
// X server, each on a connection of its own: ones that answer, one that never does, one that
// sends more than the cap in INCR pieces, one that goes away in the middle.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <memory>
#include <optional>

#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/testing/RequireX11.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/X11ClipboardOwner.h"

namespace pellumar::platform {
namespace {

using Answer = pellumar::testing::X11ClipboardOwner::Answer;
using Kind = CopiedText::Kind;

const std::set<QString> privateTypes = {QStringLiteral("x-kde-passwordManagerHint"),
                                        QStringLiteral("org.nspasteboard.ConcealedType")};
// A read ends by its deadline; the rest is room for a loaded machine.
constexpr int readBoundMilliseconds = CopiedTextReader::deadlineMilliseconds + 4000;

QByteArray letters(qsizetype size) { return QByteArray(size, 'a'); }

// What one read answered, waited for while this thread's event loop runs.
std::optional<CopiedText> readOnce(CopiedTextReader& reader) {
  QFuture<CopiedText> future = reader.read(privateTypes);
  if (!pellumar::testing::waitUntil([&] { return future.isFinished(); }, readBoundMilliseconds)) return std::nullopt;
  return future.result();
}

struct OwnerCase {
  const char* name;
  std::map<QString, QByteArray> contents;
  Answer answer;
  CopiedText expected;
  // Whether the owner was asked for its contents at all, past its TARGETS.
  bool contentsAsked;
};

TEST(X11CopiedTextReader, AnswersWhatEachOwnerHandsOverWithinTheDeadlineAndTheCap) {
  PELLUMAR_REQUIRE_X11();
  const QByteArray incrementalText = letters(5 * pellumar::testing::X11ClipboardOwner::incrementalPieceBytes + 17);
  const std::vector<OwnerCase> cases = {
      {"plain UTF-8 text", {{QStringLiteral("UTF8_STRING"), QByteArray("Grafana \xc3\xa9")}}, Answer::whole,
       {Kind::text, QStringLiteral("Grafana é")}, true},
      {"the MIME text preferred over the X11 names",
       {{QStringLiteral("UTF8_STRING"), QByteArray("x11")},
        {QStringLiteral("text/plain;charset=utf-8"), QByteArray("mime")},
        {QStringLiteral("STRING"), QByteArray("latin")}},
       Answer::whole, {Kind::text, QStringLiteral("mime")}, true},
      {"a password manager's copy",
       {{QStringLiteral("UTF8_STRING"), QByteArray("hunter2")}, {QStringLiteral("x-kde-passwordManagerHint"), QByteArray("secret")}},
       Answer::whole, {Kind::privateCopy, {}}, false},
      {"a picture", {{QStringLiteral("image/png"), QByteArray("png")}}, Answer::whole, {Kind::noText, {}}, false},
      {"text past the cap in one property",
       {{QStringLiteral("UTF8_STRING"), letters(CopiedTextReader::maximumTextBytes + 1)}}, Answer::whole,
       {Kind::tooLarge, {}}, true},
      {"text in INCR pieces", {{QStringLiteral("UTF8_STRING"), incrementalText}}, Answer::incremental,
       {Kind::text, QString::fromLatin1(incrementalText)}, true},
      {"an owner that never answers", {{QStringLiteral("UTF8_STRING"), QByteArray("Grafana")}}, Answer::never,
       {Kind::nothingRead, {}}, false},
      {"an owner gone in the middle of INCR pieces", {{QStringLiteral("UTF8_STRING"), incrementalText}},
       Answer::vanishesMidTransfer, {Kind::nothingRead, {}}, true},
  };
  auto reader = makeCopiedTextReader();
  for (const auto& ownerCase : cases) {
    SCOPED_TRACE(ownerCase.name);
    pellumar::testing::X11ClipboardOwner owner(ownerCase.contents, ownerCase.answer);
    ASSERT_TRUE(owner.owns());
    QElapsedTimer took;
    took.start();
    const auto copied = readOnce(*reader);
    ASSERT_TRUE(copied.has_value()) << "no answer after " << took.elapsed() << " ms";
    EXPECT_EQ(copied->kind, ownerCase.expected.kind);
    EXPECT_EQ(copied->text, ownerCase.expected.text);
    // A refusal by types never asks for the contents; "never" is asked but does not count the ask.
    if (ownerCase.answer != Answer::never) {
      EXPECT_EQ(owner.contentRequests() > 0, ownerCase.contentsAsked);
    }
  }
}

// A copy far past the cap in INCR pieces is refused once the cap is passed: the rest of its pieces
// are never asked for.
TEST(X11CopiedTextReader, StopsTakingIncrPiecesPastTheCap) {
  PELLUMAR_REQUIRE_X11();
  constexpr qsizetype copied = 4 * 1024 * 1024;
  constexpr int piece = pellumar::testing::X11ClipboardOwner::incrementalPieceBytes;
  auto reader = makeCopiedTextReader();
  pellumar::testing::X11ClipboardOwner owner({{QStringLiteral("UTF8_STRING"), letters(copied)}}, Answer::incremental);
  ASSERT_TRUE(owner.owns());
  const auto answer = readOnce(*reader);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->kind, Kind::tooLarge);
  EXPECT_TRUE(answer->text.isEmpty());
  // The pieces up to the cap, the one past it, and at most one the owner had ready meanwhile.
  EXPECT_LE(owner.piecesSent(), CopiedTextReader::maximumTextBytes / piece + 2);
  EXPECT_LT(owner.piecesSent(), copied / piece);
}

// With nobody owning the clipboard there is nothing to read, and the reader says so at once.
TEST(X11CopiedTextReader, NothingIsReadWhenNobodyOwnsTheClipboard) {
  PELLUMAR_REQUIRE_X11();
  auto reader = makeCopiedTextReader();
  {
    pellumar::testing::X11ClipboardOwner owner({{QStringLiteral("UTF8_STRING"), QByteArray("gone")}}, Answer::whole);
    ASSERT_TRUE(owner.owns());
  }
  const auto answer = readOnce(*reader);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, CopiedText{});
}

// A reader let go while an owner keeps its read waiting ends that read soon, not at its deadline:
// the application's end never waits out another application's silence.
TEST(X11CopiedTextReader, LettingGoOfAReaderEndsTheReadItWaitsOn) {
  PELLUMAR_REQUIRE_X11();
  pellumar::testing::X11ClipboardOwner owner({{QStringLiteral("UTF8_STRING"), QByteArray("Grafana")}},
                                             Answer::whenAllowed, [] { return false; });
  ASSERT_TRUE(owner.owns());
  auto reader = makeCopiedTextReader();
  QFuture<CopiedText> future = reader->read(privateTypes);
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return owner.contentRequests() > 0; }, readBoundMilliseconds));
  QElapsedTimer letGo;
  letGo.start();
  reader.reset();
  EXPECT_LT(letGo.elapsed(), CopiedTextReader::deadlineMilliseconds);
  ASSERT_TRUE(future.isFinished());
  EXPECT_EQ(future.result(), CopiedText{});
}

}  // namespace
}  // namespace pellumar::platform
