// The history connection is used by the store's queue and by the main thread at once. These
// tests leave one thread in the middle of its work and let the other start: the second must wait
// its turn instead of failing or joining the first one's transaction.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "database/SqliteDatabase.h"

namespace pellumar::storage {
namespace {

class ConnectionFromTwoThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    auto opened = SqliteDatabase::open(folder.filePath(QStringLiteral("shared.sqlite")));
    ASSERT_TRUE(opened) << qPrintable(opened.error().message);
    database = std::move(*opened);
    ASSERT_TRUE(database->execute("CREATE TABLE words (text TEXT NOT NULL);"
                                  "INSERT INTO words VALUES ('one'), ('two'), ('three');"));
  }

  qint64 count() {
    auto statement = database->prepare("SELECT COUNT(*) FROM words;");
    EXPECT_TRUE(statement);
    if (!statement) return -1;
    auto row = statement->step();
    return row && *row ? statement->integer(0) : -1;
  }

  // Starts `other` on a thread of its own once this thread is in the middle of its work, and
  // gives it a moment to run into that work before this thread finishes.
  static std::future<Status<DictationVaultError>> startMidway(std::function<Status<DictationVaultError>()> other) {
    auto running = std::async(std::launch::async, std::move(other));
    (void)running.wait_for(std::chrono::milliseconds(200));
    return running;
  }

  QTemporaryDir folder;
  std::unique_ptr<SqliteDatabase> database;
};

TEST_F(ConnectionFromTwoThreadsTest, ACheckpointWaitsForAStatementAnotherThreadIsStepping) {
  std::future<Status<DictationVaultError>> checkpoint;
  {
    auto reading = database->prepare("SELECT text FROM words;");
    ASSERT_TRUE(reading);
    auto row = reading->step();
    ASSERT_TRUE(row && *row);
    checkpoint = startMidway([this] { return database->execute("PRAGMA wal_checkpoint(TRUNCATE);"); });
  }
  const auto done = checkpoint.get();
  EXPECT_TRUE(done) << qPrintable(done ? QString() : done.error().message);
}

TEST_F(ConnectionFromTwoThreadsTest, AnotherThreadsWriteIsNotRolledBackWithATransactionItWasNotPartOf) {
  std::future<Status<DictationVaultError>> write;
  const auto failed = database->transaction<DictationVaultError>([&]() -> Status<DictationVaultError> {
    if (auto done = database->execute("DELETE FROM words;"); !done) return done;
    write = startMidway([this] { return database->execute("INSERT INTO words VALUES ('kept');"); });
    return unexpected(DictationVaultError::database(QStringLiteral("the work gave up")));
  });
  EXPECT_FALSE(failed);
  const auto written = write.get();
  ASSERT_TRUE(written) << qPrintable(written ? QString() : written.error().message);
  EXPECT_EQ(count(), 4) << "the three rows the rollback restored, and the other thread's one";
}

TEST_F(ConnectionFromTwoThreadsTest, AThreadPreparesAndExecutesInsideItsOwnTransaction) {
  const auto done = database->transaction<DictationVaultError>([&]() -> Status<DictationVaultError> {
    if (auto inserted = database->execute("INSERT INTO words VALUES ('four');"); !inserted) return inserted;
    auto statement = database->prepare("SELECT COUNT(*) FROM words;");
    if (!statement) return unexpected(statement.error());
    auto row = statement->step();
    if (!row) return unexpected(row.error());
    EXPECT_EQ(statement->integer(0), 4);
    return Done{};
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(count(), 4);
}

}  // namespace
}  // namespace pellumar::storage
