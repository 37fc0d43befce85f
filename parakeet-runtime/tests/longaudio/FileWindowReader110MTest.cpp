/*
 * Writes a ramp to a WAV file and walks two window readers over it in step, one fed by the open
 * file and one by the samples of the same file read whole. Both must give equal windows and end at
 * the same start. The file reader gets the first 960,000 samples (a minute at 16 kHz) as a block
 * read beforehand and reads on from the same open Reader, so the block has to be taken before the
 * windows.
 */
#include "pellumar/parakeetruntime/longaudio/FileWindowReader110M.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "pellumar/parakeetruntime/longaudio/WindowLoop110M.h"
#include "support/WavWriter.h"

namespace pellumar::parakeetruntime::longaudio110m {
namespace filewindowreadertest {

struct FileCase {
  const char* name;
  int64_t samples;
  int64_t stride;
  int64_t length;
};

// Every window read from the file equals the same window of the whole file read at once, and
// the reader never holds more than one window and the first minute.
TEST(FileWindowReader110M, WindowsOfAFileEqualThoseOfItsSamplesWithOneWindowAndAMinuteHeld) {
  const std::vector<FileCase> cases = {
      {"150 s, 10 s windows every 8 s", 150 * 16000, 128000, 160000},
      {"70 s, 10 s windows every 4 s", 70 * 16000 + 777, 64000, 160000},
      {"exactly one window", 160000, 128000, 160000},
      {"one window and one sample", 160001, 128000, 160000},
      {"shorter than the first minute", 30 * 16000, 128000, 160000},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ramp.wav");
    std::vector<float> ramp(static_cast<size_t>(c.samples));
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i % 1000) / 1000.0f - 0.5f;
    ASSERT_TRUE(testsupport::writeWav(path, ramp, 16000, 1, true));
    auto whole = ParakeetAudio::read(path);
    ASSERT_TRUE(whole);
    auto reader = ParakeetAudio::Reader::open(path);
    ASSERT_TRUE(reader);
    auto firstBlock = reader.value()->read(960000);
    ASSERT_TRUE(firstBlock);
    FileWindowReader windows(*reader.value(), std::move(firstBlock).value());
    // The reference is the file read back, not the ramp, so whatever writing and reading do to the
    // values touches both sides alike.
    const auto expected = samplesReader(whole.value());
    int count = 0;
    // The loop has no bound of its own: a successful result without a window ends it, which is
    // something other than a failed read.
    for (int64_t start = 0;; start += c.stride) {
      auto got = windows(start, c.stride, c.length);
      auto want = expected(start, c.stride, c.length);
      ASSERT_TRUE(got && want) << c.name;
      ASSERT_EQ(got.value().has_value(), want.value().has_value()) << c.name << ", window at " << start;
      if (!got.value()) break;
      ++count;
      ASSERT_TRUE(std::equal(got.value()->begin(), got.value()->end(), want.value()->begin(), want.value()->end()))
          << c.name << ", window at " << start;
      EXPECT_LE(windows.heldSamples(), static_cast<size_t>(c.length + 960000)) << c.name;
      // With a stride of 128,000 the window at 768,000 ends at 928,000, still inside the first
      // minute. The next, at 896,000, ends at 1,056,000, and from there on the block may no longer
      // be held.
      if (start + c.length > 960000) {
        EXPECT_LE(windows.heldSamples(), static_cast<size_t>(c.length)) << c.name << ": the first minute let go";
      }
    }
    EXPECT_GE(count, 1) << c.name;
  }
}

}  // namespace filewindowreadertest
}  // namespace pellumar::parakeetruntime::longaudio110m
