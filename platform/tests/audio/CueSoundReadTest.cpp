// A cue sound is read whole into memory, from a path a user's sound theme may point anywhere: only
// a regular file within the cue bound is read, and anything else is refused at once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "posix/WavFile.h"

namespace pellumar::platform {
namespace {

// A second of silence as 16-bit mono PCM at 16 kHz.
QByteArray silentCue() {
  const QByteArray samples(32000, '\0');
  QByteArray bytes("RIFF");
  const auto le32 = [&bytes](quint32 v) { for (int i = 0; i < 4; ++i) bytes.append(char((v >> (8 * i)) & 0xff)); };
  const auto le16 = [&bytes](quint16 v) { bytes.append(char(v & 0xff)); bytes.append(char(v >> 8)); };
  le32(36 + static_cast<quint32>(samples.size()));
  bytes.append("WAVEfmt ");
  le32(16);
  le16(1);
  le16(1);
  le32(16000);
  le32(32000);
  le16(2);
  le16(16);
  bytes.append("data");
  le32(static_cast<quint32>(samples.size()));
  return bytes + samples;
}

QString cueFile(const QDir& folder) {
  const QString path = folder.filePath(QStringLiteral("cue.wav"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(silentCue());
  return path;
}

struct CueReadCase {
  const char* name;
  std::function<QString(const QDir&)> make;
  const char* says;  // in the refusal; nothing for a cue that reads
};

class CueSoundRead : public ::testing::TestWithParam<CueReadCase> {};

// Before the bound a FIFO kept the read waiting for a writer and the zero device filled the
// memory: a refusal here is also the proof that the read ended.
TEST_P(CueSoundRead, OnlyARegularFileWithinTheCueBoundIsRead) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = GetParam().make(QDir(folder.path()));
  const auto read = WavFile::read(path);
  if (GetParam().says == nullptr) {
    ASSERT_TRUE(read) << qPrintable(read.error());
    EXPECT_EQ(read->samples.size(), 32000);
    return;
  }
  ASSERT_FALSE(read);
  EXPECT_TRUE(read.error().contains(path)) << qPrintable(read.error());
  EXPECT_TRUE(read.error().contains(QLatin1String(GetParam().says))) << qPrintable(read.error());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CueSoundRead,
    ::testing::Values(
        CueReadCase{"aShortCue", cueFile, nullptr},
        CueReadCase{"aLinkToAShortCue",
                    [](const QDir& d) {
                      const QString link = d.filePath(QStringLiteral("link.wav"));
                      QFile::link(cueFile(d), link);
                      return link;
                    },
                    nullptr},
        CueReadCase{"theZeroDevice", [](const QDir&) { return QStringLiteral("/dev/zero"); }, "not a regular file"},
        CueReadCase{"aLinkToTheZeroDevice",
                    [](const QDir& d) {
                      const QString link = d.filePath(QStringLiteral("zero.wav"));
                      QFile::link(QStringLiteral("/dev/zero"), link);
                      return link;
                    },
                    "not a regular file"},
        CueReadCase{"aFifoWithoutAWriter",
                    [](const QDir& d) {
                      const QString fifo = d.filePath(QStringLiteral("fifo.wav"));
                      ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
                      return fifo;
                    },
                    "not a regular file"},
        CueReadCase{"aFileLargerThanAnyCue",
                    [](const QDir& d) {
                      const QString path = cueFile(d);
                      QFile file(path);
                      // Sparse: the size alone must refuse it.
                      if (file.open(QIODevice::ReadWrite)) file.resize(17 * 1024 * 1024);
                      return path;
                    },
                    "too large"},
        CueReadCase{"aMissingFile", [](const QDir& d) { return d.filePath(QStringLiteral("missing.wav")); },
                    "could not be opened"}),
    [](const ::testing::TestParamInfo<CueReadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::platform
