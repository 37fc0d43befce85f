#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <functional>
#include <optional>

#include "pellumar/testing/CaseEnvironment.h"
#include "posix/WavFile.h"
#include "pellumar/testing/fixtures/PrivatePulseServer.h"
#include "pellumar/platform/audio/PulseSoundPlayer.h"
#include "pellumar/testing/TestPaths.h"
#include "MainThreadTurning.h"

namespace pellumar::platform {
namespace {

void append16(QByteArray& out, std::uint16_t v) {
  out.append(char(v & 0xff));
  out.append(char(v >> 8));
}
void append32(QByteArray& out, std::uint32_t v) {
  append16(out, std::uint16_t(v & 0xffff));
  append16(out, std::uint16_t(v >> 16));
}

// A WAV file as a writer would lay it out; `extensible` uses the extensible format chunk.
QByteArray wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const QByteArray& samples,
               bool extensible = false) {
  QByteArray fmt;
  append16(fmt, extensible ? 0xFFFE : format);
  append16(fmt, channels);
  append32(fmt, rate);
  append32(fmt, rate * channels * bits / 8);
  append16(fmt, std::uint16_t(channels * bits / 8));
  append16(fmt, bits);
  if (extensible) {
    append16(fmt, 22);
    append16(fmt, bits);
    append32(fmt, 0);
    append16(fmt, format);
    fmt.append(QByteArray::fromHex("000000001000800000aa00389b71"));
  }
  QByteArray body = "WAVE";
  body += "fmt ";
  append32(body, std::uint32_t(fmt.size()));
  body += fmt;
  body += "LIST";  // a chunk of odd length to skip, padded
  append32(body, 3);
  body += QByteArray("abc\0", 4);
  body += "data";
  append32(body, std::uint32_t(samples.size()));
  body += samples;
  QByteArray file = "RIFF";
  append32(file, std::uint32_t(body.size()));
  return file + body;
}

QByteArray sine(double seconds, std::uint32_t rate, double amplitude) {
  QByteArray samples;
  const int count = int(seconds * rate);
  for (int i = 0; i < count; ++i) {
    append16(samples, std::uint16_t(std::int16_t(amplitude * 32767 * std::sin(2 * M_PI * 660 * i / rate))));
  }
  return samples;
}

TEST(WavFile, ReadsTheLayoutsCuesComeIn) {
  const QByteArray four(8, '\x01');
  const struct {
    const char* name;
    QByteArray file;
    bool ok;
    WavFile::Encoding encoding;
    int channels;
    qsizetype bytes;
  } cases[] = {
      {"16-bit mono", wav(1, 1, 22050, 16, four), true, WavFile::Encoding::signed16, 1, 8},
      {"8-bit", wav(1, 1, 8000, 8, four), true, WavFile::Encoding::unsigned8, 1, 8},
      {"float stereo", wav(3, 2, 48000, 32, four), true, WavFile::Encoding::float32, 2, 8},
      {"extensible 24-bit", wav(1, 1, 44100, 24, QByteArray(9, '\x02'), true), true, WavFile::Encoding::signed24, 1, 9},
      // A last frame cut short is dropped, not played as noise.
      {"partial frame", wav(1, 2, 44100, 16, QByteArray(7, '\x01')), true, WavFile::Encoding::signed16, 2, 4},
      {"compressed", wav(2, 1, 22050, 4, four), false, {}, 0, 0},
      {"damaged rate of 1 Hz", wav(1, 1, 1, 16, four), false, {}, 0, 0},
      {"no samples", wav(1, 1, 22050, 16, {}), false, {}, 0, 0},
      {"not a wav", QByteArray("RIFF\0\0\0\0AVI LIST", 16), false, {}, 0, 0},
      {"empty", QByteArray(), false, {}, 0, 0},
  };
  for (const auto& c : cases) {
    auto parsed = WavFile::parse(c.file);
    ASSERT_EQ(parsed.hasValue(), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(parsed->encoding, c.encoding) << c.name;
    EXPECT_EQ(parsed->channels, c.channels) << c.name;
    EXPECT_EQ(parsed->samples.size(), c.bytes) << c.name;
  }
  // Truncated anywhere in the header: an error, never a read past the end.
  const QByteArray whole = wav(1, 1, 22050, 16, four);
  for (qsizetype cut = 0; cut < 52; ++cut) EXPECT_FALSE(WavFile::parse(whole.left(cut))) << cut;
}

// The client library reads the server's address from the environment, on threads of its own.
PELLUMAR_CASE_STARTS_WITH("PulseSoundPlayer.WithoutAServerItSaysSo", "PULSE_SERVER", "unix:/nonexistent/pellumar-no-sound-server");

TEST(PulseSoundPlayer, WithoutAServerItSaysSo) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  QTemporaryDir nowhere;
  auto player = createPulseSoundPlayer(nowhere.path());
  ASSERT_FALSE(player);
  EXPECT_EQ(player.error().kind, SoundPlayerError::Kind::noSoundServer);
  EXPECT_EQ(player.error().message, QStringLiteral("Sounds are off: no sound server is running."));
}

PELLUMAR_CASES_USE_A_PRIVATE_PULSE_SERVER("PulseSoundPlayerTest.*");

class PulseSoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start()) << qPrintable(server.error());
    ASSERT_TRUE(sounds.isValid());
  }
  QString writeSound(const QString& name, const QByteArray& bytes) {
    const QString path = sounds.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  testing::PrivatePulseServer server;
  QTemporaryDir sounds;
};

