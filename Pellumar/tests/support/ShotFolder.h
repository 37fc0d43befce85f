#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

#include "pellumar/testing/fakes/FakeDesktopAppearance.h"
#include "support/SteppedAnimationClock.h"

class QCoreApplication;
class QQuickWindow;

namespace pellumar::app::testing {

// What every program that draws screens for a look by eye shares: the folder and the name suffix
// from its command line ("--out DIR", "--suffix -2x"), the desktop's appearance ("--light" for a
// desktop that prefers light; dark otherwise), every warning QML reports counted as a problem (a
// screen that warns is not done), and pictures written as NAME + suffix + ".png".
// A window is drawn as a user sees it: fully loaded, and at a size the user can give it.
// While the folder is open, the program's animations run on its clock (SteppedAnimationClock):
// they move only by the time the program lets pass, so a picture shows the same moment of a
// motion on a loaded machine as on an idle one, and no picture waits for the wall clock.
class ShotFolder {
 public:
  // Reads the command line of `app`, hands the design system the appearance, and starts counting
  // QML's warnings. Made before the first screen loads.
  explicit ShotFolder(const QCoreApplication& app);
  // For a program whose command line is another's (a test runner's): the folder and suffix given,
  // and the appearance the program itself gives the design system.
  ShotFolder(const QString& folder, const QString& suffix);
  ~ShotFolder();

  // Waits until everything the window loads (pages, images) has loaded, lets `settleMs` of
  // animation time pass (entrances and motions end), then writes the window's picture at once. A window smaller than its
  // minimum size or larger than its screen is no window a user sees: that fails the program.
  // Texts under their contrast minimum are listed on the output and in contrast/NAME+suffix.txt
  // beside the pictures, for a look: a dimmed, covered or decorative text may be meant so.
  bool save(QQuickWindow* window, const QString& name, int settleMs);
  bool save(const QImage& picture, const QString& name);
  // For a program that grabs its pictures itself: the window they are grabbed from, whose texts a
  // picture of its size is checked for contrast as the window's own pictures are.
  void checkContrastOf(QQuickWindow* window) { grabbedWindow_ = window; }
  // Waits until what the shown windows load has loaded (a page, a menu a loader makes), then
  // lets `ms` of animation time pass, a frame at a time, with the windows drawing each frame:
  // for a change the program makes between its pictures (a menu opened, a press held).
  void letPass(int ms);
  // The same, until `condition` holds, at most `limitMs` of animation time: false when it never did.
  bool letPassUntil(const std::function<bool()>& condition, int limitMs);
  // A check of the program's own failed: the program fails, with this reason on its output.
  void fail(const QString& reason);

  // 0 when every picture was written, every check held and QML reported nothing, else 1.
  int exitCode() const;

  // Whether nothing in the window is still loading: no Loader and no image in the middle of it.
  static bool finishedLoading(const QQuickWindow* window);

 private:
  void open(const QString& folder, const QString& suffix);
  // Whether every shown window finished loading within the limit; a failure of the program if not.
  bool waitForShownWindowsToLoad();
  void reportContrast(const QStringList& found, const QString& name);
  bool writePicture(const QImage& picture, const QString& name);
  // Why a user would never see the window as it stands; empty when one would.
  static QString unseenSize(const QQuickWindow* window);

  std::unique_ptr<platform::FakeDesktopAppearance> appearance_;
  std::unique_ptr<SteppedAnimationClock> clock_;
  QDir folder_;
  QString tail_;
  bool ok_ = true;
  QQuickWindow* grabbedWindow_ = nullptr;
};

}  // namespace pellumar::app::testing
