/*
 * Drives `AudioRecorder` with a fake capture device and a fake microphone catalogue, and checks
 * what it hears, writes, splits into segments and reports on failure. Buffers are processed on the
 * recorder's own capture queue, so the level callback counts them under a mutex and the test
 * thread waits for that count before it looks at results. Expected durations and indices are
 * frames at 16 kHz, mostly in buffers of 1,024. The full-disk case runs in a child process,
 * because its limits apply to a whole process.
 */
#include "pellumar/testing/fixtures/AudioFixtures.h"

#include "pellumar/core/audio/SpeechCompletionDecision.h"
#include "pellumar/runtime/audio/AudioRecorder.h"
#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/testing/fakes/FakeAudioCapture.h"

#include "pellumar/testing/fixtures/ChildProcess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <csignal>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

namespace pellumar {
namespace {

using testing::audioFixture;
using Recorded = AudioRecorder::RecordedAudio;

// Reads a recording as plain floats for exact comparison. A file that cannot be read fails the
// test and gives an empty vector.
std::vector<float> monoSamples(const QString& path) {
  auto contents = readWavFile(path, true);
  EXPECT_TRUE(contents.hasValue());
  if (!contents) return {};
  EXPECT_EQ(contents->format.sampleFormat, CaptureSampleFormat::float32);
  EXPECT_EQ(contents->format.channels, 1);
  std::vector<float> samples(static_cast<std::size_t>(contents->frames));
  // A raw byte copy, which is right only for one channel of 32-bit floats; the two expectations
  // above check that.
  std::memcpy(samples.data(), contents->data.constData(), samples.size() * sizeof(float));
  return samples;
}

// Gives each test a recorder on fakes, with the built-in microphone as the default and a USB one
// to select. `processed` is not reset by a new start, so it counts buffers over the whole test,
// across several recordings.
class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog.setDevices(microphone, {microphone, CaptureDeviceInfo{"usb-mic", "Desk Microphone", true, false,
                                                                  MicrophoneSelection::fourCharacterCode("usb ")}});
  }

  AudioRecorder::StartOptions options(bool liveSamples = false) {
    AudioRecorder::StartOptions start;
    start.recordingPath = directory.filePath(QStringLiteral("take.wav"));
    start.capturesLiveSamples = liveSamples;
    // Runs on the capture queue, not on the test thread, hence the lock. The thread's name is
    // noted so that a test can check where the work happens.
    start.levelChanged = [this](double level, const AudioSpectrumMeter::Bars& bands) {
      char name[16] = {};
      pthread_getname_np(pthread_self(), name, sizeof(name));
      std::lock_guard lock(mutex);
      ++processed;
      maximumLevel = std::max(maximumLevel, level);
      maximumBand = std::max(maximumBand, *std::max_element(bands.begin(), bands.end()));
      threadName = QString::fromLatin1(name);
      changed.notify_all();
    };
    return start;
  }

  // Waits until the capture queue has processed this many buffers in all.
  void waitForBuffers(int count) {
    // The predicate is checked before waiting, so buffers processed before this call count too.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return processed >= count; }))
        << processed << " of " << count;
  }

