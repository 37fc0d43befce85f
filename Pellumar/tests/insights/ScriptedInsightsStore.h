#pragma once

#include <deque>

#include "screens/insights/InsightsStore.h"

namespace pellumar::app::testing {

// Store calls that wait until the test answers them, in any order it likes.
class ScriptedInsightsStore final : public InsightsStore {
 public:
  struct Load {
    QDateTime now;
    QTimeZone zone;
    std::function<void(Expected<Loaded, QString>)> done;
  };
  struct Switch {
    bool enabled = false;
    std::function<void(Status<QString>)> done;
  };

  void load(const QDateTime& now, const storage::InsightCalendar& calendar,
            std::function<void(Expected<Loaded, QString>)> done) override {
    loads.push_back({now, calendar.timeZone(), std::move(done)});
    ++loadCount;
  }
  void setRetention(bool enabled, const QDateTime&, std::function<void(Status<QString>)> done) override {
    switches.push_back({enabled, std::move(done)});
  }

  // Answers the load asked for `index`-th among those still waiting.
  void answer(std::size_t index, Expected<Loaded, QString> result) {
    auto done = std::move(loads.at(index).done);
    loads.erase(loads.begin() + static_cast<std::ptrdiff_t>(index));
    done(std::move(result));
  }
  void answerSwitch(Status<QString> result) {
    auto done = std::move(switches.front().done);
    switches.pop_front();
    done(std::move(result));
  }

  std::deque<Load> loads;
  std::deque<Switch> switches;
  int loadCount = 0;
};

}  // namespace pellumar::app::testing
