/*
 * Checks that engines needing the internet are kept away from recordings, both in the list offered
 * and in the engine resolved for a run. The engines are fakes put into a real EngineRegistry,
 * differing in id, need for the internet and availability. Being unavailable does not hide a local
 * engine from the list, but resolving passes over it.
 */
#include "pellumar/core/filetranscript/FileTranscriptionEngines.h"

#include <gtest/gtest.h>

#include "pellumar/testing/fakes/FakeSpeechEngine.h"

#include "TestLanguageProfiles.h"

namespace pellumar {
namespace {

using platform::FakeSpeechEngine;

// Fixed answers keep the result independent of the language settings of the machine that runs the
// tests.
class EnglishInterface final : public PreferredLanguages {
 public:
  QStringList preferredLanguages() const override { return {QStringLiteral("en")}; }
  QStringList preferredLocalizations() const override { return {QStringLiteral("en")}; }
  std::optional<QString> regionCode() const override { return std::nullopt; }
};

// The two flags are independent: remote goes into the descriptor before the engine is built, while
// availability is set on the finished fake.
std::shared_ptr<FakeSpeechEngine> engine(const QString& id, bool remote = false, bool available = true) {
  EngineDescriptor descriptor = FakeSpeechEngine::descriptorFor(id, EngineFamily::whisper);
  descriptor.requiresInternet = remote;
  auto made = std::make_shared<FakeSpeechEngine>(descriptor);
  made->setAvailable(available);
  return made;
}

// The ids keep the order of the entries, so comparing them checks the order of the list as well.
QStringList idsOf(const std::vector<EngineAvailability>& entries) {
  QStringList ids;
  for (const auto& entry : entries) ids.push_back(entry.engine.id);
  return ids;
}

TEST(FileTranscriptionEnginesTest, EnginesThatNeedTheInternetAreNeverListedOrChosen) {
  const EngineRegistry registry({engine(QStringLiteral("cloud"), true), engine(QStringLiteral("local-a"), false, false),
                                 engine(QStringLiteral("local-b"))},
                                {QStringLiteral("cloud")});
  const auto listed = FileTranscriptionEngines::availability(registry, english, EnglishInterface());
  EXPECT_EQ(idsOf(listed), (QStringList{QStringLiteral("local-a"), QStringLiteral("local-b")}));
  // An engine that cannot serve now stays listed, saying so.
  EXPECT_FALSE(listed[0].isAvailable);

  // The selected remote engine is skipped, and so is the registry's remote fallback.
  const auto chosen = FileTranscriptionEngines::resolve(registry, english, QStringLiteral("cloud"));
  ASSERT_TRUE(chosen);
  // Asking for "cloud" leads past it, and "local-a" cannot serve now, so "local-b" remains.
  EXPECT_EQ(chosen->descriptor().id, QStringLiteral("local-b"));
  const auto selected = FileTranscriptionEngines::resolve(registry, english, QStringLiteral("local-b"));
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->descriptor().id, QStringLiteral("local-b"));
}

TEST(FileTranscriptionEnginesTest, ARegistryOfRemoteEnginesOffersNothing) {
  const EngineRegistry registry({engine(QStringLiteral("cloud-1"), true), engine(QStringLiteral("cloud-2"), true)}, {});
  EXPECT_TRUE(FileTranscriptionEngines::availability(registry, english, EnglishInterface()).empty());
  // With no local engine left the result is a null pointer, even though the requested engine
  // exists, so callers must check it before use.
  EXPECT_EQ(FileTranscriptionEngines::resolve(registry, english, QStringLiteral("cloud-1")), nullptr);
  EXPECT_TRUE(FileTranscriptionEngines::localEngines(registry.engines()).empty());
  // The same filter works on bare descriptors: of remote "a" and local "b", one is left.
  EXPECT_EQ(FileTranscriptionEngines::localDescriptors({engine(QStringLiteral("a"), true)->descriptor(),
                                                        engine(QStringLiteral("b"))->descriptor()})
                .size(),
            1u);
}

}  // namespace
}  // namespace pellumar