  // Feeds the samples one buffer at a time, as a device would, waiting for each to be processed.
  // The level callback runs midway through a buffer's processing; resetting the assessment runs
  // on the capture queue, after the buffer is done, so it marks the end (tests that read the
  // assessment pass keepAssessment).
  void feed(const std::vector<float>& samples, bool keepAssessment = false, std::vector<long long> sizes = {1024}) {
    std::size_t next = 0;
    for (std::size_t start = 0, frames = 0; start < samples.size(); start += frames) {
      // The sizes are used in turn and start over at the end of the list.
      const long long bufferFrames = sizes[next++ % sizes.size()];
      // The last buffer holds what is left: 16,000 samples in buffers of 1,024 make 15 full ones
      // and one of 640.
      frames = std::min<std::size_t>(static_cast<std::size_t>(bufferFrames), samples.size() - start);
      // The count has to be read before delivery. Read afterwards, it might already include this
      // buffer, and the wait would then be for one that never comes.
      int before = 0;
      {
        std::lock_guard lock(mutex);
        before = processed;
      }
      ASSERT_TRUE(capture.deliverSamples(std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(start),
                                                            samples.begin() + static_cast<std::ptrdiff_t>(start + frames)),
                                         bufferFrames));
      waitForBuffers(before + 1);
      if (!keepAssessment) recorder.resetInputAssessment();
    }
  }

  int processedBuffers() {
    std::lock_guard lock(mutex);
    return processed;
  }

  QTemporaryDir directory;
  const CaptureDeviceInfo microphone{"builtin-mic", "Built-in Microphone", true, false,
                                     MicrophoneSelection::fourCharacterCode("bltn")};
  FakeAudioCapture capture;
  FakeMicrophoneCatalog catalog;
  std::mutex mutex;
  std::condition_variable changed;
  int processed = 0;
  double maximumLevel = 0;
  double maximumBand = 0;
  QString threadName;
  // Declared last so that it is destroyed first: its level callback uses the mutex, the condition
  // variable and the counters above.
  AudioRecorder recorder{capture, catalog};
};