// The shipped resources as the build tree lays them out beside bin/.
QString shippedResources() { return QString::fromUtf8(testing::buildTree()) + QStringLiteral("/share/pellumar"); }

TEST(WavFile, EveryShippedCueIsReadable) {
  const QString sounds = shippedResources() + QStringLiteral("/Sounds");
  const QStringList sets{"vorn", "classic", "click", "soft", "wood", "analog"};
  for (const QString& set : sets) {
    for (const char* cue : {"start", "stop", "done", "error"}) {
      auto parsed = WavFile::read(sounds + u'/' + set + u'/' + QLatin1String(cue) + QStringLiteral(".wav"));
      ASSERT_TRUE(parsed) << qPrintable(parsed.error());
      EXPECT_EQ(parsed->channels, 1);
      EXPECT_GT(parsed->samples.size(), 1000);
    }
  }
  EXPECT_TRUE(WavFile::read(shippedResources() + QStringLiteral("/SystemSounds/Basso.wav")));
}

TEST_F(PulseSoundPlayerTest, ShippedCueReallyPlaysIntoTheSink) {
  auto player = createPulseSoundPlayer(sounds.path());
  ASSERT_TRUE(player) << qPrintable(player.error().message);
  auto cue = (*player)->prepare(shippedResources() + QStringLiteral("/Sounds/vorn/start.wav"));
  ASSERT_TRUE(cue) << qPrintable(cue.error().message);

  const auto played = server.record([&] { (*player)->play(*cue, 1.0f); }, 900);
  ASSERT_FALSE(played.empty());
  EXPECT_GT(testing::peak(played), 6000);

  // Volume reaches the server: a muted cue stays silent, a quiet one is quieter.
  const auto muted = server.record([&] { (*player)->play(*cue, 0.0f); }, 700);
  EXPECT_FALSE(muted.empty());
  EXPECT_LT(testing::peak(muted), 50);
  const auto quiet = server.record([&] { (*player)->play(*cue, 0.2f); }, 900);
  EXPECT_GT(testing::peak(quiet), 50);
  EXPECT_LT(testing::peak(quiet), testing::peak(played) / 2);
}

// The sound server restarts under the player (after a crash, an update, a headset's trouble): a
// cue prepared before is played on the server that came back, whose cache never held it.
TEST_F(PulseSoundPlayerTest, ACueStillPlaysOnceTheServerCameBack) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  auto player = createPulseSoundPlayer(sounds.path());
  ASSERT_TRUE(player) << qPrintable(player.error().message);
  auto cue = (*player)->prepare(shippedResources() + QStringLiteral("/Sounds/vorn/start.wav"));
  ASSERT_TRUE(cue) << qPrintable(cue.error().message);
  EXPECT_GT(testing::peak(server.record([&] { (*player)->play(*cue, 1.0f); }, 900)), 6000);

  ASSERT_TRUE(server.tool(QStringLiteral("pactl"), {QStringLiteral("exit")}).ok);
  // A server of its own again, on the socket the first one had.
  testing::PrivatePulseServer again;
  ASSERT_TRUE(again.start()) << qPrintable(again.error());
  EXPECT_GT(testing::peak(again.record([&] { (*player)->play(*cue, 1.0f); }, 900)), 6000)
      << "the cue stayed silent on the server that came back";
}

PELLUMAR_CASES_USE_A_PRIVATE_PULSE_SERVER("PulseSoundPlayerLateServer.*");

// No sound server when the application started (it starts later, or comes back only after the
// launch): the cues the application prepared at its start play once there is one, without a
// restart.
TEST(PulseSoundPlayerLateServer, ACuePreparedBeforeTheServerStartedPlaysOnceItHas) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  // Named, not started yet: the case's variable already points at its socket.
  testing::PrivatePulseServer server;
  ASSERT_FALSE(createPulseSoundPlayer(QString())) << "a server answers already";
  const std::shared_ptr<SoundPlayer> player = createLastingPulseSoundPlayer(QString());
  ASSERT_TRUE(player);
  auto cue = player->prepare(shippedResources() + QStringLiteral("/Sounds/vorn/start.wav"));
  ASSERT_TRUE(cue) << qPrintable(cue.error().message);
  player->play(*cue, 1.0f);

  ASSERT_TRUE(server.start()) << qPrintable(server.error());
  EXPECT_GT(testing::peak(server.record([&] { player->play(*cue, 1.0f); }, 900)), 6000)
      << "the cue stayed silent on the server that started after the player";
}

