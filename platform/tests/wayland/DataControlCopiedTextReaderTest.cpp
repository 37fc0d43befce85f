// The seat's clipboard text read through data control off the main thread, from owners that are
// other clients of the compositor: one that answers (a data-control pasteboard of its own
// connection, as a clipboard manager would be), and one that froze.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <optional>

#include "FrozenSelectionOwner.h"
#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/testing/RequireSway.h"
#include "pellumar/testing/WaitFor.h"
#include "wayland/WaylandInsertion.h"

namespace pellumar::platform {
namespace {

using Kind = CopiedText::Kind;

const std::set<QString> privateTypes = {QStringLiteral("x-kde-passwordManagerHint")};
// A read ends by its deadline; the rest is room for a loaded machine.
constexpr int readBoundMilliseconds = CopiedTextReader::deadlineMilliseconds + 4000;

std::unique_ptr<CopiedTextReader> openReader() {
  auto opened = wayland::openDataControlCopiedTextReader();
  EXPECT_TRUE(opened.hasValue()) << (opened ? std::string() : opened.error().toStdString());
  return opened ? std::move(*opened) : nullptr;
}

std::optional<CopiedText> readOnce(CopiedTextReader& reader) {
  QFuture<CopiedText> future = reader.read(privateTypes);
  if (!testing::waitUntil([&] { return future.isFinished(); }, readBoundMilliseconds)) return std::nullopt;
  return future.result();
}

struct CopyCase {
  const char* name;
  Pasteboard::Item copied;
  CopiedText expected;
};

TEST(DataControlCopiedTextReader, AnswersWhatAnOwnerHandsOverWithinTheCap) {
  PELLUMAR_REQUIRE_SWAY();
  const std::vector<CopyCase> cases = {
      {"plain text", {{QStringLiteral("text/plain"), QByteArray("Grafana \xc3\xa9")}}, {Kind::text, QStringLiteral("Grafana é")}},
      {"UTF-8 text preferred",
       {{QStringLiteral("text/plain"), QByteArray("plain")}, {QStringLiteral("text/plain;charset=utf-8"), QByteArray("utf-8")}},
       {Kind::text, QStringLiteral("utf-8")}},
      {"a password manager's copy",
       {{QStringLiteral("text/plain"), QByteArray("hunter2")}, {QStringLiteral("x-kde-passwordManagerHint"), QByteArray("secret")}},
       {Kind::privateCopy, {}}},
      {"a picture", {{QStringLiteral("image/png"), QByteArray("png")}}, {Kind::noText, {}}},
      {"text past the cap", {{QStringLiteral("text/plain"), QByteArray(CopiedTextReader::maximumTextBytes + 1, 'a')}},
       {Kind::tooLarge, {}}},
      {"text up to the cap", {{QStringLiteral("text/plain"), QByteArray(CopiedTextReader::maximumTextBytes, 'a')}},
       {Kind::text, QString(CopiedTextReader::maximumTextBytes, QLatin1Char('a'))}},
  };
  auto reader = openReader();
  ASSERT_TRUE(reader);
  // Another client that sees each copy arrive: the compositor has made it the selection then.
  auto observed = wayland::openDataControlPasteboard(wayland::Selection::clipboard);
  ASSERT_TRUE(observed.hasValue());
  // Each owner stays until the end: one let go would empty the selection, a change of its own.
  std::vector<std::unique_ptr<Pasteboard>> owners;
  for (const auto& copyCase : cases) {
    SCOPED_TRACE(copyCase.name);
    auto opened = wayland::openDataControlPasteboard(wayland::Selection::clipboard);
    ASSERT_TRUE(opened.hasValue());
    owners.push_back(std::move(*opened));
    auto& owner = *owners.back();
    const qint64 before = (*observed)->changeCount();
    owner.write({copyCase.copied});
    ASSERT_TRUE(testing::waitUntil([&] { return (*observed)->changeCount() > before; }, 10'000));
    const auto copied = readOnce(*reader);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->kind, copyCase.expected.kind);
    EXPECT_EQ(copied->text, copyCase.expected.text);
    // A refusal by types never asks the owner for the contents.
    const bool handedOut = !owner.handOuts().empty();
    EXPECT_EQ(handedOut, copyCase.expected.kind == Kind::text || copyCase.expected.kind == Kind::tooLarge);
  }
}

// An owner that froze costs one read its deadline, with nothing read, and the thread that asked
// is not the one that waits.
TEST(DataControlCopiedTextReader, AnOwnerThatNeverAnswersIsNothingReadByTheDeadline) {
  PELLUMAR_REQUIRE_SWAY();
  auto reader = openReader();
  ASSERT_TRUE(reader);
  FrozenSelectionOwner frozen({QStringLiteral("text/plain")});
  ASSERT_TRUE(frozen.ready());
  QElapsedTimer asked;
  asked.start();
  QFuture<CopiedText> future = reader->read(privateTypes);
  EXPECT_LT(asked.elapsed(), CopiedTextReader::deadlineMilliseconds);
  ASSERT_TRUE(testing::waitUntil([&] { return future.isFinished(); }, readBoundMilliseconds));
  EXPECT_EQ(future.result(), CopiedText{});
}

// An owner that writes past the cap and never closes its end is refused once the cap is passed,
// not after the rest or the deadline.
TEST(DataControlCopiedTextReader, AnOwnerWritingPastTheCapWithoutEndIsRefusedAtTheCap) {
  PELLUMAR_REQUIRE_SWAY();
  auto reader = openReader();
  ASSERT_TRUE(reader);
  FrozenSelectionOwner owner({QStringLiteral("text/plain")});
  ASSERT_TRUE(owner.ready());
  owner.answerWithoutEnd(QByteArray(CopiedTextReader::maximumTextBytes + 1, 'a'));
  QFuture<CopiedText> future = reader->read(privateTypes);
  ASSERT_TRUE(testing::waitUntil(
      [&] {
        owner.dispatch();
        return future.isFinished();
      },
      readBoundMilliseconds));
  EXPECT_EQ(future.result(), (CopiedText{Kind::tooLarge, {}}));
}

}  // namespace
}  // namespace pellumar::platform