TEST_F(RecorderTest, SpokenWordsAreHeardAcceptedAndWrittenWhole) {
  const QString speech = audioFixture(QStringLiteral("speech.wav"));
  const std::vector<float> input = monoSamples(speech);
  ASSERT_FALSE(input.empty());
  ASSERT_TRUE(recorder.start(options(true)));
  EXPECT_TRUE(recorder.isRecording());
  EXPECT_EQ(recorder.activeDeviceUID(), QStringLiteral("builtin-mic"));
  EXPECT_EQ(capture.runningDevice(), QStringLiteral("builtin-mic"));
  ASSERT_TRUE(capture.deliverFile(speech));
  // Rounds up, since a last partial buffer is processed as well: 2,500 frames give 3,523 / 1,024 =
  // 3 buffers.
  const int buffers = static_cast<int>((input.size() + 1023) / 1024);
  waitForBuffers(buffers);

  // Passing true keeps the live samples readable after the stop, which the check of `samples(0)`
  // below relies on; `stop(false)` drops them.
  const auto recorded = recorder.stop(true);
  ASSERT_TRUE(recorded);
  EXPECT_FALSE(recorded->writeFailed);
  EXPECT_EQ(recorded->path, directory.filePath(QStringLiteral("take.wav")));
  EXPECT_DOUBLE_EQ(recorded->durationSeconds, static_cast<double>(input.size()) / 16000);
  EXPECT_DOUBLE_EQ(*AudioRecorder::duration(recorded->path), *AudioRecorder::duration(speech));
  // Compares the floats exactly: the samples have to reach the file without scaling, dithering or
  // loss.
  EXPECT_EQ(monoSamples(recorded->path), input);
  // The mask leaves just the read bits of group and others, and an empty result means that neither
  // is set. A recording is private to its owner.
  EXPECT_EQ(QFile::permissions(recorded->path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  EXPECT_EQ(recorder.samples(0), input);  // preserved live samples

  EXPECT_TRUE(recorder.heardSpeech());
  EXPECT_GT(recorder.speechSeconds({0, static_cast<long long>(input.size())}), 1.0);
  EXPECT_EQ(SpeechCompletionDecisions::resolve(QStringLiteral("Please send the quarterly report."),
                                               QStringLiteral("Please send the quarterly report."), recorder.heardSpeech(),
                                               SpeechInputMode::standard, false),
            SpeechCompletionDecision::accept);
  EXPECT_EQ(processedBuffers(), buffers);
  EXPECT_GT(maximumLevel, 0.3);
  EXPECT_GT(maximumBand, 0.3);
  EXPECT_EQ(threadName, QStringLiteral("audioCapture"));
  EXPECT_EQ(recorder.captureQueueName(), QStringLiteral("com.pellumar.app.audioCapture"));
  EXPECT_FALSE(recorder.isRecording());
  EXPECT_FALSE(recorder.stop(false)) << "a second stop answers nothing";
}

TEST_F(RecorderTest, SteadyHumIsReclassifiedAsNoise) {
  const std::vector<float> hum = monoSamples(audioFixture(QStringLiteral("hum.wav")));
  // The split below counts on this length of 120,000 frames, so a changed fixture fails here and
  // not in a puzzling way later.
  ASSERT_EQ(hum.size(), static_cast<std::size_t>(7.5 * 16000));
  ASSERT_TRUE(recorder.start(options()));
  // A quiet room and the first second of the hum: it looks like someone speaking.
  const auto firstPart = static_cast<std::size_t>(2.5 * 16000);
  // 40,000 samples, fed so that each buffer is finished before the verdict is read.
  feed({hum.begin(), hum.begin() + static_cast<std::ptrdiff_t>(firstPart)});
  EXPECT_TRUE(recorder.heardSpeech());
  // Three seconds in, the hum is background and what was taken for speech is withdrawn.
  feed({hum.begin() + static_cast<std::ptrdiff_t>(firstPart), hum.end()});
  // Asked while still recording: the earlier answer is taken back during the take, not just when
  // it stops.
  EXPECT_FALSE(recorder.heardSpeech());
  const auto recorded = recorder.stop(false);
  ASSERT_TRUE(recorded);
  EXPECT_FALSE(recorder.heardSpeech());
  // Recognisers tend to invent short phrases from noise. With no speech heard, such a text is
  // suppressed even though it is not empty.
  EXPECT_EQ(SpeechCompletionDecisions::resolve(QStringLiteral("Thank you."), QStringLiteral("Thank you."), false,
                                               SpeechInputMode::standard, false),
            SpeechCompletionDecision::suppress);
}

// A quiet room, then a steady 120 Hz hum that begins part of the way into a buffer, delivered in
// buffers of the given sizes (cycled): the hum is background once it has lasted three seconds, and
// nothing of it, not a sample of the reclassified stretch nor the buffer it began in, is left as
// speech.
struct HumDelivery {
  const char* name;
  std::vector<long long> sizes;
  // The hum begins this far into the first buffer that ends after `quietFrames` of quiet.
  int onsetPercent = 80;
  long long quietFrames = 16000;
};

// Buffer sizes a PulseAudio monitor source delivered at 16 kHz in a take that kept a whole hum as
// speech: full 1,024-frame fragments, then pairs of a long and a short one.
const std::vector<long long> pulseMonitorSizes{
    94,  1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 850, 179, 845, 185, 949,
    107, 917,  184,  840,  190,  834,  227,  797,  231,  793,  232,  792,  234,  790,  237,  787, 238, 786, 248, 776,
    251, 773,  257,  767,  276,  748,  282,  568,  459,  565,  463,  671,  362,  662,  9,    504, 511, 7,   507, 510,
    145, 439,  440,  148,  437,  439,  152,  435,  437,  155,  433,  436,  158,  432,  434,  161, 431, 432, 217, 403,
    404, 220,  401,  403,  224,  399,  401,  226,  398,  400,  229,  396,  684,  342,  686,  343, 690, 335, 840, 187};

class SteadyHumBuffers : public RecorderTest, public ::testing::WithParamInterface<HumDelivery> {};

TEST_P(SteadyHumBuffers, NoSpeechIsLeftWhateverTheBufferSizes) {
  const auto& sizes = GetParam().sizes;
  // Finds the sample at which the hum begins: it walks through the buffers to the first that ends
  // at or after `quietFrames`, then goes the given percentage into it. With 1,024-frame buffers,
  // 15 of them make 15,360, the next would reach 16,384, and 80 percent of it is 819, so the hum
  // begins at 16,179. The onset may also fall before `quietFrames`: the 74 percent case gives
  // 2,142 + 757 = 2,899.
  long long opening = 0;
  for (std::size_t next = 0;; ++next) {
    const long long size = sizes[next % sizes.size()];
    if (opening + size >= GetParam().quietFrames) {
      opening += (size * GetParam().onsetPercent) / 100;
      break;
    }
    opening += size;
  }
  // Four seconds of hum, one more than it needs to count as background, so the reclassification
  // falls inside the take.
  std::vector<float> samples(static_cast<std::size_t>(opening + 4 * 16000));
  // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same noise on each run.
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    noise = noise * 1664525u + 1013904223u;
    // The shift leaves 24 bits, 0 to 16,777,215; dividing by 8,388,608 and taking away 1 maps them
    // to -1 up to just under 1, so the room noise stays within 0.002.
    const float room = 0.002f * (static_cast<float>(noise >> 8) / 8388608.0f - 1.0f);
    // Signed on purpose: samples before the onset have to come out negative.
    const auto since = static_cast<long long>(i) - opening;
    // A cosine starts at its peak, so the hum is there at its full 0.1 from the first sample, with
    // no fade-in.
    samples[i] = since < 0 ? room : room + static_cast<float>(0.1 * std::cos(2 * M_PI * 120 * since / 16000.0));
  }
  ASSERT_TRUE(recorder.start(options()));
  // The same sizes have to be passed here as in the search above, or the hum would not begin
  // inside the intended buffer.
  feed(samples, false, sizes);
  EXPECT_FALSE(recorder.heardSpeech());
  // Exactly zero, not nearly: a single buffer left marked as speech would show.
  EXPECT_EQ(recorder.speechSeconds({0, static_cast<long long>(samples.size())}), 0.0);
  ASSERT_TRUE(recorder.stop(false));
}

// Covers even sizes, irregular ones and the recorded sequence with three onsets. At 74 percent the
// hum fills 267 of the buffer's 1,024 frames, and 10 log10(267 / 1,024) is about -5.8 dB; at 95
// percent it fills 52, far quieter as a whole. The names become part of the test names, so they
// are limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SteadyHumBuffers,
    ::testing::Values(HumDelivery{"f5", {5}}, HumDelivery{"f160", {160}}, HumDelivery{"f480", {480}}, HumDelivery{"f800", {800}},
                      HumDelivery{"f1024", {1024}}, HumDelivery{"irregular", {1024, 160, 733, 480, 97, 1000, 800, 311}},
                      // The opening buffer under 6 dB below the hum, so inside its band.
                      HumDelivery{"pulseMonitorThreeQuartersIn", pulseMonitorSizes, 74, 3000},
                      HumDelivery{"pulseMonitorHalfWay", pulseMonitorSizes, 50, 3000},
                      HumDelivery{"pulseMonitorNearTheEnd", pulseMonitorSizes, 95, 3000}),
    [](const ::testing::TestParamInfo<HumDelivery>& info) { return std::string(info.param.name); });

