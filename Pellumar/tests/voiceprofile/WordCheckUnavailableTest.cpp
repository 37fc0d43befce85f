#include <gtest/gtest.h>

#include "pellumar/core/wordcheck/WordCheckModel.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/WaitFor.h"
#include "screens/voiceprofile/VoiceProfileScreen.h"
#include "voiceprofile/VoiceProfileFixtures.h"
#include "voiceprofile/VoiceProfileStoreTest.h"

namespace pellumar::app {
namespace {

class WordCheckUnavailableTest : public testing::VoiceProfileStoreTest {};

// While no published file of the word-check model is pinned, the Dictionary tab says what the
// check needs and offers no download, and asking for one starts nothing.
TEST_F(WordCheckUnavailableTest, WithoutAPublishedModelTheWordCheckRowOffersNoDownload) {
  testing::WordCheckRig rig;
  ASSERT_TRUE(rig.server->isListening());
  auto services = rig.services(store);
  services.wordCheckModel = WordCheckModel::verifiedModel();
  ASSERT_FALSE(services.wordCheckModel.isPinned());
  VoiceProfileViewModel profile(std::move(services));
  VoiceProfileScreen::Services panels;
  pellumar::testing::setInert(panels.chooseImportFile, panels.chooseExportFile);
  VoiceProfileScreen page(profile, std::move(panels));

  EXPECT_EQ(page.wordCheckAction(), QStringLiteral("unavailable"));
  // Plainly: not published for this computer, and where the check really reads a model from.
  EXPECT_EQ(page.wordCheckUnavailableNote(),
            QStringLiteral("Listening again needs a model that is not published for this computer yet: the Parakeet "
                           "TDT-CTC 110M model with its CTC head, converted into a speech package folder at %1.")
                .arg(rig.modelFolder));
  // No download is promised.
  EXPECT_FALSE(page.wordCheckExplanation().contains(QStringLiteral("download")));
  EXPECT_FALSE(page.wordCheckExplanation().contains(WordCheckModel::formattedFileSize()));
  profile.downloadWordCheck();
  EXPECT_FALSE(profile.isDownloadingWordCheck());
  EXPECT_EQ(page.wordCheckAction(), QStringLiteral("unavailable"));
  EXPECT_TRUE(rig.server->requestedPaths().isEmpty());
}

}  // namespace
}  // namespace pellumar::app
