#pragma once

#include <QObject>
#include <QSize>

#include "screens/settingswindow/SettingsWindowFit.h"

namespace pellumar::app {

// The settings window's minimum content size, which bounds the root view's layout.
class SettingsWindowLayout final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QSize minimumContentSize READ minimumContentSize NOTIFY minimumContentSizeChanged)

 public:
  using QObject::QObject;

  QSize minimumContentSize() const { return minimumContentSize_; }
  // Announced only when it differs.
  void setMinimumContentSize(QSize size) {
    if (size == minimumContentSize_) return;
    minimumContentSize_ = size;
    emit minimumContentSizeChanged();
  }

 signals:
  void minimumContentSizeChanged();

 private:
  QSize minimumContentSize_ = SettingsWindowFit::largestMinimumContentSize;
};

}  // namespace pellumar::app