// Half a second of a loud, changing sound: speech as far as the detector is concerned.
std::vector<float> spoken(double seconds) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * 16000));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // A tone of about 127 Hz whose strength swings between 0.08 and 0.4 roughly every 0.56
    // seconds. The swing sets it apart from the steady hum, which ends up as background.
    samples[i] = static_cast<float>(0.4 * std::sin(i * 0.05) * (0.6 + 0.4 * std::sin(i * 0.0007)));
  }
  return samples;
}

TEST_F(RecorderTest, APauseLatchesOneStableSegment) {
  ASSERT_TRUE(recorder.start(options(true)));
  // Leading silence, which does not count as a pause because no phrase came before it.
  feed(std::vector<float>(1024 * 4, 0.0f));
  feed(spoken(1.0));
  EXPECT_FALSE(recorder.stableSegment(0));
  // Ten silent buffers are 10,240 samples, short of the 11,200 that end a phrase.
  feed(std::vector<float>(1024 * 10, 0.0f));
  EXPECT_FALSE(recorder.stableSegment(0));
  // The eleventh silent buffer brings the pause to 11,264 samples, past the 11,200 needed.
  feed(std::vector<float>(1024, 0.0f));
  // 4,096 + 16,000 + 11,264 = 31,360. The boundary is the end of the buffer that completed the
  // pause, not the end of the speech.
  const long long latched = 1024 * 4 + 16000 + 1024 * 11;
  EXPECT_FALSE(recorder.stableSegment(latched)) << "an index at the boundary answers nothing";
  const auto segment = recorder.stableSegment(0);
  ASSERT_TRUE(segment) << "the boundary stays latched after a call that answered nothing";
  EXPECT_EQ(segment->endSampleIndex, latched);
  // The segment runs from the index asked for, so it includes the leading silence and the pause.
  EXPECT_EQ(segment->samples.size(), static_cast<std::size_t>(latched));
  EXPECT_FALSE(recorder.stableSegment(0)) << "each pause hands out one segment";
  feed(std::vector<float>(1024 * 20, 0.0f));
  EXPECT_FALSE(recorder.stableSegment(latched)) << "more silence is no new phrase";

  // Pause boundaries are handed out separately from segments: taking the segment above has not
  // used this one up, but reading the list empties it.
  const auto pauses = recorder.newPauseBoundaries();
  EXPECT_EQ(pauses.size(), 1u);
  EXPECT_TRUE(recorder.newPauseBoundaries().empty());
  const auto window = recorder.previewWindow(latched, 8000);
  ASSERT_TRUE(window);
  // The window ends at the newest sample, 31,360 + 20,480 = 51,840, whatever silence lies there.
  EXPECT_EQ(window->endSampleIndex, latched + 1024 * 20);
  // A range that reaches past the newest sample is cut off there, which leaves 10 samples; one
  // that begins past it is empty.
  EXPECT_EQ(recorder.samples(SampleRange{latched + 1024 * 20 - 10, latched + 1024 * 40}).size(), 10u);
  EXPECT_TRUE(recorder.samples(SampleRange{latched + 1024 * 40, latched + 1024 * 50}).empty());
  // Without the request to preserve them, stopping discards the live samples.
  recorder.stop(false);
  EXPECT_TRUE(recorder.samples(0).empty());
}

