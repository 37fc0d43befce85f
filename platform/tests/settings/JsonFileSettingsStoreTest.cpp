/*
 * Checks a JSON settings store by what it reads back and by the bytes, modes and names it leaves
 * on disk. A change shows in the store at once and reaches the file later from a writer thread, so
 * a test that looks at the file first calls waitUntilWritten or lets the store go out of scope.
 * Helper children, registered by name at the top, play the other process that reads, writes or is
 * killed. A gate hooked in before each write lets tests stop the writer and look at memory and
 * file while they differ. The last test covers the rule for store names.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "pellumar/platform/settings/JsonFileSettingsStore.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/ChildProcess.h"
#include "pellumar/testing/fixtures/FileSizeLimit.h"
#include "pellumar/testing/fixtures/LogCapture.h"

namespace pellumar::platform {
namespace {

// Bytes that hold a NUL, invalid UTF-8 and text that looks like the file's own data marker. Sized
// by the literal, so the NUL it ends with is never read as data.
constexpr char awkwardBytes[] = "\x00\x01\xff{\"$data\"}";
// The array takes 13 bytes, 12 of data and the closing NUL, so the result has 12. The explicit
// size also matters at the front: a constructor that stops at the first NUL would give an empty
// array here.
QByteArray awkwardData() { return QByteArray(awkwardBytes, sizeof awkwardBytes - 1); }

// A file that can't be opened and an empty file both give an empty array, so an expected value
// should not itself be empty.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One value of every kind a store keeps.
void writeEveryKind(SettingsStore& store) {
  store.setBool(QStringLiteral("bool"), true);
  // The number is 2^53 + 1. Passed through a double it would come back as 9007199254740992, so a
  // store that reads integers as doubles fails on this key.
  store.setInteger(QStringLiteral("integer"), 9'007'199'254'740'993LL);  // beyond a double's exact range
  store.setInteger(QStringLiteral("negative"), -42);
  store.setDouble(QStringLiteral("double"), 0.1);
  store.setString(QStringLiteral("string"), QStringLiteral("Grüße \"quoted\" ✓"));
  store.setData(QStringLiteral("data"), awkwardData());
  // The empty middle entry shows that a list keeps its length and positions: dropping it would
  // give two entries, not three.
  store.setStringArray(QStringLiteral("strings"), {QStringLiteral("a"), QString(), QStringLiteral("c")});
  store.setDictionary(QStringLiteral("dictionary"),
                      {{QStringLiteral("inputLanguageCode"), QStringLiteral("en")},
                       {QStringLiteral("count"), 3},
                       {QStringLiteral("nested"), QVariantMap{{QStringLiteral("on"), false}}}});
}

// Empty when the store holds exactly what writeEveryKind wrote, otherwise the first difference.
QString differenceFromEveryKind(const SettingsStore& store) {
  // The getters answer with optionals, and an empty optional differs from any value. A missing key
  // is therefore reported under its name just like a wrong value.
  if (store.boolValue(QStringLiteral("bool")) != true) return QStringLiteral("bool");
  if (store.integerValue(QStringLiteral("integer")) != 9'007'199'254'740'993LL) return QStringLiteral("integer");
  if (store.integerValue(QStringLiteral("negative")) != -42) return QStringLiteral("negative");
  if (store.doubleValue(QStringLiteral("double")) != 0.1) return QStringLiteral("double");
  if (store.stringValue(QStringLiteral("string")) != QStringLiteral("Grüße \"quoted\" ✓")) return QStringLiteral("string");
  if (store.dataValue(QStringLiteral("data")) != awkwardData()) return QStringLiteral("data");
  if (store.stringArrayValue(QStringLiteral("strings")) != QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}) {
    return QStringLiteral("strings");
  }
  const auto dictionary = store.dictionaryValue(QStringLiteral("dictionary"));
  // The count went in as an int and may come back as a wider integer, so it is compared as a
  // number and not by its type. The nested map shows that values inside a dictionary are kept too.
  if (!dictionary || dictionary->value(QStringLiteral("inputLanguageCode")) != QStringLiteral("en") ||
      dictionary->value(QStringLiteral("count")).toLongLong() != 3 ||
      dictionary->value(QStringLiteral("nested")).toMap().value(QStringLiteral("on")) != false) {
    return QStringLiteral("dictionary");
  }
  return {};
}

// A child's argument 0 is the settings path. The name given here is the string that the tests pass
// to startChild or runChildToEnd, so the two must change together. The first difference goes to
// stderr because the exit code says only that there was one.
PELLUMAR_TEST_CHILD(readEveryKind, [](const QStringList& arguments) {
  JsonFileSettingsStore store(arguments.value(0));
  const QString difference = differenceFromEveryKind(store);
  if (!difference.isEmpty()) std::fprintf(stderr, "differs at %s\n", qUtf8Printable(difference));
  return difference.isEmpty() ? 0 : 1;
});

// No wait is needed before the exit: the store is destroyed when the lambda returns, and its
// destructor puts the waiting changes on disk.
PELLUMAR_TEST_CHILD(writeEveryKind, [](const QStringList& arguments) {
  JsonFileSettingsStore store(arguments.value(0));
  writeEveryKind(store);
  return 0;
});

// Rewrites the store forever; each write carries a payload that says which generation it is.
PELLUMAR_TEST_CHILD(rewriteForever, [](const QStringList& arguments) {
  JsonFileSettingsStore store(arguments.value(0));
  // The letter of the payload follows from the generation, so a reader can tell whether the two
  // belong together: generation 27 gives 27 % 26 = 1, a payload of 20,000 times 'b'. The loop has
  // no exit; the test ends it with a kill.
  for (qint64 generation = 0;; ++generation) {
    store.setDictionary(QStringLiteral("state"),
                        {{QStringLiteral("generation"), QVariant(generation)},
                         {QStringLiteral("payload"), QString(20'000, QChar(static_cast<char16_t>(u'a' + generation % 26)))}});
  }
  return 0;
});

// Argument 1 is a prefix that keeps the keys of two children apart: "first." gives first.0 to
// first.39.
PELLUMAR_TEST_CHILD(writeKeys, [](const QStringList& arguments) {
  JsonFileSettingsStore store(arguments.value(0));
  for (int i = 0; i < 40; ++i) store.setInteger(arguments.value(1) + QString::number(i), i);
  return 0;
});

// Adds its own entries to one shared dictionary, one read-modify-write at a time.
PELLUMAR_TEST_CHILD(addToDictionary, [](const QStringList& arguments) {
  JsonFileSettingsStore store(arguments.value(0));
  for (int i = 0; i < 40; ++i) {
    const QString name = arguments.value(1) + QString::number(i);
    // The name and number are captured by value because the writer thread may run the function
    // after this round of the loop has ended. It can also run more than once, on a newer value, so
    // it builds its answer from what it is given; inserting the same entry again changes nothing.
    store.updateObject(QStringLiteral("shared"), [name, i](const std::optional<QVariant>& current) -> std::optional<QVariant> {
      QVariantMap entries = current ? current->toMap() : QVariantMap();
      entries.insert(name, i);
      return QVariant(entries);
    });
  }
  return 0;
});

// Opens the store and reads it; exits 0 when it served defaults.
PELLUMAR_TEST_CHILD(readDefaults, [](const QStringList& arguments) {
  JsonFileSettingsStore store(arguments.value(0));
  return store.allKeys().isEmpty() ? 0 : 1;
});

// Gives the child's exit code, or -1 when it did not start, crashed, was killed by a signal or was
// still running after 30 seconds. A hang thus becomes a failed comparison, and the QProcess
// destructor ends the child that is left.
int runChildToEnd(const QString& name, const QStringList& arguments) {
  QProcess child;
  testing::startChild(child, name, arguments);
  if (!child.waitForFinished(30'000)) return -1;
  return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

// Holds the store's writes until released, and counts how many were started.
class WriteGate {
 public:
  // The returned function keeps a pointer to this gate, so the gate must outlive the store that
  // calls it. A write is counted before it waits, which lets a test learn that the writer has
  // arrived while it is still held. The wait gives up the mutex, so the other methods can get in
  // meanwhile.
  JsonFileSettingsStore::BeforeWrite hook() {
    return [this] {
      std::unique_lock lock(mutex_);
      ++entered_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
    };
  }
  // Opening is one-way. Later writes are still counted but pass straight through, so a test that
  // needs a second held write needs a new gate.
  void release() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  int entered() const {
    std::lock_guard lock(mutex_);
    return entered_;
  }
  // False after 30 seconds without enough writes. The condition tests the count itself, so a write
  // that arrived before this call is not missed.
  bool waitUntilEntered(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return entered_ >= count; });
  }

 private:
  mutable std::mutex mutex_;
  // Shared by the writer waiting for the gate to open and the test waiting for the count to rise.
  // Each change wakes all waiters, since waking just one could pick the wrong kind.
  std::condition_variable changed_;
  int entered_ = 0;
  bool open_ = false;
};

// A store whose writes wait for the gate. The gate opens before the store goes, so that a test
// that stops early never leaves the store waiting for a write that is never let through.
struct HeldStore {
  // The destructor body runs before the members are destroyed, so the gate is open by the time the
  // store's own destructor writes what is still waiting.
  explicit HeldStore(const QString& path) : store(path, gate.hook()) {}
  ~HeldStore() { gate.release(); }
  // Must stay declared before the store. Members are built in this order and destroyed in reverse,
  // so the hook's pointer is valid for the store's whole life.
  WriteGate gate;
  JsonFileSettingsStore store;
};

// The value is on disk when this returns, because the store is destroyed at the closing brace.
void writeNow(const QString& path, const QString& key, const QVariant& value) {
  JsonFileSettingsStore store(path);
  store.setObject(key, value);
}

// Reads through a new store, which knows nothing of changes still waiting in another one. It
// answers even while a write is held at the gate or the lock file is taken.
std::optional<QVariant> onDisk(const QString& path, const QString& key) { return JsonFileSettingsStore(path).object(key); }

// An absent value counts as zero: 10 becomes 11, and nothing becomes 1. The result depends on the
// value passed in, which makes it visible whether an update was applied again, and to what.
SettingsStore::ObjectChange addOne() {
  return [](const std::optional<QVariant>& current) -> std::optional<QVariant> {
    return QVariant(qint64{current ? current->toLongLong() + 1 : 1});
  };
}

class JsonFileSettingsStoreTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works with an unusable
  // folder.
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  // The "settings" folder does not exist at first. The store has to create it, and a test that
  // plants a file before a store has written must make the folder itself.
  QString path() const { return folder.filePath(QStringLiteral("settings/com.pellumar.app.json")); }

  QTemporaryDir folder;
};

TEST_F(JsonFileSettingsStoreTest, EveryKindSurvivesTheTripToAnotherProcess) {
  {
    // The inner scope destroys the store, and so writes its changes, before the child opens the
    // file.
    JsonFileSettingsStore store(path());
    writeEveryKind(store);
    EXPECT_EQ(differenceFromEveryKind(store), QString());
  }
  EXPECT_EQ(runChildToEnd(QStringLiteral("readEveryKind"), {path()}), 0);

  // The other direction uses a second file, so that values left by the first half can't hide
  // something the child failed to write.
  const QString other = folder.filePath(QStringLiteral("other.json"));
  ASSERT_EQ(runChildToEnd(QStringLiteral("writeEveryKind"), {other}), 0);
  JsonFileSettingsStore store(other);
  EXPECT_EQ(differenceFromEveryKind(store), QString());
}

TEST_F(JsonFileSettingsStoreTest, RemovalPersists) {
  JsonFileSettingsStore store(path());
  store.setBool(QStringLiteral("a"), true);
  store.setBool(QStringLiteral("b"), true);
  store.removeObject(QStringLiteral("a"));
  // The first store is still alive when the second reads the file, so the removal has to be waited
  // for.
  store.waitUntilWritten();
  JsonFileSettingsStore reopened(path());
  EXPECT_EQ(reopened.allKeys(), QStringList{QStringLiteral("b")});
}

TEST_F(JsonFileSettingsStoreTest, FilesArePrivate) {
  JsonFileSettingsStore store(path());
  store.setBool(QStringLiteral("a"), true);
  store.waitUntilWritten();
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
  // The mask leaves out the file type bits. What remains must be read and write for the owner and
  // nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The folder was made by the store, so its mode is the store's choice too; 0700 keeps others
  // from listing or entering it.
  ASSERT_EQ(::stat(QFile::encodeName(folder.filePath(QStringLiteral("settings"))).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(JsonFileSettingsStoreTest, AKilledWriterLeavesAWholeFile) {
  // The rounds share one path. From the second on, the file exists from the start, so the kill may
  // come before the new writer's first write; the file of an earlier round must then still be
  // whole.
  for (int round = 0; round < 5; ++round) {
    QProcess writer;
    testing::startChild(writer, QStringLiteral("rewriteForever"), {path()});
    ASSERT_TRUE(writer.waitForStarted());
    // Kill it mid-stream: once it has written at least once, at a different moment each round.
    testing::waitUntil([&] { return QFile::exists(path()); }, 30'000);
    // Gives 20, 57, 94, 131 and 168 milliseconds over the five rounds.
    QThread::msleep(20 + 37 * round);
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    // The process must be gone before the file is opened, or a last write could change what is
    // being checked.
    writer.waitForFinished();

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "round " << round;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << "round " << round;
    const QJsonObject state = document.object().value(QStringLiteral("state")).toObject();
    const qint64 generation = state.value(QStringLiteral("generation")).toInteger();
    // Valid JSON alone would not show that the value is of one piece. The letter worked out from
    // the stored generation and the full length of 20,000 must both match.
    EXPECT_EQ(state.value(QStringLiteral("payload")).toString(), QString(20'000, QChar(static_cast<char16_t>(u'a' + generation % 26))));
    // No temporary file of the killed writer masquerades as settings.
    JsonFileSettingsStore reader(path());
    EXPECT_EQ(reader.allKeys(), QStringList{QStringLiteral("state")});
  }
}

TEST_F(JsonFileSettingsStoreTest, AFullDiskKeepsTheSavedSettingsAndSaysWhy) {
  {
    // Saves the old value before the limit applies, since the store is destroyed at the end of
    // this scope.
    JsonFileSettingsStore store(path());
    store.setString(QStringLiteral("signature"), QStringLiteral("before"));
  }
  testing::LogCapture log;
  {
    JsonFileSettingsStore store(path());
    // Room for the lock and the old settings, not for the new value.
    testing::FileSizeLimit limit(4096);
    store.setString(QStringLiteral("signature"), QString(20'000, QLatin1Char('x')));
    // Must happen inside the scope. The limit is declared after the store and so is destroyed
    // first; without the wait, the write could run once the limit is lifted and succeed.
    store.waitUntilWritten();
  }
  JsonFileSettingsStore reopened(path());
  EXPECT_EQ(reopened.stringValue(QStringLiteral("signature")), QStringLiteral("before"));
  // Hidden files are listed too, so a leftover temporary file or lock file would show as a second
  // entry.
  EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QFileInfo(path()).fileName()});
  // The reason is built from EFBIG, the error for a write beyond the file size limit. Only the end
  // of a log line is compared, so a prefix before the message does no harm.
  const QString why =
      QStringLiteral("Settings not saved to %1: %2").arg(path(), QString::fromLocal8Bit(std::strerror(EFBIG)));
  const QStringList lines = log.captured();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.endsWith(why); }))
      << lines.join(u'\n').toStdString();
}

// A change that would make a file larger than the store reads is refused, in memory too: the next
// launch would move such a file aside with every setting in it.
TEST_F(JsonFileSettingsStoreTest, AChangeTooLargeForTheFileIsRefusedAndTheOtherSettingsStay) {
  JsonFileSettingsStore store(path());
  store.setString(QStringLiteral("signature"), QStringLiteral("before"));
  store.setString(QStringLiteral("theme"), QStringLiteral("dark"));
  store.waitUntilWritten();
  const QByteArray saved = fileBytes(path());
  testing::LogCapture log;
  // 17 MiB is 17,825,792 bytes, above the 16,777,216 allowed before the key and quotes are even
  // added.
  store.setString(QStringLiteral("signature"), QString(17 * 1024 * 1024, QLatin1Char('x')));
  EXPECT_EQ(store.stringValue(QStringLiteral("signature")), QStringLiteral("before"));
  store.waitUntilWritten();
  // Comparing the bytes also catches a rewrite that keeps the values but changes their layout or
  // order.
  EXPECT_EQ(fileBytes(path()), saved) << "the file was rewritten";
  const QStringList lines = log.captured();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
    return line.contains(QStringLiteral("more than the 16777216 a settings file may hold"));
  })) << lines.join(u'\n').toStdString();

  // A refused change must not block the ones after it. The same store takes this one, and the
  // reopened store finds it beside the untouched signature.
  store.setString(QStringLiteral("theme"), QStringLiteral("light"));
  store.waitUntilWritten();
  JsonFileSettingsStore reopened(path());
  EXPECT_EQ(reopened.stringValue(QStringLiteral("signature")), QStringLiteral("before"));
  EXPECT_EQ(reopened.stringValue(QStringLiteral("theme")), QStringLiteral("light"));
}

TEST_F(JsonFileSettingsStoreTest, ADamagedFileIsKeptAsideAndDefaultsAreServed) {
  // No store has run yet, so the folder is missing and opening the file for writing would fail
  // without this.
  QDir().mkpath(QFileInfo(path()).absolutePath());
  const QByteArray damaged = "{\"Pellumar.memoryMode\": \"bal";
  {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
  }

  // A message handler is a plain function pointer, so its lambda can't capture; a static variable
  // can be used without capturing. It outlives the test, hence the clearing for a repeated run in
  // the same process.
  static QStringList warnings;
  warnings.clear();
  const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && QString::fromUtf8(context.category) == QStringLiteral("com.pellumar.app.Settings")) {
      warnings.append(text);
    }
  });
  JsonFileSettingsStore store(path());
  EXPECT_EQ(store.allKeys(), QStringList());
  // Restored before the first ASSERT below. A fatal failure returns from the test at once and
  // would otherwise leave this handler in place for later tests.
  qInstallMessageHandler(previous);

  // One warning for both opening the store and listing its keys: the damage is reported once, not
  // at each read.
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings.first().contains(QStringLiteral("damaged")));

  const QStringList aside = QDir(QFileInfo(path()).absolutePath())
                                .entryList({QStringLiteral("com.pellumar.app.json.corrupt-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  QFile kept(QFileInfo(path()).absolutePath() + u'/' + aside.first());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The moved file holds the same bytes as before, so whatever was in it can still be recovered by
  // hand.
  EXPECT_EQ(kept.readAll(), damaged);

  // A new value starts a fresh file and leaves the damaged one where it was put.
  store.setBool(QStringLiteral("Pellumar.quietSpeechEnabled"), true);
  store.waitUntilWritten();
  EXPECT_EQ(JsonFileSettingsStore(path()).boolValue(QStringLiteral("Pellumar.quietSpeechEnabled")), true);
  EXPECT_TRUE(QFile::exists(kept.fileName()));
}

// Something at the settings path that is not a settings file must neither hang the start (a
// FIFO blocks an ordinary open until a writer comes) nor read forever (a link to /dev/zero). It
// is moved aside as it is, a link as a link, and the store starts from defaults.
TEST_F(JsonFileSettingsStoreTest, WhatIsNotARegularFileOfSettingsSizeIsMovedAsideUnread) {
  struct Case {
    const char* name;
    std::function<void(const QString& path)> plant;
    // The file type expected of the moved entry, which shows that the thing itself was moved and
    // not a copy of its content.
    mode_t type;
  };
  const Case cases[] = {
      {"a FIFO", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }, S_IFIFO},
      {"a link to an endless device",
       [](const QString& path) { ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(path).constData()), 0); }, S_IFLNK},
      {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }, S_IFDIR},
      {"a file of 17 MiB",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         // Sets the length without writing 17 MiB of data. The size is 1 MiB above the limit, so
         // the file has to be turned away for its length.
         ASSERT_TRUE(file.resize(17 * 1024 * 1024));
       },
       S_IFREG},
  };
  for (const Case& c : cases) {
    QTemporaryDir root;
    const QString settings = root.filePath(QStringLiteral("com.pellumar.app.json"));
    c.plant(settings);
    // Runs in a child because a blocked open or an endless read would hang this process. In a
    // child it ends as -1 after the timeout, and the case's name is printed.
    EXPECT_EQ(runChildToEnd(QStringLiteral("readDefaults"), {settings}), 0) << c.name;

    // QDir leaves out FIFOs and device files unless System is given, so without it some cases
    // would seem to have nothing moved aside.
    const QStringList aside = QDir(root.path()).entryList({QStringLiteral("com.pellumar.app.json.corrupt-*")},
                                                          QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    ASSERT_EQ(aside.size(), 1) << c.name;
    struct stat info {};
    // lstat looks at the link itself. stat would follow it to the device and report a character
    // device where a link is expected.
    ASSERT_EQ(::lstat(QFile::encodeName(root.filePath(aside.first())).constData(), &info), 0) << c.name;
    EXPECT_EQ(info.st_mode & S_IFMT, c.type) << c.name;
    // The link's target must still be the device: moving the link aside may not touch what it
    // points to.
    ASSERT_EQ(::stat("/dev/zero", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    // The path is free again, so an ordinary file can be written where the planted thing stood.
    JsonFileSettingsStore store(settings);
    store.setBool(QStringLiteral("Pellumar.quietSpeechEnabled"), true);
    store.waitUntilWritten();
    EXPECT_EQ(JsonFileSettingsStore(settings).boolValue(QStringLiteral("Pellumar.quietSpeechEnabled")), true) << c.name;
  }
}

// Values that JSON has no plain form for, or whose plain form the reader would take for a marker.
TEST_F(JsonFileSettingsStoreTest, ValuesThatLookLikeTheFilesOwnFormsReadBackEqual) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // As plain JSON this dictionary would look just like stored data: "AAE=" is Base64 for the bytes
  // 00 01. The store has to write it in another form to get a dictionary back.
  const QVariantMap onlyMarkerKey{{QStringLiteral("$data"), QStringLiteral("AAE=")}};
  struct Case {
    const char* key;
    QVariant value;
  };
  // The unsigned cases lie on both sides of the signed range: 2^63 is the first value a qint64
  // can't hold, while 7 fits either type. NaN is not in the table because it is unequal to itself
  // and would fail the comparison; it is tested apart.
  const Case cases[] = {
      {"dictionaryWithTheDataMarkerAsItsKey", onlyMarkerKey},
      {"dictionaryWithTheWrapperAsItsKey", QVariantMap{{QStringLiteral("$dictionary"), onlyMarkerKey}}},
      {"dictionaryWithOtherMarkers", QVariantMap{{QStringLiteral("$unsigned"), QStringLiteral("12")},
                                                 {QStringLiteral("$double"), QStringLiteral("nan")}}},
      {"dictionaryInAList", QVariantList{onlyMarkerKey, 1}},
      {"largestUnsigned", QVariant(std::numeric_limits<quint64>::max())},
      {"justAboveTheSignedRange", QVariant(static_cast<quint64>(std::numeric_limits<qint64>::max()) + 1)},
      {"smallUnsigned", QVariant(quint64{7})},
      {"infinity", inf},
      {"negativeInfinity", -inf},
      {"infinityInADictionary", QVariantMap{{QStringLiteral("limit"), inf}}},
  };
  {
    JsonFileSettingsStore store(path());
    for (const Case& c : cases) store.setObject(QString::fromUtf8(c.key), c.value);
    store.setDouble(QStringLiteral("nan"), nan);
  }
  JsonFileSettingsStore reopened(path());
  for (const Case& c : cases) {
    const auto value = reopened.object(QString::fromUtf8(c.key));
    ASSERT_TRUE(value) << c.key;
    EXPECT_EQ(*value, c.value) << c.key << ": " << qPrintable(value->toString());
    // Checks the kind besides the value, so that a dictionary read back as data, or data as a
    // dictionary, is reported as such.
    EXPECT_EQ(value->typeId() == QMetaType::QVariantMap, c.value.typeId() == QMetaType::QVariantMap) << c.key;
  }
  // Asks for the number as an unsigned integer, so that its exact value, 2^64 - 1 or
  // 18446744073709551615, is compared.
  EXPECT_EQ(reopened.object(QStringLiteral("largestUnsigned"))->toULongLong(), std::numeric_limits<quint64>::max());
  const auto readNan = reopened.doubleValue(QStringLiteral("nan"));
  ASSERT_TRUE(readNan);
  EXPECT_TRUE(std::isnan(*readNan));
}

// Files written before the markers above existed read as they always did.
TEST_F(JsonFileSettingsStoreTest, AFileOfTheEarlierFormReadsAsBefore) {
  QDir().mkpath(QFileInfo(path()).absolutePath());
  {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written by hand, not by a store, so that the test holds the old form fixed. "$top" and
    // "$other" begin like markers but are ordinary keys, while {"$data": ...} means data at the
    // top, in a dictionary and in a list.
    file.write(R"({"data": {"$data": "AAE="}, "$top": 1, "dictionary": {"$other": true, "nested": {"$data": "/w=="}},
                   "list": [{"$data": "AAE="}, 2], "big": 9007199254740993, "half": 0.5})");
  }
  JsonFileSettingsStore store(path());
  // The length is given because the first byte is NUL; without it the expected array would be
  // empty.
  EXPECT_EQ(store.dataValue(QStringLiteral("data")), QByteArray("\x00\x01", 2));
  EXPECT_EQ(store.integerValue(QStringLiteral("$top")), 1);
  // "/w==" decodes to the single byte ff, and "$other" stays an entry of the dictionary.
  EXPECT_EQ(store.dictionaryValue(QStringLiteral("dictionary")),
            (QVariantMap{{QStringLiteral("$other"), true}, {QStringLiteral("nested"), QByteArray("\xff", 1)}}));
  EXPECT_EQ(store.object(QStringLiteral("list")), QVariant(QVariantList{QByteArray("\x00\x01", 2), qint64{2}}));
  EXPECT_EQ(store.integerValue(QStringLiteral("big")), 9'007'199'254'740'993LL);
  EXPECT_EQ(store.doubleValue(QStringLiteral("half")), 0.5);
}

TEST_F(JsonFileSettingsStoreTest, TwoProcessesWritingAtOnceKeepEachOthersKeys) {
  QProcess first;
  QProcess second;
  testing::startChild(first, QStringLiteral("writeKeys"), {path(), QStringLiteral("first.")});
  testing::startChild(second, QStringLiteral("writeKeys"), {path(), QStringLiteral("second.")});
  ASSERT_TRUE(first.waitForFinished(30'000));
  ASSERT_TRUE(second.waitForFinished(30'000));
  ASSERT_EQ(first.exitCode(), 0);
  ASSERT_EQ(second.exitCode(), 0);
  // 40 keys from each child. A writer that saved just its own view of the settings would drop keys
  // the other had added since, and the count would fall below 80.
  EXPECT_EQ(JsonFileSettingsStore(path()).allKeys().size(), 80);
}

TEST_F(JsonFileSettingsStoreTest, UpdatesOfOneKeyFromTwoProcessesKeepEachOthersEntries) {
  QProcess first;
  QProcess second;
  // Harder than separate keys: both children change the same value, so an entry survives only if
  // reading, changing and writing happen as one step across processes.
  testing::startChild(first, QStringLiteral("addToDictionary"), {path(), QStringLiteral("first.")});
  testing::startChild(second, QStringLiteral("addToDictionary"), {path(), QStringLiteral("second.")});
  ASSERT_TRUE(first.waitForFinished(30'000));
  ASSERT_TRUE(second.waitForFinished(30'000));
  ASSERT_EQ(first.exitCode(), 0);
  ASSERT_EQ(second.exitCode(), 0);
  JsonFileSettingsStore store(path());
  EXPECT_EQ(store.dictionaryValue(QStringLiteral("shared")).value_or(QVariantMap()).size(), 80);

  // Answering nothing leaves the key alone, and a value of no storable kind is refused.
  store.updateObject(QStringLiteral("shared"), [](const std::optional<QVariant>&) { return std::optional<QVariant>(); });
  store.updateObject(QStringLiteral("shared"), [](const std::optional<QVariant>&) {
    return std::optional<QVariant>(QVariant::fromValue(QPoint(1, 2)));
  });
  // Still 80 after both calls: the empty answer did not remove the key, and the QPoint did not
  // replace it.
  EXPECT_EQ(store.dictionaryValue(QStringLiteral("shared")).value_or(QVariantMap()).size(), 80);
}

TEST_F(JsonFileSettingsStoreTest, AChangeByAnotherProcessIsSeenOnTheNextRead) {
  JsonFileSettingsStore store(path());
  store.setInteger(QStringLiteral("integer"), 1);
  // Written first, so that the other process's value of the key is the later one.
  store.waitUntilWritten();
  ASSERT_EQ(runChildToEnd(QStringLiteral("writeEveryKind"), {path()}), 0);
  // The same store object answers, without being reopened. Its own earlier 1 under "integer" must
  // have given way to the child's number.
  EXPECT_EQ(differenceFromEveryKind(store), QString());
}

// The caller never waits for the disk: what it changed reads back at once, while the file still
// holds what it held, until the write is let through.
TEST_F(JsonFileSettingsStoreTest, AChangeReadsBackAtOnceWhileItsWriteIsHeld) {
  const QString key = QStringLiteral("Pellumar.signature");
  struct Case {
    const char* name;
    std::function<void(SettingsStore&)> change;
    std::optional<QVariant> expected;
  };
  // Each case starts from "old" on disk. The empty optional stands for a key that is gone, and the
  // update shows that the function is given the stored value: "old" becomes "old+more".
  const Case cases[] = {
      {"a set", [&](SettingsStore& store) { store.setString(key, QStringLiteral("new")); }, QVariant(QStringLiteral("new"))},
      {"a removal", [&](SettingsStore& store) { store.removeObject(key); }, std::nullopt},
      {"an update",
       [&](SettingsStore& store) {
         store.updateObject(key, [](const std::optional<QVariant>& current) -> std::optional<QVariant> {
           return QVariant(current.value_or(QVariant()).toString() + QStringLiteral("+more"));
         });
       },
       QVariant(QStringLiteral("old+more"))},
  };
  for (const Case& c : cases) {
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("settings.json"));
    writeNow(file, key, QStringLiteral("old"));
    // A new gate for each case, since the one released at the end of the previous case can't be
    // closed again.
    HeldStore held(file);
    ASSERT_EQ(held.store.object(key), QVariant(QStringLiteral("old"))) << c.name;

    c.change(held.store);
    EXPECT_EQ(held.store.object(key), c.expected) << c.name;
    EXPECT_EQ(held.store.allKeys().contains(key), c.expected.has_value()) << c.name;
    // Without this wait, the old value on disk might just mean that the writer had not started
    // yet. Now it shows that the write is being held.
    ASSERT_TRUE(held.gate.waitUntilEntered(1)) << c.name;
    EXPECT_EQ(onDisk(file, key), QVariant(QStringLiteral("old"))) << c.name;
    // With a wait of zero this asks for the state without blocking; false means that changes are
    // still waiting.
    EXPECT_FALSE(held.store.waitUntilWritten(std::chrono::milliseconds(0))) << c.name;

    held.gate.release();
    held.store.waitUntilWritten();
    EXPECT_EQ(onDisk(file, key), c.expected) << c.name;
    EXPECT_EQ(held.store.object(key), c.expected) << c.name;
  }
}

// Changes that queue up behind a held write go to the file in one write, applied in the order
// they were made.
TEST_F(JsonFileSettingsStoreTest, QueuedChangesAreWrittenTogetherInTheirOrder) {
  const QString key = QStringLiteral("count");
  using Step = std::function<void(SettingsStore&)>;
  const Step set1 = [&](SettingsStore& store) { store.setInteger(key, 1); };
  const Step set2 = [&](SettingsStore& store) { store.setInteger(key, 2); };
  const Step set3 = [&](SettingsStore& store) { store.setInteger(key, 3); };
  const Step set7 = [&](SettingsStore& store) { store.setInteger(key, 7); };
  const Step remove = [&](SettingsStore& store) { store.removeObject(key); };
  const Step increment = [&](SettingsStore& store) { store.updateObject(key, addOne()); };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::optional<qint64> expected;
  };
  // The file holds 10 at the start of each case. Three updates give 10 + 1 + 1 + 1 = 13, and an
  // update after a removal finds nothing and gives 1. A wrong order shows in the result: a set to
  // 7 made last must win over the updates before it.
  const Case cases[] = {
      {"the last of three sets", {set1, set2, set3}, 3},
      {"a removal after a set", {set1, remove}, std::nullopt},
      {"a set after a removal", {remove, set7}, 7},
      {"updates after a set", {set1, increment, increment}, 3},
      {"updates of the stored value", {increment, increment, increment}, 13},
      {"a set after updates", {increment, increment, set7}, 7},
      {"an update after a removal", {remove, increment}, 1},
  };
  for (const Case& c : cases) {
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("settings.json"));
    writeNow(file, key, qint64{10});
    {
      HeldStore held(file);
      for (const Step& step : c.steps) step(held.store);
      EXPECT_EQ(held.store.integerValue(key), c.expected) << c.name;
      held.gate.release();
      held.store.waitUntilWritten();
      // The writer may reach the gate after the first step, while later ones are still being made.
      // A count of one shows that those still join the same write.
      EXPECT_EQ(held.gate.entered(), 1) << c.name;
    }
    EXPECT_EQ(JsonFileSettingsStore(file).integerValue(key), c.expected) << c.name;
  }
}

// Another process (here another store on the same file) writes while this one's changes wait:
// its change is seen here, under this store's changes, and the write keeps both. An update is
// applied again to the value the file holds when it is written.
TEST_F(JsonFileSettingsStoreTest, AnotherWritersChangeIsMergedUnderTheChangesStillWaiting) {
  writeNow(path(), QStringLiteral("count"), qint64{1});
  HeldStore held(path());
  held.store.setString(QStringLiteral("local"), QStringLiteral("mine"));
  held.store.updateObject(QStringLiteral("count"), addOne());
  ASSERT_EQ(held.store.integerValue(QStringLiteral("count")), 2);
  ASSERT_TRUE(held.gate.waitUntilEntered(1));
  {
    // This store's changes reach the file while the first one's write stands at the gate, so the
    // held write can't have taken the lock file yet. They are on disk when the scope ends.
    JsonFileSettingsStore other(path());
    other.setString(QStringLiteral("theirs"), QStringLiteral("added"));
    other.setInteger(QStringLiteral("count"), 100);
    other.setString(QStringLiteral("local"), QStringLiteral("overwritten"));
  }

  EXPECT_EQ(held.store.stringValue(QStringLiteral("theirs")), QStringLiteral("added"));
  EXPECT_EQ(held.store.stringValue(QStringLiteral("local")), QStringLiteral("mine"));
  // The update runs again on the other writer's 100 and gives 101. Keeping the 2 worked out
  // earlier would have lost that writer's change.
  EXPECT_EQ(held.store.integerValue(QStringLiteral("count")), 101);

  held.gate.release();
  held.store.waitUntilWritten();
  JsonFileSettingsStore reopened(path());
  EXPECT_EQ(reopened.stringValue(QStringLiteral("theirs")), QStringLiteral("added"));
  EXPECT_EQ(reopened.stringValue(QStringLiteral("local")), QStringLiteral("mine"));
  // 101 and not 102: what was shown while waiting was a preview, and the file gets the update
  // once.
  EXPECT_EQ(reopened.integerValue(QStringLiteral("count")), 101);
  EXPECT_EQ(held.store.integerValue(QStringLiteral("count")), 101);
}

TEST_F(JsonFileSettingsStoreTest, AStoreThatGoesWithChangesWaitingLeavesThemAllOnDisk) {
  writeNow(path(), QStringLiteral("count"), qint64{5});
  {
    HeldStore held(path());
    for (int i = 0; i < 20; ++i) held.store.setInteger(QStringLiteral("key.") + QString::number(i), i);
    held.store.removeObject(QStringLiteral("key.3"));
    held.store.updateObject(QStringLiteral("count"), addOne());
    ASSERT_TRUE(held.gate.waitUntilEntered(1));
    // Shows that nothing had been written before the store went, so what is found below was
    // written during its destruction.
    EXPECT_FALSE(onDisk(path(), QStringLiteral("key.0")).has_value());
  }
  JsonFileSettingsStore reopened(path());
  for (int i = 0; i < 20; ++i) {
    // key.3 was set and then removed while both changes waited, so it must be absent; the other 19
    // keys hold their index.
    const std::optional<qint64> expected = i == 3 ? std::nullopt : std::optional<qint64>(i);
    EXPECT_EQ(reopened.integerValue(QStringLiteral("key.") + QString::number(i)), expected) << i;
  }
  EXPECT_EQ(reopened.integerValue(QStringLiteral("count")), 6);
}

// The lock file another writer holds is waited for on the writer's thread, never by the caller.
TEST_F(JsonFileSettingsStoreTest, AChangeDoesNotWaitForTheLockFile) {
  writeNow(path(), QStringLiteral("theme"), QStringLiteral("dark"));
  // The name has to match the lock file the store uses, the settings path plus ".lock". Under
  // another name nothing would be held up.
  QLockFile lock(path() + QStringLiteral(".lock"));
  ASSERT_TRUE(lock.tryLock(0));
  JsonFileSettingsStore store(path());
  store.setString(QStringLiteral("theme"), QStringLiteral("light"));
  EXPECT_EQ(store.stringValue(QStringLiteral("theme")), QStringLiteral("light"));
  // Had the change waited for the lock, it would have been written by now.
  EXPECT_EQ(onDisk(path(), QStringLiteral("theme")), QVariant(QStringLiteral("dark")));
  lock.unlock();
  // The writer can go on once the lock is free, and this waits until it has.
  store.waitUntilWritten();
  EXPECT_EQ(onDisk(path(), QStringLiteral("theme")), QVariant(QStringLiteral("light")));
}

// A change too large for the file is refused when it is made, before any write: the store and
// the file never disagree about it.
TEST_F(JsonFileSettingsStoreTest, AChangeTooLargeIsRefusedWhileAnEarlierWriteIsHeld) {
  writeNow(path(), QStringLiteral("signature"), QStringLiteral("before"));
  HeldStore held(path());
  held.store.setString(QStringLiteral("theme"), QStringLiteral("light"));
  testing::LogCapture log;
  // The writer is already busy with the theme, so this covers a refusal with a change still
  // queued. The theme must neither be dropped nor delayed by it.
  held.store.setString(QStringLiteral("signature"), QString(17 * 1024 * 1024, QLatin1Char('x')));
  EXPECT_EQ(held.store.stringValue(QStringLiteral("signature")), QStringLiteral("before"));
  // Taken before the gate opens, so the message must come from the call that made the change and
  // not from the writer.
  const QStringList lines = log.captured();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
    return line.contains(QStringLiteral("more than the 16777216 a settings file may hold"));
  })) << lines.join(u'\n').toStdString();
  held.gate.release();
  held.store.waitUntilWritten();
  JsonFileSettingsStore reopened(path());
  EXPECT_EQ(reopened.stringValue(QStringLiteral("signature")), QStringLiteral("before"));
  EXPECT_EQ(reopened.stringValue(QStringLiteral("theme")), QStringLiteral("light"));
}

// A file damaged while a change waits is found by the writer, which moves it aside and writes
// the change to a fresh file.
TEST_F(JsonFileSettingsStoreTest, AFileDamagedBeforeTheWriteIsMovedAsideByTheWriter) {
  writeNow(path(), QStringLiteral("theme"), QStringLiteral("dark"));
  const QByteArray damaged = "{\"theme\": \"da";
  HeldStore held(path());
  held.store.setBool(QStringLiteral("Pellumar.quietSpeechEnabled"), true);
  // The writer now stands just before its write. The damage below therefore comes after the change
  // was accepted and before the writer reads the file.
  ASSERT_TRUE(held.gate.waitUntilEntered(1));
  {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
  }
  held.gate.release();
  held.store.waitUntilWritten();

  const QStringList aside = QDir(QFileInfo(path()).absolutePath())
                                .entryList({QStringLiteral("com.pellumar.app.json.corrupt-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(fileBytes(QFileInfo(path()).absolutePath() + u'/' + aside.first()), damaged);
  JsonFileSettingsStore reopened(path());
  // The theme was lost with the damaged file and is not brought back from what the store had read
  // before; the waiting change is the one key in the new file.
  EXPECT_EQ(reopened.allKeys(), QStringList{QStringLiteral("Pellumar.quietSpeechEnabled")});
  // The store that lived through the damage must agree with the file, not go on showing the old
  // theme.
  EXPECT_EQ(held.store.allKeys(), QStringList{QStringLiteral("Pellumar.quietSpeechEnabled")});
}

// A valid name holds letters, digits, dots, underscores or hyphens in these cases. The refused
// ones are empty, begin with a dot, or contain a slash or a space, so a name can't lead to another
// folder or a hidden file.
TEST(SettingsStoreNames, OnlyPlainFileNamesAreUsed) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {{"com.pellumar.app", true}, {"Pellumar_QA-2", true}, {"", false},        {".hidden", false},
               {"..", false},              {"../escape", false},    {"a/b", false},    {"name with space", false}};
  for (const Case& c : cases) EXPECT_EQ(isValidSettingsStoreName(QString::fromUtf8(c.name)), c.valid) << c.name;
}

}  // namespace
}  // namespace pellumar::platform
