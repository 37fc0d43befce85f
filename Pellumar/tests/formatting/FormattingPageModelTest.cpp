/*
 * Drives the Formatting page's model over an in-memory settings store and checks what it shows,
 * what each pick writes and what merely showing the page must leave alone. The fixture's page()
 * builds the settings and the page on first use, so a test first puts stored values and installed
 * models in place, then calls it. The page asks for installed models, reasons and the text model's
 * size through callbacks into the fixture's fields; a later change to the installed set shows only
 * after refreshInstalled().
 */
#include <gtest/gtest.h>

#include <QHash>
#include <memory>

#include "../settings/InertSettingsCallbacks.h"
#include "screens/formatting/FormattingPageModel.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/core/text/commands/LocalVoiceCommandPreferences.h"
#include "pellumar/core/text/tone/TranscriptTonePreferences.h"
#include "pellumar/testing/QtPrinters.h"
#include "screens/settings/SettingsViewModel.h"

namespace pellumar::app {
namespace {

using C = VornPolishModelChoice;

// The page takes and returns models as strings, so the tests convert their enumerators with this
// before comparing or choosing.
QString raw(C choice) { return VornPolishModelChoices::toString(choice); }

class FormattingPageModelTest : public ::testing::Test {
 protected:
  // Builds the page at the first call and returns the same one afterwards. Resetting page_ makes
  // the next call build a new one, over whatever store defaults then points to.
  FormattingPageModel& page() {
    if (!page_) {
      SettingsViewModel::Services services;
      services.defaults = defaults;
      services.standardStore = std::make_shared<InMemorySettingsStore>();
      settings = std::make_unique<SettingsViewModel>(std::move(services), SettingsViewModel::Initial{},
                                                     settingstest::inertCallbacks());
      FormattingPageModel::Sources sources;
      // Reads the fixture's field at the time of the call, so a test can change the set between
      // two looks; each call counts as one look at the disk.
      sources.installedChoices = [this] {
        ++diskLooks;
        return installed;
      };
      // A model without an entry yields an empty string, which the page takes as no reason to
      // give.
      sources.unsupportedReason = [this](C choice) { return unsupported.value(raw(choice)); };
      sources.textModelBytes = [this] { return textModelBytes; };
      page_ = std::make_unique<FormattingPageModel>(*defaults, *settings, std::move(sources));
    }
    return *page_;
  }

  // Joins the modes of all selected cards, so two selected cards give a text such as "cleansmart"
  // and none gives an empty one; either fails a comparison with a single level.
  QString selectedLevel() {
    QString selected;
    for (const QVariant& card : page().levelCards()) {
      if (card.toMap().value("selected").toBool()) selected += card.toMap().value("mode").toString();
    }
    return selected;
  }