TEST_F(RecorderTest, SpokenPhrasesWithPausesGiveOneSegmentPerPause) {
  const QString phrases = audioFixture(QStringLiteral("phrases.wav"));
  const std::vector<float> input = monoSamples(phrases);
  // The length of the single-phrase recording serves as the place where the first phrase should
  // end.
  const auto firstPhrase = static_cast<long long>(monoSamples(audioFixture(QStringLiteral("speech.wav"))).size());
  ASSERT_TRUE(recorder.start(options(true)));
  std::vector<long long> ends;
  long long committed = 0;
  // Asks for a segment after each buffer, as a live consumer would, and passes the end of the last
  // one back in, so each segment starts where the previous one stopped.
  for (std::size_t start = 0; start < input.size(); start += 1024) {
    const auto end = std::min(input.size(), start + 1024);
    feed({input.begin() + static_cast<std::ptrdiff_t>(start), input.begin() + static_cast<std::ptrdiff_t>(end)});
    if (auto segment = recorder.stableSegment(committed)) {
      committed = segment->endSampleIndex;
      ends.push_back(committed);
    }
  }
  ASSERT_EQ(ends.size(), 2u);
  // The first cut may lie up to a second before or a second and a half after the phrase's nominal
  // end, which leaves room for silence in the recording and for the pause itself.
  EXPECT_GT(ends[0], firstPhrase - 16000);
  EXPECT_LE(ends[0], firstPhrase + 24000);
  EXPECT_EQ(recorder.stop(false)->durationSeconds, static_cast<double>(input.size()) / 16000);
}

