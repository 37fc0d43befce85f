#include "pellumar/runtime/engine/unavailable/UnavailableSpeechEngine.h"

#include <gtest/gtest.h>

#include "pellumar/core/catalog/VerifiedEngineCatalog.h"

namespace pellumar {
namespace {

// The Models page and the first run list an engine that cannot run here by its card: a listed
// engine by the catalogue's name, any other by words a user can place, never by its raw id.
TEST(UnavailableSpeechEngine, ItsCardNamesTheEngineForTheUser) {
  struct Row {
    const char* id;
    const char* name;
  };
  const Row rows[] = {
      {"cohere-transcribe", nullptr},
      {"whisper-small", "Whisper Small"},
      {"nemotron-speech-v9", "Nemotron Speech V9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const QString id = QString::fromUtf8(row.id);
    const UnavailableSpeechEngine engine(id);
    EXPECT_EQ(engine.descriptor().id, id);
    const auto listed = VerifiedEngineCatalog::engine(id);
    EXPECT_EQ(bool(listed), row.name == nullptr);
    EXPECT_EQ(engine.descriptor().displayName, listed ? listed->descriptor.displayName : QString::fromUtf8(row.name));
    EXPECT_FALSE(engine.isAvailable());
  }
}

}  // namespace
}  // namespace pellumar
