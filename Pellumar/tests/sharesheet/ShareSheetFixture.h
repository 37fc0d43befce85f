#pragma once

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <optional>
#include <vector>

#include "screens/audiohistory/SaveLocationChooser.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "sharecard/ShareCardFixtures.h"
#include "screens/sharesheet/ShareHighlightSheet.h"

namespace pellumar::app::testing {

// The figures of the card's own tests: a week in five applications, a gap.
inline ShareCardSummary shareSummary() { return sharecardtest::weekSummary(); }
inline ShareCardDetails shareDetails() { return sharecardtest::weekDetails(); }

// A save panel that answers at once with the path the test chose (none: cancelled), and keeps
// what it was asked; a held panel keeps its answer until the test gives it.
struct ScriptedSavePanel {
  std::optional<QString> answer;
  std::vector<SaveLocationRequest> asked;
  bool holds = false;
  std::function<void(std::optional<QString>)> held;

  ChooseSaveLocation chooser() {
    return [this](const SaveLocationRequest& request, std::function<void(std::optional<QString>)> done) {
      asked.push_back(request);
      if (holds) held = std::move(done);
      else done(answer);
    };
  }
};

// The sheet has drawn its preview and ended its copy or save: its thread has answered.
inline bool settled(const ShareHighlightSheet& sheet) {
  return pellumar::testing::waitUntil([&] { return !sheet.isDrawingPreview() && !sheet.isBusy(); }, 60'000);
}

// The picture in PNG bytes, decoded; null when they are no PNG.
inline QImage decodedPng(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer, "png");
  return reader.read();
}

// The sheet over an in-memory standard store, a clipboard in memory and a scripted save panel.
struct ShareSheetRig {
  InMemorySettingsStore store;
  pellumar::testing::FakePasteboard clipboard;
  ScriptedSavePanel savePanel;

  std::unique_ptr<ShareHighlightSheet> sheet(ShareHighlightSheet::RenderCard render = {}) {
    ShareHighlightSheet::Services services{store, &clipboard};
    services.chooseSaveLocation = savePanel.chooser();
    services.surroundings = [] { return ShareCardSurroundings{}; };
    services.render = std::move(render);
    auto made = std::make_unique<ShareHighlightSheet>(std::move(services));
    made->present(shareSummary(), shareDetails());
    EXPECT_TRUE(settled(*made)) << "the first preview was never drawn";
    return made;
  }
};

}  // namespace pellumar::app::testing