TEST_F(PulseSoundPlayerTest, SystemSoundComesFromItsFolder) {
  writeSound(QStringLiteral("Basso.wav"), wav(1, 1, 22050, 16, sine(0.3, 22050, 0.8)));
  auto player = createPulseSoundPlayer(sounds.path());
  ASSERT_TRUE(player) << qPrintable(player.error().message);
  const auto played = server.record([&] { (*player)->playSystemSound(QStringLiteral("Basso"), 1.0f); }, 800);
  EXPECT_GT(testing::peak(played), 8000);
  const auto unknown = server.record([&] { (*player)->playSystemSound(QStringLiteral("../Basso"), 1.0f); }, 500);
  EXPECT_LT(testing::peak(unknown), 50);
}

TEST_F(PulseSoundPlayerTest, BadFilesAreRefused) {
  auto player = createPulseSoundPlayer(sounds.path());
  ASSERT_TRUE(player);
  EXPECT_FALSE((*player)->prepare(sounds.filePath(QStringLiteral("absent.wav"))));
  EXPECT_FALSE((*player)->prepare(writeSound(QStringLiteral("text.wav"), "not a sound")));
}

// The cues' connection and uploads run when the application starts and when the user chooses a
// sound set, both on the main thread: a sound server that has stopped answering must not hold the
// window meanwhile, and what was asked of it plays once it answers again.
TEST_F(PulseSoundPlayerTest, AFrozenServerLeavesTheMainThreadTurning) {
  writeSound(QStringLiteral("Basso.wav"), wav(1, 1, 22050, 16, sine(0.3, 22050, 0.8)));
  const QString start = shippedResources() + QStringLiteral("/Sounds/vorn/start.wav");
  const QString stop = shippedResources() + QStringLiteral("/Sounds/vorn/stop.wav");
  struct Case {
    const char* name;
    // Whether the player is made before the server is frozen.
    bool playerMadeBefore;
    // On the main thread while the server is frozen: what the window asks of the player.
    std::function<void(std::shared_ptr<SoundPlayer>&, std::optional<std::shared_ptr<PreparedSound>>&)> whileFrozen;
  };
  const Case cases[] = {
      {"the player made at launch with its set loaded", false,
       [&](std::shared_ptr<SoundPlayer>& player, std::optional<std::shared_ptr<PreparedSound>>& cue) {
         auto made = createPulseSoundPlayer(sounds.path());
         if (!made) return;
         player = *made;
         if (auto prepared = player->prepare(start)) cue = *prepared;
       }},
      {"a sound set chosen and played", true,
       [&](std::shared_ptr<SoundPlayer>& player, std::optional<std::shared_ptr<PreparedSound>>& cue) {
         auto first = player->prepare(start);
         auto second = player->prepare(stop);
         if (first) cue = *first;
         if (first) player->play(*first, 1.0f);
         EXPECT_TRUE(second);
       }},
      {"a system sound played for the first time", true,
       [&](std::shared_ptr<SoundPlayer>& player, std::optional<std::shared_ptr<PreparedSound>>&) {
         player->playSystemSound(QStringLiteral("Basso"), 1.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<SoundPlayer> player;
    if (c.playerMadeBefore) {
      auto made = createPulseSoundPlayer(sounds.path());
      ASSERT_TRUE(made) << qPrintable(made.error().message);
      player = *made;
    }
    std::optional<std::shared_ptr<PreparedSound>> cue;
    ASSERT_TRUE(server.freeze());
    const auto turning = testing::callOnTheTurningMainThread([&] { c.whileFrozen(player, cue); });
    ASSERT_TRUE(server.thaw());
    EXPECT_TRUE(turning.turned) << "the main thread waited " << turning.heldMilliseconds << " ms for the frozen server";
    if (!player) {
      ADD_FAILURE() << "a server that is only slow to answer is a server";
      continue;
    }
    // What was handed over while the server was frozen is there once it answers.
    const auto heard = server.record(
        [&] {
          if (cue) {
            player->play(*cue, 1.0f);
          } else {
            player->playSystemSound(QStringLiteral("Basso"), 1.0f);
          }
        },
        900);
    EXPECT_GT(testing::peak(heard), 6000);
  }
}

}  // namespace
}  // namespace pellumar::platform
