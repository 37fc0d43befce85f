#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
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
QByteArray awkwardData() { return QByteArray(awkwardBytes, sizeof awkwardBytes - 1); }

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One value of every kind a store keeps.
void writeEveryKind(SettingsStore& store) {
  store.setBool(QStringLiteral("bool"), true);
  store.setInteger(QStringLiteral("integer"), 9'007'199'254'740'993LL);  // beyond a double's exact range
  store.setInteger(QStringLiteral("negative"), -42);
  store.setDouble(QStringLiteral("double"), 0.1);
  store.setString(QStringLiteral("string"), QStringLiteral("Grüße \"quoted\" ✓"));
  store.setData(QStringLiteral("data"), awkwardData());
  store.setStringArray(QStringLiteral("strings"), {QStringLiteral("a"), QString(), QStringLiteral("c")});
  store.setDictionary(QStringLiteral("dictionary"),
                      {{QStringLiteral("inputLanguageCode"), QStringLiteral("en")},
                       {QStringLiteral("count"), 3},
                       {QStringLiteral("nested"), QVariantMap{{QStringLiteral("on"), false}}}});
}

// Empty when the store holds exactly what writeEveryKind wrote, otherwise the first difference.
QString differenceFromEveryKind(const SettingsStore& store) {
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
  if (!dictionary || dictionary->value(QStringLiteral("inputLanguageCode")) != QStringLiteral("en") ||
      dictionary->value(QStringLiteral("count")).toLongLong() != 3 ||
      dictionary->value(QStringLiteral("nested")).toMap().value(QStringLiteral("on")) != false) {
    return QStringLiteral("dictionary");
  }
  return {};
}

PELLUMAR_TEST_CHILD(readEveryKind, [](const QStringList& arguments) {
  JsonFileSettingsStore store(arguments.value(0));
  const QString difference = differenceFromEveryKind(store);
  if (!difference.isEmpty()) std::fprintf(stderr, "differs at %s\n", qUtf8Printable(difference));
  return difference.isEmpty() ? 0 : 1;
});

PELLUMAR_TEST_CHILD(writeEveryKind, [](const QStringList& arguments) {
  JsonFileSettingsStore store(arguments.value(0));
  writeEveryKind(store);
  return 0;
});

// Rewrites the store forever; each write carries a payload that says which generation it is.
PELLUMAR_TEST_CHILD(rewriteForever, [](const QStringList& arguments) {
  JsonFileSettingsStore store(arguments.value(0));
  for (qint64 generation = 0;; ++generation) {
    store.setDictionary(QStringLiteral("state"),
                        {{QStringLiteral("generation"), QVariant(generation)},
                         {QStringLiteral("payload"), QString(20'000, QChar(static_cast<char16_t>(u'a' + generation % 26)))}});
  }
  return 0;
});

PELLUMAR_TEST_CHILD(writeKeys, [](const QStringList& arguments) {
  JsonFileSettingsStore store(arguments.value(0));
  for (int i = 0; i < 40; ++i) store.setInteger(arguments.value(1) + QString::number(i), i);
  return 0;
});

// Adds its own entries to one shared dictionary, one read-modify-write at a time.
PELLUMAR_TEST_CHILD(addToDictionary, [](const QStringList& arguments) {
  JsonFileSettingsStore store(arguments.value(0));
  for (int i = 0; i < 40; ++i) {
    store.updateObject(QStringLiteral("shared"), [&](const std::optional<QVariant>& current) -> std::optional<QVariant> {
      QVariantMap entries = current ? current->toMap() : QVariantMap();
      entries.insert(arguments.value(1) + QString::number(i), i);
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

int runChildToEnd(const QString& name, const QStringList& arguments) {
  QProcess child;
  testing::startChild(child, name, arguments);
  if (!child.waitForFinished(30'000)) return -1;
  return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

class JsonFileSettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  QString path() const { return folder.filePath(QStringLiteral("settings/com.pellumar.app.json")); }

  QTemporaryDir folder;
};

TEST_F(JsonFileSettingsStoreTest, EveryKindSurvivesTheTripToAnotherProcess) {
  {
    JsonFileSettingsStore store(path());
    writeEveryKind(store);
    EXPECT_EQ(differenceFromEveryKind(store), QString());
  }
  EXPECT_EQ(runChildToEnd(QStringLiteral("readEveryKind"), {path()}), 0);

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
  JsonFileSettingsStore reopened(path());
  EXPECT_EQ(reopened.allKeys(), QStringList{QStringLiteral("b")});
}

TEST_F(JsonFileSettingsStoreTest, FilesArePrivate) {
  JsonFileSettingsStore store(path());
  store.setBool(QStringLiteral("a"), true);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(QFile::encodeName(folder.filePath(QStringLiteral("settings"))).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(JsonFileSettingsStoreTest, AKilledWriterLeavesAWholeFile) {
  for (int round = 0; round < 5; ++round) {
    QProcess writer;
    testing::startChild(writer, QStringLiteral("rewriteForever"), {path()});
    ASSERT_TRUE(writer.waitForStarted());
    // Kill it mid-stream: once it has written at least once, at a different moment each round.
    testing::waitUntil([&] { return QFile::exists(path()); }, 30'000);
    QThread::msleep(20 + 37 * round);
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    writer.waitForFinished();

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "round " << round;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << "round " << round;
    const QJsonObject state = document.object().value(QStringLiteral("state")).toObject();
    const qint64 generation = state.value(QStringLiteral("generation")).toInteger();
    EXPECT_EQ(state.value(QStringLiteral("payload")).toString(), QString(20'000, QChar(static_cast<char16_t>(u'a' + generation % 26))));
    // No temporary file of the killed writer masquerades as settings.
    JsonFileSettingsStore reader(path());
    EXPECT_EQ(reader.allKeys(), QStringList{QStringLiteral("state")});
  }
}

TEST_F(JsonFileSettingsStoreTest, AFullDiskKeepsTheSavedSettingsAndSaysWhy) {
  {
    JsonFileSettingsStore store(path());
    store.setString(QStringLiteral("signature"), QStringLiteral("before"));
  }
  testing::LogCapture log;
  {
    JsonFileSettingsStore store(path());
    // Room for the lock and the old settings, not for the new value.
    testing::FileSizeLimit limit(4096);
    store.setString(QStringLiteral("signature"), QString(20'000, QLatin1Char('x')));
  }
  JsonFileSettingsStore reopened(path());
  EXPECT_EQ(reopened.stringValue(QStringLiteral("signature")), QStringLiteral("before"));
  EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QFileInfo(path()).fileName()});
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
  const QByteArray saved = fileBytes(path());
  testing::LogCapture log;
  store.setString(QStringLiteral("signature"), QString(17 * 1024 * 1024, QLatin1Char('x')));
  EXPECT_EQ(store.stringValue(QStringLiteral("signature")), QStringLiteral("before"));
  EXPECT_EQ(fileBytes(path()), saved) << "the file was rewritten";
  const QStringList lines = log.captured();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
    return line.contains(QStringLiteral("more than the 16777216 a settings file may hold"));
  })) << lines.join(u'\n').toStdString();

  store.setString(QStringLiteral("theme"), QStringLiteral("light"));
  JsonFileSettingsStore reopened(path());
  EXPECT_EQ(reopened.stringValue(QStringLiteral("signature")), QStringLiteral("before"));
  EXPECT_EQ(reopened.stringValue(QStringLiteral("theme")), QStringLiteral("light"));
}

TEST_F(JsonFileSettingsStoreTest, ADamagedFileIsKeptAsideAndDefaultsAreServed) {
  QDir().mkpath(QFileInfo(path()).absolutePath());
  const QByteArray damaged = "{\"Pellumar.memoryMode\": \"bal";
  {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
  }

  static QStringList warnings;
  warnings.clear();
  const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && QString::fromUtf8(context.category) == QStringLiteral("com.pellumar.app.Settings")) {
      warnings.append(text);
    }
  });
  JsonFileSettingsStore store(path());
  EXPECT_EQ(store.allKeys(), QStringList());
  qInstallMessageHandler(previous);

  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings.first().contains(QStringLiteral("damaged")));

  const QStringList aside = QDir(QFileInfo(path()).absolutePath())
                                .entryList({QStringLiteral("com.pellumar.app.json.corrupt-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  QFile kept(QFileInfo(path()).absolutePath() + u'/' + aside.first());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), damaged);

  // A new value starts a fresh file and leaves the damaged one where it was put.
  store.setBool(QStringLiteral("Pellumar.quietSpeechEnabled"), true);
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
         ASSERT_TRUE(file.resize(17 * 1024 * 1024));
       },
       S_IFREG},
  };
  for (const Case& c : cases) {
    QTemporaryDir root;
    const QString settings = root.filePath(QStringLiteral("com.pellumar.app.json"));
    c.plant(settings);
    EXPECT_EQ(runChildToEnd(QStringLiteral("readDefaults"), {settings}), 0) << c.name;

    const QStringList aside = QDir(root.path()).entryList({QStringLiteral("com.pellumar.app.json.corrupt-*")},
                                                          QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    ASSERT_EQ(aside.size(), 1) << c.name;
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(root.filePath(aside.first())).constData(), &info), 0) << c.name;
    EXPECT_EQ(info.st_mode & S_IFMT, c.type) << c.name;
    ASSERT_EQ(::stat("/dev/zero", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    JsonFileSettingsStore store(settings);
    store.setBool(QStringLiteral("Pellumar.quietSpeechEnabled"), true);
    EXPECT_EQ(JsonFileSettingsStore(settings).boolValue(QStringLiteral("Pellumar.quietSpeechEnabled")), true) << c.name;
  }
}

// Values that JSON has no plain form for, or whose plain form the reader would take for a marker.
TEST_F(JsonFileSettingsStoreTest, ValuesThatLookLikeTheFilesOwnFormsReadBackEqual) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const QVariantMap onlyMarkerKey{{QStringLiteral("$data"), QStringLiteral("AAE=")}};
  struct Case {
    const char* key;
    QVariant value;
  };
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
    EXPECT_EQ(value->typeId() == QMetaType::QVariantMap, c.value.typeId() == QMetaType::QVariantMap) << c.key;
  }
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
    file.write(R"({"data": {"$data": "AAE="}, "$top": 1, "dictionary": {"$other": true, "nested": {"$data": "/w=="}},
                   "list": [{"$data": "AAE="}, 2], "big": 9007199254740993, "half": 0.5})");
  }
  JsonFileSettingsStore store(path());
  EXPECT_EQ(store.dataValue(QStringLiteral("data")), QByteArray("\x00\x01", 2));
  EXPECT_EQ(store.integerValue(QStringLiteral("$top")), 1);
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
  EXPECT_EQ(JsonFileSettingsStore(path()).allKeys().size(), 80);
}

TEST_F(JsonFileSettingsStoreTest, UpdatesOfOneKeyFromTwoProcessesKeepEachOthersEntries) {
  QProcess first;
  QProcess second;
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
  EXPECT_EQ(store.dictionaryValue(QStringLiteral("shared")).value_or(QVariantMap()).size(), 80);
}

TEST_F(JsonFileSettingsStoreTest, AChangeByAnotherProcessIsSeenOnTheNextRead) {
  JsonFileSettingsStore store(path());
  store.setInteger(QStringLiteral("integer"), 1);
  ASSERT_EQ(runChildToEnd(QStringLiteral("writeEveryKind"), {path()}), 0);
  EXPECT_EQ(differenceFromEveryKind(store), QString());
}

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
