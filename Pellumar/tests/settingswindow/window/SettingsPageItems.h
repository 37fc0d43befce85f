#pragma once

// Finding the items of a settings page in its window, for the programs that draw the pages.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QString>
#include <algorithm>

namespace pellumar::app::testing {

inline QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

// Whether the window shows `section`'s page: a clicked section's page is built a little each frame
// beside the page in view, and shows once it is complete (its items are there, unseen, before).
inline bool showsSection(QQuickWindow* window, const QString& section) {
  const QQuickItem* column = findItem(window->contentItem(), QStringLiteral("settingsPage"));
  return column && column->property("section").toString() == section;
}

// The page the window shows, once it is built for `section`; the Dictation page is loaded by its
// address, in a loader of its own.
inline QQuickItem* pageFor(QQuickWindow* window, const QString& section) {
  if (!showsSection(window, section)) return nullptr;
  QQuickItem* column = findItem(window->contentItem(), QStringLiteral("settingsPage"));
  auto* page = column->property("item").value<QQuickItem*>();
  if (page && page->inherits("QQuickLoader")) page = page->property("item").value<QQuickItem*>();
  return page;
}

// Waits for the window to show `section`'s page, as long as a loaded machine may take.
inline bool waitForSection(QQuickWindow* window, const QString& section) {
  return QTest::qWaitFor([window, section] { return showsSection(window, section); }, 30'000);
}

// The page's scroll area, found by what only it has: a content height beyond its own.
inline QQuickItem* pageFlickable(QQuickItem* item) {
  if (!item) return nullptr;
  if (item->inherits("QQuickFlickable") && item->property("contentHeight").toDouble() > item->height()) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = pageFlickable(child)) return found;
  }
  return nullptr;
}

// The page's scroll area, not the sidebar's.
inline QQuickItem* pageFlickable(QQuickWindow* window) {
  return pageFlickable(findItem(window->contentItem(), QStringLiteral("settingsPage")));
}

// Scrolls the page so that the item named `name` is near the top; the end of the page for none.
inline void scrollTo(QQuickWindow* window, const QString& name) {
  QQuickItem* flickable = pageFlickable(window);
  if (!flickable) return;
  const double most = std::max(0.0, flickable->property("contentHeight").toDouble() - flickable->height());
  double y = most;
  if (!name.isEmpty()) {
    if (QQuickItem* target = findItem(window->contentItem(), name)) {
      auto* content = flickable->property("contentItem").value<QQuickItem*>();
      y = std::min(most, std::max(0.0, target->mapToItem(content, QPointF(0, 0)).y() - 12));
    }
  }
  flickable->setProperty("contentY", y);
}

// Whether a tool tip of the window's page shows: the design system's (one for the engine) or
// Qt's attached one. Either opens once its delay has passed on the wall clock.
inline bool showsToolTip(QQuickWindow* window) {
  QQuickItem* page = findItem(window->contentItem(), QStringLiteral("settingsPage"));
  const QQmlEngine* engine = page ? qmlEngine(page) : nullptr;
  if (!engine) return false;
  for (const char* shared : {"pellumarSharedToolTip", "_q_QQuickToolTip"}) {
    const QObject* tip = engine->property(shared).value<QObject*>();
    if (tip && tip->property("visible").toBool()) return true;
  }
  return false;
}

// Waits for the tool tip the pointer asked for to open, as long as a loaded machine may take.
inline bool waitForToolTip(QQuickWindow* window) {
  return QTest::qWaitFor([window] { return showsToolTip(window); }, 10'000);
}

}  // namespace pellumar::app::testing
