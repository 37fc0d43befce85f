#pragma once

#include <QProcess>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "flow/state/AppState.h"
#include "flow/dictation/recording/QtDictationClock.h"
#include "flow/insertion/DesktopTextTarget.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/view/LivePreviewOverlayView.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::app::testing {

// What a program of the desktop (xwininfo, xprop, xdotool) prints.
inline QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(10000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// What an overlay on a real desktop is built over: its settings and state, the clock, and the
// user's windows as the window manager keeps them.
struct OverlayDesktopParts {
  std::optional<qint64> frontmost() { return target.windows().frontmostProcess(); }

  InMemorySettingsStore defaults;
  AppState state{defaults, defaults, nullptr, nullptr};
  QtDictationClock clock;
  OverlayNotifications notifications;
  DesktopTextTarget target{DesktopTextTarget::forThisDesktop()};
  std::unique_ptr<platform::TargetWindow> user = platform::makeTargetWindow();
};

// The overlay's actions, none of whose buttons these tests press. On this X server the review's
// keys are the desktop watch's (the review keys' own tests).
inline LivePreviewOverlayView::Actions inertOverlayActions() {
  LivePreviewOverlayView::Actions actions;
  pellumar::testing::setInert(actions.confirmReview, actions.discardReview, actions.copyLastDictation,
                              actions.pasteLastDictation, actions.openModels);
  actions.reviewKeysWatched = [] { return true; };
  return actions;
}

// The item of that name in a window's item tree.
inline QQuickItem* namedItem(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = namedItem(child, name)) return found;
  return nullptr;
}

}  // namespace pellumar::app::testing
