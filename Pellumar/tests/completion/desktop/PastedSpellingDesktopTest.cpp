// A spelling copied by another application on the real clipboard after an insertion reaches the
// history store as a suggestion.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>

#include "flow/completion/PastedSpellingWatcher.h"
#include "dictation/support/ManualDictationClock.h"
#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/RequireX11.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"
#include "pellumar/testing/fixtures/X11ClipboardOwner.h"

namespace pellumar::app {
namespace {

// Copies `text` to the clipboard from a process of its own, as another application would; xclip
// keeps serving the selection in the background until someone else takes it.
void copyFromAnotherProcess(const QString& text) {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
  ASSERT_TRUE(xclip.waitForStarted(5'000));
  xclip.write(text.toUtf8());
  xclip.closeWriteChannel();
  ASSERT_TRUE(xclip.waitForFinished(5'000));
  ASSERT_EQ(xclip.exitCode(), 0);
}

TEST(PastedSpellingDesktop, ASpellingCopiedByAnotherProcessReachesTheStore) {
  PELLUMAR_REQUIRE_X11();
  if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) FAIL() << "xclip is missing (scripts/setup)";
  QTemporaryDir folder;
  auto opened = storage::DictationVault::open(
      folder.filePath(QStringLiteral("Pellumar.sqlite")), folder.filePath(QStringLiteral("Recovery")), std::nullopt,
      std::make_shared<storage::SecretStoreVaultKeyProvider>(std::make_shared<platform::FakeSecretStore>(),
                                                          QStringLiteral("com.pellumar.app.tests.vault"),
                                                          storage::SecretStoreVaultKeyProvider::defaultAccount));
  ASSERT_TRUE(opened);
  auto& vault = **opened;

  auto clipboard = platform::makePasteboard();
  // The watcher's own times are moved by hand; the clipboard and the process that copies are real.
  testing::ManualDictationClock clock;
  auto reader = platform::makeCopiedTextReader();
  PastedSpellingWatcher watcher(*clipboard, *reader, clock);
  int reports = 0;
  watcher.setOnMatch([&](const QString& heard, const QString& spelling) {
    ++reports;
    EXPECT_TRUE(vault.recordPastedCorrection(heard, spelling).valueOr(false));
  });
  watcher.watch(QStringLiteral("We ship with graffana today."));
  // What was copied before the start delay counts as what was there before: the copy comes after.
  clock.advance(PastedSpellingWatcher::startDelaySeconds);
  const qint64 changesBefore = clipboard->changeCount();
  ASSERT_NO_FATAL_FAILURE(copyFromAnotherProcess(QStringLiteral("Grafana\n")));
  // The X server tells this process that another one owns the clipboard now; the next poll reads it.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return clipboard->changeCount() > changesBefore; }, 10'000));
  clock.advance(PastedSpellingWatcher::pollSeconds);
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return reports > 0; }, 10'000));
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(watcher.isWatching());
  const auto suggestions = vault.dictionarySuggestions(5);
  ASSERT_TRUE(suggestions);
  ASSERT_EQ(suggestions->size(), 1);
  EXPECT_EQ(suggestions->front().heard, QStringLiteral("graffana"));
  EXPECT_EQ(suggestions->front().text, QStringLiteral("Grafana"));
}

// Another application that hands its copy over only once this process's main thread has turned its
// event loop after the request came: a watcher that waited for the copy on the main thread would
// hold the loop until its wait gave up, and the spelling would never be seen.
TEST(PastedSpellingDesktop, AnOwnerSlowToHandItsCopyOverNeverHoldsTheMainThread) {
  PELLUMAR_REQUIRE_X11();
  auto clipboard = platform::makePasteboard();
  testing::ManualDictationClock clock;
  auto reader = platform::makeCopiedTextReader();
  PastedSpellingWatcher watcher(*clipboard, *reader, clock);
  std::vector<std::pair<QString, QString>> reports;
  watcher.setOnMatch([&](const QString& heard, const QString& spelling) { reports.emplace_back(heard, spelling); });
  watcher.watch(QStringLiteral("We ship with graffana today."));
  clock.advance(PastedSpellingWatcher::startDelaySeconds);

  std::atomic<int> ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  std::atomic<int> ticksAtRequest = -1;
  const qint64 changesBefore = clipboard->changeCount();
  pellumar::testing::X11ClipboardOwner owner(
      {{QStringLiteral("UTF8_STRING"), QByteArray("Grafana")}}, pellumar::testing::X11ClipboardOwner::Answer::whenAllowed, [&] {
        if (ticksAtRequest < 0) ticksAtRequest = ticks.load();
        return ticks >= ticksAtRequest + 2;
      });
  ASSERT_TRUE(owner.owns());
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return clipboard->changeCount() > changesBefore; }, 10'000));
  clock.advance(PastedSpellingWatcher::pollSeconds);
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return !reports.empty(); }, 15'000))
      << "the main thread's timer ticked " << ticks.load() << " times; the owner was asked " << owner.contentRequests()
      << " times for the text";
  EXPECT_EQ(reports, (std::vector<std::pair<QString, QString>>{{QStringLiteral("graffana"), QStringLiteral("Grafana")}}));
}

}  // namespace
}  // namespace pellumar::app
