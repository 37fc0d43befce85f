#pragma once

// Finding the items of a settings page in its window, for the programs that draw the pages.
#include <QQuickItem>
#include <QQuickWindow>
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

}  // namespace pellumar::app::testing