TEST_F(RecorderTest, OtherSampleLayoutsAreConvertedAndOtherRatesFail) {
  ASSERT_TRUE(recorder.start(options()));
  ASSERT_TRUE(capture.deliverFile(audioFixture(QStringLiteral("speech-s16-stereo.wav"))));
  // Frames count moments in time, not single values, so two channels do not double the expected
  // duration.
  const auto stereoFrames = readWavFile(audioFixture(QStringLiteral("speech-s16-stereo.wav")), false)->frames;
  waitForBuffers(static_cast<int>((stereoFrames + 1023) / 1024));
  auto recorded = recorder.stop(false);
  ASSERT_TRUE(recorded);
  EXPECT_FALSE(recorded->failure);
  EXPECT_DOUBLE_EQ(recorded->durationSeconds, static_cast<double>(stereoFrames) / 16000);
  EXPECT_TRUE(recorder.heardSpeech());

  // Reuses the recorder after a finished take: a new start has to work without leftovers from the
  // last one.
  ASSERT_TRUE(recorder.start(options()));
  ASSERT_TRUE(capture.deliverFile(audioFixture(QStringLiteral("speech-44k.wav"))));
  // No wait for buffers here: input at the wrong rate never reaches the level callback, so a wait
  // would time out. The failure comes out in the result of the stop.
  recorded = recorder.stop(false);
  ASSERT_TRUE(recorded);
  EXPECT_TRUE(recorded->writeFailed);
  EXPECT_EQ(recorded->failure, RecorderError::invalidInputFormat);
  EXPECT_EQ(recorded->durationSeconds, 0);
  // The count covers both recordings, so an unchanged total means that the second added nothing.
  EXPECT_EQ(processedBuffers(), static_cast<int>((stereoFrames + 1023) / 1024)) << "no level moved";
}

TEST_F(RecorderTest, StartFailures) {
  struct Case {
    const char* what;
    std::optional<QString> device;
    std::function<void()> arrange;
    RecorderError error;
  };
  const Case cases[] = {
      {"unknown device", QStringLiteral("gone"), [] {}, RecorderError::unableToCreateRecorder},
      {"disconnected device", QStringLiteral("unplugged"),
       [&] {
         catalog.setDevices(microphone, {microphone, CaptureDeviceInfo{"unplugged", "Headset", false, false, 0}});
       },
       RecorderError::unableToCreateRecorder},
      {"refused", QStringLiteral("usb-mic"), [&] { capture.refuseToOpen(QStringLiteral("usb-mic")); },
       RecorderError::unableToCreateRecorder},
      {"never runs", std::nullopt, [&] { capture.failToStart(QStringLiteral("builtin-mic")); },
       RecorderError::unableToStart},
  };
  // The caller's file at the location is not the recorder's to delete.
  const QString location = directory.filePath(QStringLiteral("take.wav"));
  {
    QFile existing(location);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the caller's data");
  }
  // One recorder goes through the cases in turn, so each failed start has to leave it idle: not
  // recording, without an active device and with nothing to stop.
  for (const Case& c : cases) {
    c.arrange();
    auto start = options();
    start.selectedDeviceUID = c.device;
    const auto result = recorder.start(start);
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error(), c.error) << c.what;
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.activeDeviceUID());
    EXPECT_FALSE(recorder.stop(false)) << c.what;
    ASSERT_TRUE(QFile::exists(location)) << c.what;
  }
  QFile kept(location);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("the caller's data"));
  // The caller's file has to be the sole one in the folder: a failed start may not leave a partial
  // recording beside it.
  EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files), QStringList{QStringLiteral("take.wav")});
}

