#pragma once

#include <utility>

#include "flow/dictation/target/DictationHistoryAccess.h"
#include "screens/history/HistoryVault.h"

namespace pellumar::app {

// Runs `work` (a store's operation answering an Expected) on the store's serial queue and hands
// its result, or why the store did not open, to `answer` on the main thread.
template <class T, class Work>
void runOnStore(DictationHistoryAccess& access, HistoryAnswer<T> answer, Work work) {
  access.onStore(
      [work = std::move(work)](DictationHistoryAccess::OpenedStore opened) mutable -> Expected<T, HistoryFailure> {
        if (!opened) return unexpected(HistoryFailure::of(opened.error()));
        auto result = work(**opened);
        if (!result) return unexpected(HistoryFailure::of(result.error()));
        return std::move(*result);
      },
      std::move(answer));
}

// Answers `view` once the store has opened, or why it did not.
template <class View>
void provideOnceOpen(DictationHistoryAccess& access, View* view, HistoryAnswer<View*> answer) {
  access.onStore(
      [](DictationHistoryAccess::OpenedStore opened) -> Expected<Done, HistoryFailure> {
        if (!opened) return unexpected(HistoryFailure::of(opened.error()));
        return Done{};
      },
      [view, answer = std::move(answer)](Expected<Done, HistoryFailure> opened) {
        if (!opened) return answer(unexpected(opened.error()));
        answer(view);
      });
}

}  // namespace pellumar::app
