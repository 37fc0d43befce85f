// The speech engines of the assembled application: the registry as the application binary builds
// it, and the two screens that list engines (the Models page and the first run's engine step),
// which must agree with it and with each other.
#include <gtest/gtest.h>

#include "AssembledApplicationFixture.h"
#include "onboarding/OnboardingStubs.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/runtime/engine/systemspeech/SystemSpeechEngine.h"
#include "screens/onboarding/OnboardingFlowPreferences.h"
#include "screens/onboarding/OnboardingScreenModel.h"
#include "screens/settingswindow/ModelsPageModel.h"
#include "screens/settingswindow/SettingsWindowController.h"

namespace pellumar::app::assembled {
namespace {

using pellumar::testing::waitForResult;

// Every voice row of the Models page, by id.
QHash<QString, QVariantMap> voiceRows(ModelsPageModel& page) {
  QHash<QString, QVariantMap> rows;
  const QVariant active = page.activeRow();
  if (active.isValid() && !active.toMap().isEmpty()) rows.insert(active.toMap().value("id").toString(), active.toMap());
  for (const QVariant& group : page.voiceGroups()) {
    for (const QVariant& row : group.toMap().value("rows").toList()) rows.insert(row.toMap().value("id").toString(), row.toMap());
  }
  return rows;
}

class AssembledEngineListTest : public AssembledApplicationTest,
                                public ::testing::WithParamInterface<const char*> {};

// A first run resumed at its engine step, over the engines the application assembles for this
// desktop: the system recogniser (listed, never available) and the Whisper model on this computer;
// in English, which Whisper writes, and in Zulu, which only an engine this desktop cannot run hears.
TEST_P(AssembledEngineListTest, TheModelsPageAndTheFirstRunsEngineStepListTheRegistrysEnginesAlike) {
  ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
  LanguagePreferences::save(LanguageProfile{QString::fromLatin1(GetParam())}, *identity);
  // A desktop that has granted the microphone and the accessibility access, so that the first run
  // resumes at the step it was left on.
  configureEdge = [](PellumarApplication::Platform& edge) {
    edge.settings.permissions = std::make_shared<testing::StubPermissions>();
  };
  OnboardingFlowPreferences::saveStep(OnboardingStep::model, *standard);
  launch(Engine::whisper);
  ASSERT_TRUE(waitUntil([&] { return app->engineHost().registry() && !app->engineHost().isConfiguring(); }, longWaitMs));
  const EngineRegistry registry = *app->engineHost().registry();

  // The registry holds the real system engine, which says why it cannot run and never asks.
  const auto listed = std::find_if(registry.engines().begin(), registry.engines().end(), [](const auto& engine) {
    return engine->descriptor().id == EngineIdentifiers::systemSpeech;
  });
  ASSERT_NE(listed, registry.engines().end());
  const EngineRegistry::Engine system = *listed;
  const auto* systemEngine = dynamic_cast<const SystemSpeechEngine*>(system.get());
  ASSERT_NE(systemEngine, nullptr) << "the system engine, not a stand-in";
  ASSERT_TRUE(systemEngine->unavailableReason().has_value());
  EXPECT_FALSE(system->isAvailable());
  const auto prepared = waitForResult(system->prepare({}));
  ASSERT_FALSE(prepared.hasValue());
  EXPECT_EQ(prepared.error().localizedDescription(), *systemEngine->unavailableReason());

  ASSERT_NE(app->settingsWindow(), nullptr);
  ModelsPageModel* page = app->settingsWindow()->modelsPage();
  ASSERT_NE(page, nullptr);
  app->modelManager().refresh();
  app->modelManager().refreshEngineSelection();
  const auto rows = voiceRows(*page);

  // The Models page lists every engine of the registry that has a card as the registry judges it:
  // an engine that cannot run here is in the unsupported rows with its engine's own reason.
  for (const auto& engine : registry.engines()) {
    const QString id = EngineIdentifiers::canonical(engine->descriptor().id);
    if (!rows.contains(id)) continue;
    const QVariantMap row = rows.value(id);
    SCOPED_TRACE(id.toStdString());
    EXPECT_EQ(row.value("action").toString() == "unsupported", !engine->isAvailable());
    if (!engine->isAvailable()) {
      const auto failed = waitForResult(engine->prepare({}));
      ASSERT_FALSE(failed.hasValue());
      EXPECT_EQ(row.value("unsupportedReason").toString(), failed.error().localizedDescription());
    }
  }
  // The system engine stands for a part of macOS: it stays in the registry, which falls back past
  // it, and the page lists no row of it.
  EXPECT_FALSE(rows.contains(EngineIdentifiers::systemSpeech));
  ASSERT_TRUE(rows.contains(EngineIdentifiers::qwen3ASR));
  EXPECT_EQ(rows.value(EngineIdentifiers::qwen3ASR).value("action").toString(), QStringLiteral("unsupported"));

  // The engine step, resumed: each card as its Models page row says, one line of why for an engine
  // that cannot run here, and only an engine that runs here recommended.
  auto* screen = app->onboardingScreen();
  ASSERT_NE(screen, nullptr);
  screen->appear();
  ASSERT_EQ(screen->step(), OnboardingStep::model) << "the first run resumes where it was left";
  const QVariantList cards = screen->engineCards();
  ASSERT_FALSE(cards.isEmpty());
  for (const QVariant& entry : cards) {
    const QVariantMap card = entry.toMap();
    const QString id = card.value("id").toString();
    SCOPED_TRACE(id.toStdString());
    const QVariantMap footer = card.value("footer").toMap();
    const QString reason = app->modelManager().unsupportedReason(id);
    EXPECT_EQ(footer.value("kind").toString() == "unsupported", !reason.isEmpty());
    if (!reason.isEmpty()) {
      EXPECT_EQ(footer.value("label").toString(), reason);
      EXPECT_TRUE(card.value("badge").toString().isEmpty()) << "never recommended";
    }
    if (rows.contains(id)) {
      EXPECT_EQ(rows.value(id).value("unsupportedReason").toString(), reason) << "the same line on both screens";
    }
  }
  const auto runs = [&](const QVariant& card) {
    return app->modelManager().unsupportedReason(card.toMap().value("id").toString()).isEmpty();
  };
  const bool anyRuns = std::any_of(cards.begin(), cards.end(), runs);
  EXPECT_EQ(!cards.front().toMap().value("badge").toString().isEmpty(), anyRuns && runs(cards.front()));
}

INSTANTIATE_TEST_SUITE_P(Languages, AssembledEngineListTest, ::testing::Values("en", "zu"));

}  // namespace
}  // namespace pellumar::app::assembled
