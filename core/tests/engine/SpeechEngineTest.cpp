/*
 * Checks what an engine gets from the SpeechEngine interface when it overrides only the required
 * methods. A minimal engine with a fixed availability is called through a reference to the
 * interface, once available and once not.
 */
#include <gtest/gtest.h>

#include "pellumar/core/engine/SpeechEngine.h"

namespace pellumar {
namespace {

// An engine that implements only what the interface requires.
class MinimalEngine final : public SpeechEngine {
 public:
  explicit MinimalEngine(bool available) : available_(available) {}
  EngineDescriptor descriptor() const override { return {}; }
  ModelLanguageCapability languageCapability() const override { return ModelLanguageCapability::english; }
  bool isAvailable() const override { return available_; }
  // Both asynchronous methods return futures that are already finished, so no thread or event loop
  // is needed.
  QFuture<Status<EngineFailure>> prepare(std::stop_token) override {
    return QtFuture::makeReadyFuture(Status<EngineFailure>(Done{}));
  }
  QFuture<Expected<TranscriptionResult, EngineFailure>> transcribe(const QUrl&, const LanguageProfile&,
                                                                   const std::optional<QString>&,
                                                                   std::stop_token) override {
    return QtFuture::makeReadyFuture(
        Expected<TranscriptionResult, EngineFailure>(unexpected(EngineFailure::engineSpecific(QStringLiteral("no")))));
  }

 private:
  bool available_;
};

TEST(SpeechEngineTest, DefaultsOfTheInterface) {
  const LanguageProfile profiles[] = {LanguageProfile::english(), LanguageProfile::hinglish(),
                                      {QStringLiteral("auto"), TranscriptionOutputMode::englishTranslation}};
  for (const bool available : {true, false}) {
    MinimalEngine minimal(available);
    // The reference is also needed to compile: the override of isAvailable() in MinimalEngine
    // hides the overload that takes a profile.
    SpeechEngine& engine = minimal;  // callers reach engines through the interface
    EXPECT_TRUE(engine.transformsSpokenLanguage());
    EXPECT_TRUE(engine.detectsLanguageAutomatically());
    // By default the profile makes no difference: the answer is that of isAvailable() without
    // arguments.
    for (const auto& profile : profiles) EXPECT_EQ(engine.isAvailable(profile), available);
    auto release = engine.release();
    // The default release has nothing to wait for, so its future is finished on return.
    EXPECT_TRUE(release.isFinished());
  }
}

}  // namespace
}  // namespace pellumar
