#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <memory>

#include "pellumar/testing/fakes/FakeDesktopAppearance.h"

class QCoreApplication;
class QQuickWindow;

namespace pellumar::app::testing {

// What every program that draws screens for a look by eye shares: the folder and the name suffix
// from its command line ("--out DIR", "--suffix -2x"), the desktop's appearance ("--light" for a
// desktop that prefers light; dark otherwise), every warning QML reports counted as a problem (a
// screen that warns is not done), and pictures written as NAME + suffix + ".png".
class ShotFolder {
 public:
  // Reads the command line of `app`, hands the design system the appearance, and starts counting
  // QML's warnings. Made before the first screen loads.
  explicit ShotFolder(const QCoreApplication& app);
  ~ShotFolder();

  // Lets entrances and animations settle for `settleMs`, then writes the window's picture.
  bool save(QQuickWindow* window, const QString& name, int settleMs);
  bool save(const QImage& picture, const QString& name);
  // A check of the program's own failed: the program fails, with this reason on its output.
  void fail(const QString& reason);

  // 0 when every picture was written, every check held and QML reported nothing, else 1.
  int exitCode() const;

 private:
  std::unique_ptr<platform::FakeDesktopAppearance> appearance_;
  QDir folder_;
  QString tail_;
  bool ok_ = true;
};

}  // namespace pellumar::app::testing