TEST_F(RecorderTest, WithoutAFileTheInputIsAssessed) {
  auto start = options();
  start.recordingPath.reset();
  start.writesAudioFile = false;
  start.selectedDeviceUID = QStringLiteral("usb-mic");
  ASSERT_TRUE(recorder.start(start));
  EXPECT_EQ(recorder.activeDeviceUID(), QStringLiteral("usb-mic"));
  // Live capture can be switched on in the middle of a session; at the end of this test the same
  // call answers false because the session is over.
  EXPECT_TRUE(recorder.setCapturesLiveSamples(true));
  // The assessment is kept here: a reset after each buffer would leave nothing to read afterwards.
  feed(std::vector<float>(16000, 0.001f), true);
  const AudioInputAssessment background = recorder.inputAssessment();
  EXPECT_EQ(background.frames, 16000);
  recorder.resetInputAssessment();
  EXPECT_EQ(recorder.inputAssessment(), AudioInputAssessment());
  feed(spoken(1.5), true);
  const auto recorded = recorder.stop(false);
  ASSERT_TRUE(recorded);
  // A path is made up and reported even though no file is written to it.
  EXPECT_TRUE(recorded->path.contains(QStringLiteral("pellumar-")));
  EXPECT_TRUE(recorded->path.endsWith(QStringLiteral(".wav")));
  EXPECT_FALSE(QFile::exists(recorded->path));
  // One second of background and 1.5 of speech: resetting the assessment does not touch the
  // duration.
  EXPECT_DOUBLE_EQ(recorded->durationSeconds, 2.5);
  // Compares the two assessments, background first, and expects a verdict that they clearly
  // differ.
  EXPECT_TRUE(AudioInputAssessment::diagnosis(background, recorder.inputAssessment())
                  .startsWith(QStringLiteral("A clear change")));
  EXPECT_FALSE(recorder.setCapturesLiveSamples(true)) << "no session runs";
}

TEST_F(RecorderTest, CancelRemovesOnlyTheRecordingsOwnFile) {
  ASSERT_TRUE(recorder.start(options(true)));
  feed(spoken(0.5));
  // Passing false deletes the recording and answers nothing; passing true, as below, finishes the
  // file and returns it.
  EXPECT_FALSE(recorder.cancel(false));
  EXPECT_FALSE(QFile::exists(directory.filePath(QStringLiteral("take.wav"))));
  EXPECT_TRUE(recorder.samples(0).empty());

  ASSERT_TRUE(recorder.start(options(true)));
  feed(spoken(0.5));
  const auto kept = recorder.cancel(true);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(QFile::exists(kept->path));
  EXPECT_DOUBLE_EQ(*AudioRecorder::duration(kept->path), 0.5);
  EXPECT_TRUE(recorder.samples(0).empty()) << "live samples never survive a cancel";
}

TEST_F(RecorderTest, LosingTheDeviceKeepsWhatWasCaptured) {
  // The handler may be called on another thread, so its result has a lock of its own.
  std::mutex lostMutex;
  std::optional<RecorderError> lost;
  recorder.setInterruptionHandler([&](RecorderError error) {
    std::lock_guard lock(lostMutex);
    lost = error;
  });
  ASSERT_TRUE(recorder.start(options()));
  feed(spoken(1.0));
  capture.loseDevice();
  // The fake refuses samples once the device is gone, so this second of sound cannot reach the
  // recorder.
  EXPECT_FALSE(capture.deliverSamples(spoken(1.0)));
  const auto recorded = recorder.stop(false);
  ASSERT_TRUE(recorded);
  // The take counts as incomplete, yet it is still returned, and its file holds exactly the second
  // that arrived before the loss.
  EXPECT_TRUE(recorded->writeFailed);
  EXPECT_EQ(recorded->failure, RecorderError::writeFailed);
  EXPECT_DOUBLE_EQ(recorded->durationSeconds, 1.0);
  EXPECT_DOUBLE_EQ(*AudioRecorder::duration(recorded->path), 1.0);
  std::lock_guard lock(lostMutex);
  EXPECT_EQ(lost, RecorderError::writeFailed);
  EXPECT_EQ(RecorderErrors::description(*recorded->failure), QStringLiteral("The recording could not be saved completely."));
}

