#include "posix/MediaCodecsLoader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

#include "pellumar/platform/audio/AudioFileStream.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/testing/fixtures/ChildProcess.h"

namespace pellumar::platform {
namespace {

bool mapsMediaCodecs() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return true;
  const QByteArray mapped = maps.readAll();
  return mapped.contains("libavcodec") || mapped.contains("libavformat") || mapped.contains("PellumarMediaCodecs");
}

// A second of the recorder's own recording, and the same second at 48 kHz, which only FFmpeg
// can bring to 16 kHz.
bool writeRecordings(const QString& folder) {
  for (const int rate : {16000, 48000}) {
    WavFileWriter writer;
    std::vector<float> samples(static_cast<size_t>(rate), 0.25f);
    if (!writer.open(QDir(folder).filePath(QStringLiteral("%1.wav").arg(rate)), rate) ||
        !writer.write(samples.data(), rate) || !writer.finish()) {
      return false;
    }
  }
  return true;
}

// Reads a dictation's recording (at once and as a stream) and tells whether FFmpeg was mapped for
// it; then a file that needs FFmpeg, to show that the check sees the module once it is there.
PELLUMAR_TEST_CHILD(readRecordingThenOtherFile, [](const QStringList& arguments) {
  const QString folder = arguments.value(0);
  if (!writeRecordings(folder) || mapsMediaCodecs()) return 2;
  const auto recording = systemMediaReader()->readAudio(folder + QStringLiteral("/16000.wav"), {16000, 1});
  if (!recording || recording->samples.size() != 16000) return 3;
  auto stream = openAudioFileStream(folder + QStringLiteral("/16000.wav"), {16000, 1});
  if (!stream || !(*stream)->read(20000) || (*stream)->durationSeconds() != 1.0) return 3;
  if (mapsMediaCodecs()) return 4;
  const auto other = systemMediaReader()->readAudio(folder + QStringLiteral("/48000.wav"), {16000, 1});
  if (!other) return 5;
  return mapsMediaCodecs() ? 0 : 6;
});

// The same program started from a folder with no module beside it: a file that needs FFmpeg fails
// with the loader's reason, every time, and a recording still reads.
PELLUMAR_TEST_CHILD(readWithoutTheModule, [](const QStringList& arguments) {
  const QString folder = arguments.value(0);
  if (!writeRecordings(folder)) return 2;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto other = systemMediaReader()->readAudio(folder + QStringLiteral("/48000.wav"), {16000, 1});
    if (other || other.error().kind != MediaReaderError::Kind::cannotOpen ||
        !other.error().detail.startsWith(QStringLiteral("the media codecs could not be loaded: "))) {
      return 3;
    }
    const auto stream = openAudioFileStream(folder + QStringLiteral("/48000.wav"), {16000, 1});
    if (stream || stream.error().detail != other.error().detail) return 4;
  }
  const auto recording = systemMediaReader()->readAudio(folder + QStringLiteral("/16000.wav"), {16000, 1});
  return recording && recording->samples.size() == 16000 ? 0 : 5;
});

int runChildProgram(QProcess& child) {
  EXPECT_TRUE(child.waitForStarted());
  EXPECT_TRUE(child.waitForFinished(60'000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  return child.exitCode();
}

TEST(MediaCodecsLoaderTest, ADictationRecordingIsReadWithoutLoadingTheCodecs) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QProcess child;
  testing::startChild(child, QStringLiteral("readRecordingThenOtherFile"), {folder.path()});
  EXPECT_EQ(runChildProgram(child), 0) << "2: set-up, 3: a recording unread, 4: FFmpeg mapped for a recording, "
                                          "5: the other file unread, 6: the check never sees the module";
}

TEST(MediaCodecsLoaderTest, WithoutTheModuleOnlyFilesThatNeedItFail) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A copy of this program in a bin/ folder without a lib/ beside it.
  ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("bin")));
  const QString copy = folder.filePath(QStringLiteral("bin/") + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(copy, {QStringLiteral("--child=readWithoutTheModule"), folder.path()});
  EXPECT_EQ(runChildProgram(child), 0) << "2: set-up, 3: no clear error, 4: the stream's error differs, 5: a recording unread";
}

TEST(MediaCodecsLoaderTest, AModuleThatCannotBeLoadedIsAClearError) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString notAModule = folder.filePath(QStringLiteral("libPellumarMediaCodecs.so"));
  QFile file(notAModule);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray("not a shared object, only a text with its name\n").repeated(20));
  file.close();
  // A real shared object, but not ours: the C library this program already uses.
  Dl_info libc{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&dlopen), &libc), 0);

  const struct {
    const char* name;
    QString path;
    const char* because;  // what dlerror says, in part
  } cases[] = {
      {"missing", folder.filePath(QStringLiteral("absent/libPellumarMediaCodecs.so")), "No such file or directory"},
      {"not a shared object", notAModule, "invalid ELF header"},
      {"without the entry point", QString::fromLocal8Bit(libc.dli_fname), "pellumarMediaCodecs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto loaded = loadMediaCodecs(c.path);
    ASSERT_FALSE(loaded.hasValue());
    EXPECT_EQ(loaded.error().kind, MediaReaderError::Kind::cannotOpen);
    EXPECT_TRUE(loaded.error().detail.startsWith(QStringLiteral("the media codecs could not be loaded: ")))
        << loaded.error().detail.toStdString();
    EXPECT_TRUE(loaded.error().detail.contains(QString::fromLatin1(c.because))) << loaded.error().detail.toStdString();
  }
}

TEST(MediaCodecsLoaderTest, TheModuleIsFoundFromTheProgramsOwnFolder) {
  const auto path = mediaCodecsPath();
  ASSERT_TRUE(path) << path.error().detail.toStdString();
  const QString programFolder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
  EXPECT_EQ(*path, QDir::cleanPath(programFolder + QStringLiteral("/../lib/pellumar/libPellumarMediaCodecs.so")));
  const auto loaded = mediaCodecs();
  ASSERT_TRUE(loaded) << loaded.error().detail.toStdString();
  EXPECT_EQ(*loaded, *loadMediaCodecs(*path)) << "the module is loaded once";
  EXPECT_EQ((*loaded)->mediaReader(), (*loaded)->mediaReader());
}

}  // namespace
}  // namespace pellumar::platform
