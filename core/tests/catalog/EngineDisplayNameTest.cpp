#include "pellumar/core/catalog/EngineDisplayName.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

// An engine the catalogue lists keeps its card's name (the legacy "whisper" its canonical
// engine's), a retired Whisper model its model's; any other identifier reads as words a user can
// place, never as the raw id.
TEST(EngineDisplayName, TheCataloguesNameElseTheIdentifiersWords) {
  struct Row {
    const char* id;
    const char* name;
  };
  const Row rows[] = {
      {"voxtral-mini-4b-realtime", "Voxtral Realtime"},
      {"parakeet-tdt-v3", "NVIDIA Parakeet TDT 0.6B V3"},
      {"whisper", "Whisper Large V3 Turbo"},
      {"parakeet-unified-en-int8", "Parakeet (retired)"},
      {"whisper-small", "Whisper Small"},
      {"whisper-base", "Whisper Base"},
      {"parakeet-tdt-v9", "Parakeet TDT V9"},
      {"qwen3-asr-1.7b", "Qwen3 ASR 1.7B"},
      {"whisper_tiny-en", "Whisper Tiny English"},
      {"my--engine", "My Engine"},
      {"", "Unnamed speech engine"},
      {" - ", "Unnamed speech engine"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EngineDisplayName::forEngine(QString::fromUtf8(row.id)), QString::fromUtf8(row.name)) << row.id;
  }
}

}  // namespace
}  // namespace pellumar