// Records into a file the process may not grow beyond 64 KiB, as on a full disk: the 16th buffer's
// write fails. Answers 0 when the recorder behaves as it should after the failure.
int recordOntoAFullDisk(const QStringList& arguments) {
  // Growing past the limit raises a signal that ends the process by default. Ignored, it lets the
  // write fail with an error, which is what the recorder has to handle.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{64 * 1024, 64 * 1024};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
  FakeAudioCapture capture;
  FakeMicrophoneCatalog catalog;
  const CaptureDeviceInfo microphone{"mic", "Microphone", true, false, MicrophoneSelection::fourCharacterCode("bltn")};
  catalog.setDevices(microphone, {microphone});
  AudioRecorder recorder(capture, catalog);
  // Incremented on the capture queue and read by this function, hence atomic.
  std::atomic<int> levels{0};
  AudioRecorder::StartOptions options;
  options.recordingPath = arguments.value(0);
  options.capturesLiveSamples = true;
  options.levelChanged = [&](double, const AudioSpectrumMeter::Bars&) { ++levels; };
  if (!recorder.start(options)) return 11;
  std::vector<float> syllable(1024);
  for (std::size_t i = 0; i < syllable.size(); ++i) syllable[i] = static_cast<float>(0.4 * std::sin(i * 0.05));
  // Goes on well past the failure at the 16th buffer, to show that later buffers change nothing.
  for (int buffer = 0; buffer < 32; ++buffer) {
    capture.deliverSamples(syllable);
    recorder.resetInputAssessment();  // waits until the buffer is processed
  }
  // A buffer is 1,024 x 4 = 4,096 bytes, so 16 would fill the 65,536 allowed on their own, and the
  // file's header takes some of that. Fifteen fit.
  const int written = 15;
  if (levels != written + 1) return 12;  // the failing buffer was measured, no later one
  // The live samples stop at the last buffer written, so memory and file hold the same take.
  if (recorder.samples(0).size() != static_cast<std::size_t>(written * 1024)) return 13;
  // The range reaches far beyond the take; what counts is the 15,360 / 16,000 = 0.96 seconds that
  // were written.
  if (recorder.speechSeconds({0, 1 << 20}) != written * 1024 / 16000.0) return 14;
  const auto recorded = recorder.stop(false);
  if (!recorded || !recorded->writeFailed || recorded->failure != RecorderError::writeFailed) return 15;
  if (recorded->durationSeconds != written * 1024 / 16000.0) return 16;
  // Reads the duration back from the file: its header has to be valid and match the reported
  // length even after the failed write.
  const auto onDisk = AudioRecorder::duration(recorded->path);
  if (!onDisk || *onDisk != recorded->durationSeconds) return 17;
  return 0;
}
// The name has to match the one the test below passes to `startChild`.
PELLUMAR_TEST_CHILD(recordOntoAFullDisk, recordOntoAFullDisk);

// Runs in a child process so that the lowered file size limit and the ignored signal do not affect
// the other tests.
TEST(AudioRecorderWriteFailure, NothingMovesAfterAFailedWriteAndStopReportsIt) {
  QTemporaryDir directory;
  QProcess child;
  testing::startChild(child, QStringLiteral("recordOntoAFullDisk"), {directory.filePath(QStringLiteral("full.wav"))});
  ASSERT_TRUE(child.waitForFinished(30000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  // The exit code tells which check failed: 10 to 17 in the order of the checks in the child
  // function.
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

TEST(AudioRecorderDuration, FailsOnFilesItCannotRead) {
  QTemporaryDir directory;
  const auto missing = AudioRecorder::duration(directory.filePath(QStringLiteral("missing.wav")));
  ASSERT_FALSE(missing);
  // The error can hold several types; a missing file has to come out as a file system error, not
  // as a damaged recording.
  EXPECT_TRUE(std::holds_alternative<FileSystemError>(missing.error()));

  // A header claiming 1 Hz would make a few seconds of samples last a day.
  const QString damaged = directory.filePath(QStringLiteral("damaged.wav"));
  // Works on a copy, because the next step overwrites the header and the fixture is shared.
  ASSERT_TRUE(QFile::copy(audioFixture(QStringLiteral("speech-s16-stereo.wav")), damaged));
  ASSERT_TRUE(testing::rewriteWavFormat(damaged, 1, 2));
  EXPECT_FALSE(AudioRecorder::duration(damaged));
}

}  // namespace
}  // namespace pellumar
