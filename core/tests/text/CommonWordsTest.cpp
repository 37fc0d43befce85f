/*
 * Checks how the set of common English words is put together from built-in words and an optional
 * word list, and how the list file is read. The build tests pass text straight in, and the reading
 * tests plant files in a temporary folder and look at both the result and the log. The last three
 * tests use the process-wide set from english(), so what they see depends on whether the machine
 * has a system word list. Because that set is shared, they compare its address as well as its
 * contents.
 */
#include "pellumar/core/text/CommonWords.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <sys/stat.h>
#include <thread>

#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/LogCapture.h"

namespace pellumar {
namespace {

TEST(CommonWords, WithoutAWordListOnlyTheBuiltInWordsCount) {
  const QSet<QString> words = CommonWords::build(std::nullopt);
  EXPECT_EQ(words.size(), 355);
  for (const char* member : {"email", "yaar", "theek", "koi", "dictation"}) EXPECT_TRUE(words.contains(member)) << member;
  // "how" is not built in, so when the next test finds it in the set, it can only have come from
  // the list.
  for (const char* other : {"kubernetes", "Email", "how"}) EXPECT_FALSE(words.contains(other)) << other;
}

TEST(CommonWords, AWordListAddsTheLinesThatStartLowerCaseAsTheyAre) {
  // The first character decides: "42nd" and "'tis" start with no lower-case letter and drop out,
  // as do "Paris" and "McAdam". Lines are not trimmed, so "trailing  " is stored with its two
  // spaces and a lookup of "trailing" misses.
  const QSet<QString> words =
      CommonWords::build(QStringLiteral("Paris\nparis\n\u00e9clair\nhow\n42nd\n'tis\ntrailing  \nMcAdam\n"));
  for (const QString& member : {QStringLiteral("paris"), QStringLiteral("\u00e9clair"), QStringLiteral("how"),
                               QStringLiteral("trailing  ")})
    EXPECT_TRUE(words.contains(member)) << qPrintable(member);
  for (const QString& other : {QStringLiteral("Paris"), QStringLiteral("42nd"), QStringLiteral("'tis"),
                              QStringLiteral("McAdam"), QStringLiteral("trailing")})
    EXPECT_FALSE(words.contains(other)) << qPrintable(other);
}

TEST(CommonWords, ACharacterWithACombiningAccentCountsByItsOwnCase) {
  // In the first two lines the accent is a separate code point after a plain e or E, and that base
  // letter's case decides. In the third, é is a single code point that is lower case itself.
  const QSet<QString> words = CommonWords::build(QStringLiteral("e\u0301clair\nE\u0301clair\n\u00e9t\u00e9\n"));
  EXPECT_TRUE(words.contains(QStringLiteral("e\u0301clair")));
  EXPECT_FALSE(words.contains(QStringLiteral("E\u0301clair")));
  EXPECT_TRUE(words.contains(QStringLiteral("\u00e9t\u00e9")));
}

TEST(CommonWords, AMissingOrUnreadableWordListGivesNothingAndSaysWhy) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString invalid = folder.filePath(QStringLiteral("invalid"));
  {
    // The inner block closes the file, so its bytes are on disk before readWordList opens it.
    QFile file(invalid);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A lone 0xE9 followed by a newline is not valid UTF-8, so the file opens but cannot be
    // decoded.
    file.write("caf\xe9\n");
  }
  // Three ways to fail: no such file, a folder in place of a file, and bytes that do not decode.
  for (const QString& path : {folder.filePath(QStringLiteral("missing")), folder.path(), invalid}) {
    // A fresh capture for each path keeps the count at one line per failure.
    testing::LogCapture log;
    EXPECT_FALSE(CommonWords::readWordList(path).has_value()) << qPrintable(path);
    ASSERT_EQ(log.captured().size(), 1) << qPrintable(path);
    EXPECT_TRUE(log.captured().front().contains(path)) << qPrintable(log.captured().front());
  }
  const QString valid = folder.filePath(QStringLiteral("valid"));
  {
    QFile file(valid);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("caf\xc3\xa9\n");
  }
  // The text comes back whole, with its newline; splitting it into lines is left to build.
  EXPECT_EQ(CommonWords::readWordList(valid), QString::fromUtf8("caf\xc3\xa9\n"));
}

// What may lie at the word list's path in its place: each is refused at once, with the one line
// that says why, and nothing read from it (a pipe never holds the reader, an oversized file is not
// read whole).
TEST(CommonWords, AWordListThatIsNoListIsRefusedWithoutReadingIt) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Case {
    const char* name;
    // Returns the planted path, or an empty string if planting failed, which the loop turns into a
    // test failure before any reading starts.
    std::function<QString()> plant;
    const char* says;
  };
  const Case cases[] = {
      {"a pipe",
       [&] {
         const QString path = folder.filePath(QStringLiteral("pipe"));
         return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
       },
       "not a regular file"},
      {"a file one byte past the limit",
       [&] {
         // Sparse: it takes no room on the disk.
         const QString path = folder.filePath(QStringLiteral("huge"));
         QFile file(path);
         return file.open(QIODevice::WriteOnly) && file.resize(CommonWords::wordListByteLimit + 1) ? path : QString();
       },
       "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = c.plant();
    ASSERT_FALSE(path.isEmpty()) << "could not plant it";
    testing::LogCapture log;
    std::optional<QString> read;
    // Set after read is assigned, so that the main thread can poll for the end without touching
    // read, which is looked at only after the join.
    std::atomic<bool> done{false};
    // Opening a pipe for reading normally blocks until a writer appears, so the call runs on its
    // own thread and a reader that hangs fails the test instead of stalling it.
    std::thread reader([&] {
      read = CommonWords::readWordList(path);
      done = true;
    });
    const bool returned = testing::waitUntil([&] { return done.load(); }, 10'000);
    if (!returned) {
      // A reader held in the pipe's open is let go by a writer, so that the test can end.
      QFile writer(path);
      (void)writer.open(QIODevice::WriteOnly);
    }
    reader.join();
    EXPECT_TRUE(returned) << "the reader was held";
    EXPECT_FALSE(read.has_value());
    // front() needs a captured line, so any other count is reported here and the loop goes on to
    // the next case.
    if (log.captured().size() != 1) {
      ADD_FAILURE() << "logged " << log.captured().size() << " lines, not the one that says why";
      continue;
    }
    EXPECT_TRUE(log.captured().front().contains(path)) << qPrintable(log.captured().front());
    EXPECT_TRUE(log.captured().front().contains(QString::fromLatin1(c.says))) << qPrintable(log.captured().front());
  }
}

// Debian's wamerican provides the system word list; the set then holds its lower-case words.
TEST(CommonWords, TheSystemWordListsWordsAreCommonToo) {
  if (!QFile::exists(CommonWords::systemWordListPath)) GTEST_SKIP() << "no system word list";
  const QSet<QString>& words = CommonWords::english();
  // More than the 355 built-in words means that the system list was added to them.
  EXPECT_GT(words.size(), 355);
  for (const char* member : {"house", "because", "yesterday", "email", "yaar"}) EXPECT_TRUE(words.contains(member)) << member;
  for (const char* other : {"Paris", "kubernetes", "House"}) EXPECT_FALSE(words.contains(other)) << other;
}

TEST(CommonWords, ReadersOnSeveralThreadsShareTheOneSet) {
  CommonWords::prepare();
  CommonWords::prepare();
  // Each thread writes only its own slot, so no lock is needed; the slots are read after every
  // thread has been waited for.
  const QSet<QString>* seen[4] = {};
  std::vector<std::unique_ptr<QThread>> threads;
  for (auto& slot : seen) threads.emplace_back(QThread::create([&slot] { slot = &CommonWords::english(); }));
  for (auto& thread : threads) thread->start();
  for (auto& thread : threads) thread->wait();
  for (const auto* set : seen) EXPECT_EQ(set, &CommonWords::english());
}

TEST(CommonWords, TheProcessSetIsBuiltOnceAndHoldsTheBuiltInWords) {
  const QSet<QString>& first = CommonWords::english();
  EXPECT_EQ(&first, &CommonWords::english());
  EXPECT_TRUE(first.contains(QStringLiteral("podcast")));
  EXPECT_FALSE(first.contains(QStringLiteral("Podcast")));
}

}  // namespace
}  // namespace pellumar