  // An unknown context gives an empty map, whose values then fail the comparison in the test.
  QVariantMap toneRow(const QString& context) {
    for (const QVariant& row : page().toneRows()) {
      if (row.toMap().value("context") == context) return row.toMap();
    }
    return {};
  }

  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
  // The local text model's download, where one runs here; none by default.
  std::optional<qint64> textModelBytes;
  // Has to be set before the first page() call, or be followed by refreshInstalled(), for the page
  // to see it.
  FormattingModelChoices::Installed installed;
  // Why a model cannot run here, by raw value; a model not named runs here.
  QHash<QString, QString> unsupported;
  int diskLooks = 0;
  std::unique_ptr<SettingsViewModel> settings;
  // Holds references to the store and the settings, so it is declared last and destroyed first.
  std::unique_ptr<FormattingPageModel> page_;
};

TEST_F(FormattingPageModelTest, WithNothingStoredThePageShowsCleanRulesAndNeutralTones) {
  page();
  // Taken after the page is built, so the later comparison covers only what showing and reading it
  // might write.
  const QStringList keysBefore = defaults->allKeys();
  page().pageShown();
  EXPECT_EQ(page().level(), "clean");
  EXPECT_EQ(selectedLevel(), "clean");
  EXPECT_EQ(page().modelSelection(), raw(C::rules));
  EXPECT_EQ(page().modelOptions(), QStringList{raw(C::rules)});
  EXPECT_EQ(page().modelTitle(page().modelSelection()), "Pellumar Rules");
  EXPECT_EQ(page().modelExplanation(),
            "Polished uses Pellumar Rules: fillers out, numbers fixed, no model in memory. Fastest.");
  ASSERT_EQ(page().toneRows().size(), 4);
  for (const QVariant& row : page().toneRows()) EXPECT_EQ(row.toMap().value("tone"), "neutral");
  EXPECT_EQ(toneRow("personalMessages").value("subtitle"),
            QStringLiteral("Messages, WhatsApp, Telegram \u00B7 \u201CHey, are we still on for 5 pm?\u201D"));
  EXPECT_EQ(toneRow("email").value("pickerLabel"), "Email tone");
  EXPECT_FALSE(page().voiceCommandsEnabled());
  EXPECT_FALSE(page().commitOnPauseEnabled());
  EXPECT_EQ(page().commandGroups().size(), 6);
  EXPECT_EQ(page().noMatchText(), QString());
  EXPECT_EQ(defaults->allKeys(), keysBefore) << "showing the page writes nothing";
  // The comparison above starts once the page exists; this also rules out a model choice written
  // while it was being built.
  EXPECT_FALSE(defaults->contains(VornPolishPreferences::modelChoiceKey));
}

TEST_F(FormattingPageModelTest, TheLevelCardsShowTheirSamplesAndAPressStoresTheLevel) {
  // The cards run from least to most formatting: index 0 shows the sample as spoken, 1 is Clean
  // and 2 is Polished, stored as "smart".
  const QVariantMap clean = page().levelCards().at(1).toMap();
  EXPECT_EQ(clean.value("title"), "Clean");
  EXPECT_EQ(clean.value("tagline"), "Fillers out, times and numbers fixed");
  EXPECT_EQ(clean.value("accessibleName"), "Clean: Fillers out, times and numbers fixed");
  EXPECT_EQ(page().levelCards().at(0).toMap().value("sample"), "um, meet at 930 on, on friday");
  EXPECT_EQ(page().levelCards().at(2).toMap().value("title"), "Polished");

  page().chooseLevel("off");
  EXPECT_EQ(defaults->stringValue(TranscriptFormattingPreferences::preferenceKey), "off");
  EXPECT_EQ(selectedLevel(), "off");
  // The other controls stay as they were at the Verbatim level.
  EXPECT_EQ(page().toneRows().size(), 4);
  // A second press of the same card must leave it selected, not switch it off.
  page().chooseLevel("smart");
  page().chooseLevel("smart");
  EXPECT_EQ(defaults->stringValue(TranscriptFormattingPreferences::preferenceKey), "smart");
  EXPECT_EQ(selectedLevel(), "smart");
  page().chooseLevel("loud");
  EXPECT_EQ(defaults->stringValue(TranscriptFormattingPreferences::preferenceKey), "smart") << "no level, no write";
}

TEST_F(FormattingPageModelTest, AStoredLevelThatIsNoLevelShowsCleanAndStaysUntilACardIsPressed) {
  // The unknown value is shown as clean but not corrected in the store, neither by reading the
  // cards nor by pageShown().
  defaults->setString(TranscriptFormattingPreferences::preferenceKey, "verbose");
  EXPECT_EQ(selectedLevel(), "clean");
  page().pageShown();
  EXPECT_EQ(defaults->stringValue(TranscriptFormattingPreferences::preferenceKey), "verbose");
}

TEST_F(FormattingPageModelTest, PickingAModelStoresItAndARetiredOneLeavesTheListOncePickedAway) {
  installed = {C::qwen35_2b, C::qwen3_1_7b};
  // qwen35_2b is listed only because it is the saved choice; being installed is not enough, as the
  // list after the next pick shows.
  VornPolishPreferences::save(C::qwen35_2b, *defaults);
  EXPECT_EQ(page().modelSelection(), raw(C::qwen35_2b));
  EXPECT_EQ(page().modelOptions(), (QStringList{raw(C::rules), raw(C::qwen3_1_7b), raw(C::qwen35_2b)}));

  page().chooseModel(raw(C::qwen3_1_7b));
  EXPECT_EQ(VornPolishPreferences::loadChoice(*defaults), C::qwen3_1_7b);
  // A pick writes a second, boolean key beside the choice: true for this model, false for the
  // rules.
  EXPECT_EQ(defaults->boolValue(VornPolishPreferences::preferenceKey), true);
  EXPECT_EQ(page().modelOptions(), (QStringList{raw(C::rules), raw(C::qwen3_1_7b)}));

  page().chooseModel(raw(C::rules));
  EXPECT_EQ(VornPolishPreferences::loadChoice(*defaults), C::rules);
  EXPECT_EQ(defaults->boolValue(VornPolishPreferences::preferenceKey), false);

  // Both are refused for different reasons: systemModel is not installed, while qwen35_2b is
  // installed but left the menu once another model was picked.
  page().chooseModel(raw(C::systemModel));
  page().chooseModel(raw(C::qwen35_2b));
  EXPECT_EQ(VornPolishPreferences::loadChoice(*defaults), C::rules) << "a choice the menu does not offer is not stored";
}

// A saved model whose files are missing is shown as the rules. Drawing the page never writes that
// fallback, but picking the entry it shows is the user's choice and is stored in its place.
TEST_F(FormattingPageModelTest, TheFallbackShownForAMissingSavedModelIsStoredOnlyWhenTheUserPicksIt) {
  struct Case {
    const char* what;
    C saved;
  };
  const Case cases[] = {
      {"a retired model", C::vornPolishV32},
      {"a tagger", C::vellocCavrel},
      {"a current model", C::qwen3_1_7b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    defaults = std::make_shared<InMemorySettingsStore>();
    installed = {};
    // The old page still refers to the previous store. Without this reset, page() would return it
    // and the case would read and write the wrong settings.
    page_.reset();
    VornPolishPreferences::save(c.saved, *defaults);
    EXPECT_EQ(page().modelSelection(), raw(C::rules));
    EXPECT_FALSE(page().modelOptions().contains(raw(c.saved)));
    page().pageShown();
    page().redraw();
    EXPECT_EQ(VornPolishPreferences::loadChoice(*defaults), c.saved) << "drawing writes nothing";

    // The rules are already shown as selected, yet picking them must still write: skipping a pick
    // that equals the shown entry would leave the missing model saved.
    page().chooseModel(raw(C::rules));
    EXPECT_EQ(VornPolishPreferences::loadChoice(*defaults), C::rules);
    EXPECT_EQ(defaults->boolValue(VornPolishPreferences::preferenceKey), false);
    EXPECT_EQ(page().modelSelection(), raw(C::rules));
    EXPECT_EQ(page().modelExplanation(),
              "Polished uses Pellumar Rules: fillers out, numbers fixed, no model in memory. Fastest.");

    // The rules were chosen: the model's files coming back changes nothing.
    installed = {c.saved};
    // For vornPolishV32, say, the set now holds that model again, but the saved choice is the
    // rules, so the selection stays with them.
    page().refreshInstalled();
    EXPECT_EQ(page().modelSelection(), raw(C::rules));
  }
}

// A saved model this computer cannot run says why before the rules' explanation; one that runs
// here but is not downloaded shows the rules' explanation alone, and so does the rules once picked.
TEST_F(FormattingPageModelTest, ASavedModelThatCannotRunHereSaysWhyTheRulesAreInEffect) {
  const QString rules = "Polished uses Pellumar Rules: fillers out, numbers fixed, no model in memory. Fastest.";
  unsupported = {{raw(C::vellocCavrel), "Velloc Cavrel is not supported on this computer."}};
  VornPolishPreferences::save(C::vellocCavrel, *defaults);
  EXPECT_EQ(page().modelSelection(), raw(C::rules));
  // The reason comes first, then one space, then the full text of the rules.
  EXPECT_EQ(page().modelExplanation(), "Velloc Cavrel is not supported on this computer. " + rules);

  page().chooseModel(raw(C::rules));
  EXPECT_EQ(page().modelExplanation(), rules) << "the rules were picked: nothing to explain";

  VornPolishPreferences::save(C::qwen3_1_7b, *defaults);
  // The choice was saved straight to the store, behind the page's back, so the page is told to
  // draw again before it is read.
  page().redraw();
  EXPECT_EQ(page().modelExplanation(), rules) << "runs here, only not downloaded";
}

// Until the user picks something else, the saved model comes back with its files.
TEST_F(FormattingPageModelTest, AMissingSavedModelIsInEffectAgainOnceItsFilesAreBack) {
  VornPolishPreferences::save(C::vornPolishV32, *defaults);
  EXPECT_EQ(page().modelSelection(), raw(C::rules));
  // Nothing was picked while the files were missing, so the store still names vornPolishV32 and
  // the refresh alone brings it back.
  installed = {C::vornPolishV32, C::vellocOndrel};
  page().refreshInstalled();
  EXPECT_EQ(page().modelSelection(), raw(C::vornPolishV32));
  EXPECT_EQ(VornPolishPreferences::loadChoice(*defaults), C::vornPolishV32);
  page().chooseModel(raw(C::vellocOndrel));
  EXPECT_EQ(VornPolishPreferences::loadChoice(*defaults), C::vellocOndrel) << "a real pick is stored";
}

TEST_F(FormattingPageModelTest, TheDiskIsLookedAtOncePerRefreshNotPerDrawing) {
  page();
  // Building the page takes the first look.
  EXPECT_EQ(diskLooks, 1);
  // Neither drawing nor storing a level or a tone may look again, so the count stays at 1 through
  // all of these.
  for (int i = 0; i < 20; ++i) page().redraw();
  page().chooseLevel("smart");
  page().chooseTone("email", "casual");
  EXPECT_EQ(diskLooks, 1);
  int redrawn = 0;
  // Connected only now, so the signals of the redraws and picks above are not counted.
  QObject::connect(&page(), &FormattingPageModel::contentChanged, [&] { ++redrawn; });
  page().refreshInstalled();
  EXPECT_EQ(diskLooks, 2);
  EXPECT_EQ(redrawn, 0) << "nothing changed on disk, nothing to redraw";
  installed = {C::vellocCavrel};
  // This look finds a different set, so unlike the one before it, it announces a change: three
  // looks in all, but one signal.
  page().refreshInstalled();
  EXPECT_EQ(diskLooks, 3);
  EXPECT_EQ(redrawn, 1);
  EXPECT_TRUE(page().modelOptions().contains(raw(C::vellocCavrel)));
}

TEST_F(FormattingPageModelTest, AToneIsStoredForItsOwnKindOfApplicationOnly) {
  // The shared tone applies to each kind of application that has no tone of its own; once e-mail
  // gets one, workMessages still shows casual.
  defaults->setString(TranscriptTonePreferences::preferenceKey, "casual");
  EXPECT_EQ(toneRow("email").value("tone"), "casual") << "the shared tone before any choice";
  QStringList keys = defaults->allKeys();
  page().chooseTone("email", "professional");
  // The expected keys are those from before plus this one. Both lists are sorted because the order
  // in which the store returns them does not matter.
  keys.append(TranscriptTonePreferences::key(ToneContext::email));
  QStringList after = defaults->allKeys();
  keys.sort();
  after.sort();
  EXPECT_EQ(after, keys) << "only the e-mail tone's own key is written";
  EXPECT_EQ(defaults->stringValue(TranscriptTonePreferences::key(ToneContext::email)), "professional");
  EXPECT_EQ(defaults->stringValue(TranscriptTonePreferences::preferenceKey), "casual");
  EXPECT_TRUE(toneRow("email").value("subtitle").toString().endsWith(
      QStringLiteral("\u201CHello, are we still meeting at 5 pm?\u201D")));
  EXPECT_EQ(toneRow("workMessages").value("tone"), "casual");
  EXPECT_EQ(page().toneTitle("veryCasual"), "Very casual");
  // An unknown tone for a known context and a known tone for an unknown context are both ignored.
  page().chooseTone("email", "shouty");
  page().chooseTone("inbox", "casual");
  EXPECT_EQ(defaults->stringValue(TranscriptTonePreferences::key(ToneContext::email)), "professional");
}

TEST_F(FormattingPageModelTest, TheSpokenCommandsSwitchIsStoredBeforeItIsPublished) {
  // Creates the settings object as well; until then the pointer connected to below is null.
  page();
  std::optional<bool> storedWhenPublished;
  // The handler reads the store while the signal is being sent. If the switch were published
  // before it was stored, this would record false, and without a signal the optional would stay
  // empty; both fail the check below.
  QObject::connect(settings.get(), &SettingsViewModel::voiceCommandsEnabledChanged, [&] {
    storedWhenPublished = LocalVoiceCommandPreferences::isEnabled(*defaults);
  });
  int switches = 0;
  QObject::connect(&page(), &FormattingPageModel::switchesChanged, [&] { ++switches; });
  page().setVoiceCommandsEnabled(true);
  EXPECT_EQ(storedWhenPublished, true);
  EXPECT_TRUE(page().voiceCommandsEnabled());
  EXPECT_EQ(switches, 1);
  page().setCommitOnPauseEnabled(true);
  EXPECT_TRUE(page().commitOnPauseEnabled());
  EXPECT_EQ(defaults->boolValue(LiveDictationPreferences::commitOnPauseKey), true);
}

TEST_F(FormattingPageModelTest, TheCommandSearchFiltersAndStartsEmptyEachTimeThePageIsShown) {
  const int total = page().commandCount();
  EXPECT_GT(total, 20);
  EXPECT_EQ(page().commandsSubtitle(),
            QString::number(total) + " commands you can say while dictating, and what each one types.");
  // Leaves one group with one row: groups without a match disappear, and so do the other rows of
  // the group that has one.
  page().setCommandsQuery("question");
  ASSERT_EQ(page().commandGroups().size(), 1);
  const QVariantMap group = page().commandGroups().front().toMap();
  EXPECT_EQ(group.value("title"), "PUNCTUATION");
  ASSERT_EQ(group.value("rows").toList().size(), 1);
  EXPECT_EQ(group.value("rows").toList().front().toMap().value("phrases"), QStringLiteral("\u201Cquestion mark\u201D"));
  page().setCommandsQuery(" xyz ");
  EXPECT_TRUE(page().commandGroups().isEmpty());
  // The query is quoted as typed, with its outer spaces.
  EXPECT_EQ(page().noMatchText(), QStringLiteral("No commands match \u201C xyz \u201D."));
  // The count is of all commands, whatever the filter hides.
  EXPECT_EQ(page().commandCount(), total);
  page().pageShown();
  EXPECT_EQ(page().commandsQuery(), QString());
  EXPECT_EQ(page().commandGroups().size(), 6);
  EXPECT_EQ(page().noMatchText(), QString());
}

// Until the local text model is downloaded, the model row tells of it: its size, what it does and
// where to get it; once it is installed the row says what the chosen model does instead.
TEST_F(FormattingPageModelTest, TheModelRowOffersTheLocalTextModelUntilItIsDownloaded) {
  // Shown in decimal units: 1,107,409,952 bytes are 1.107 billion, rounded to 1.11 GB.
  textModelBytes = 1'107'409'952;
  const QString offer = QStringLiteral(
      "A text model, Qwen3 1.7B (1.11 GB), can be downloaded in Models. It runs offline on this computer: it finds "
      "spoken lists and writes them as lists, or rewrites the whole dictation.");
  // The offer follows the explanation of the choice in effect, which still opens the text.
  EXPECT_TRUE(page().modelExplanation().endsWith(offer)) << page().modelExplanation().toStdString();
  EXPECT_TRUE(page().modelExplanation().startsWith(QStringLiteral("Polished uses Pellumar Rules")));
  // One download brings two choices: qwen3_1_7b, which finds lists, and systemModel, which
  // rewrites everything.
  installed = {C::qwen3_1_7b, C::systemModel};
  page().refreshInstalled();
  // The size is still set, so it is the installed model that ends the offer.
  EXPECT_FALSE(page().modelExplanation().contains(offer));
  // The two choices of the one model, told apart.
  page().chooseModel(raw(C::qwen3_1_7b));
  EXPECT_TRUE(page().modelExplanation().contains(QStringLiteral("list structure"))) << page().modelExplanation().toStdString();
  page().chooseModel(raw(C::systemModel));
  EXPECT_TRUE(page().modelExplanation().contains(QStringLiteral("rewrite the whole dictation")))
      << page().modelExplanation().toStdString();
}

}  // namespace
}  // namespace pellumar::app
