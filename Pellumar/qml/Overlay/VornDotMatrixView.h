#pragma once

#include <QColor>
#include <QPauseAnimation>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

#include "FrameTicker.h"
#include "VornDotMatrixPainter.h"
#include "screens/overlay/drawing/VornDotFrameSchedule.h"
#include "screens/overlay/drawing/VornDotPlate.h"

namespace pellumar {
class SettingsStore;
}

namespace pellumar::app {

class AudioLevelModel;
class OverlayNotifications;

// The user's voice as a matrix of round dots on a dark face, in one of five styles, optionally
// clipped to a capsule, a rounded rectangle or a shape hanging from the top of the screen, with a
// short message spelled in dots over it (or written as text when the dot font cannot spell it).
//
//   VornDotMatrixView {
//       model: audioLevel          // an AudioLevelModel: its level and 17 bands
//       mode: "working"            // "voice", "working", "finished" or "failed"
//       message: "No speech detected"
//       active: true               // the dictation is live
//   }
//
// `style` fixes the drawing ("strands", "loops", "waveform", "spectrum", "pulse"); left empty,
// the user's choice stored under "Pellumar.overlay.dotStyle" is drawn, and a new choice at once. `rows` below
// 1 fills the item with dots clipped by the shape; `columns` below 1 with rows given fits as many
// columns as the width holds; a fixed grid sizes the item (implicitWidth / implicitHeight).
// `reveal` (below 0: none) is the width of the visible centred part of the shape, `cornerRadius`
// (below 0: half the height) its corner radius, `designHeight` (0: none) the height the layout
// was designed for. Motion is reduced by `reduceMotion` (the overlay's setting) or by the
// desktop's setting (`systemReduceMotion`). `followsVoice` keeps no clock of its own: a frame is
// drawn only when the voice or what the view shows changes, at the schedule's pace (previews fed
// by a voice of a known rate, which have nothing new to show between its frames).
//
// The picture is the painter's own image handed to the scene graph as a texture, or on the
// software renderer blitted by the renderer's painter: no painter is opened on a second image,
// cleared and blitted into at every frame, as a painted item would.
//
// Frames are taken on the steps of Qt's animation timer, so that every matrix of a window and the
// window's other animations draw in one frame; a voice reporting faster than that is drawn at the
// next step. A view that is hidden, or in a hidden window, asks for no frame at all: what changed
// meanwhile is drawn when it shows again.
//
// The picture moves with Qt's animation time, the time the window's other animations move by (the
// ticker's steps and the waits between them): it stands still while the view draws nothing, and a
// program that steps the animations (the pictures' clock) steps the matrix with them.
class VornDotMatrixView : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
  Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY layoutChanged)
  Q_PROPERTY(int rows READ rows WRITE setRows NOTIFY layoutChanged)
  Q_PROPERTY(double pitch READ pitch WRITE setPitch NOTIFY layoutChanged)
  Q_PROPERTY(double dotSize READ dotSize WRITE setDotSize NOTIFY layoutChanged)
  Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY coloursChanged)
  Q_PROPERTY(QColor glow READ glow WRITE setGlow NOTIFY coloursChanged)
  Q_PROPERTY(QColor alarmTint READ alarmTint WRITE setAlarmTint NOTIFY coloursChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
  Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY styleChanged)
  Q_PROPERTY(bool squareTop READ squareTop WRITE setSquareTop NOTIFY shapeChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(double reveal READ reveal WRITE setReveal NOTIFY shapeChanged)
  Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
  Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
  Q_PROPERTY(double designHeight READ designHeight WRITE setDesignHeight NOTIFY layoutChanged)
  Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)
  Q_PROPERTY(bool followsVoice READ followsVoice WRITE setFollowsVoice NOTIFY followsVoiceChanged)
  Q_PROPERTY(bool systemReduceMotion READ systemReduceMotion NOTIFY systemReduceMotionChanged)
  Q_PROPERTY(QColor face READ face CONSTANT)

 public:
  explicit VornDotMatrixView(QQuickItem* parent = nullptr);
  ~VornDotMatrixView() override;

  // Where the stored dot style is read from: the running identity's settings store, handed over
  // once by whoever builds the overlay, read then and again at each of `changes`' announcements.
  // Without one every view draws strands unless it fixes a style.
  static void useSettingsStore(std::shared_ptr<const SettingsStore> store, OverlayNotifications* changes);

  // The dark face the embedding views paint behind the matrix.
  static QColor face();

  // Draws the next frame with `painter` (a picture of the view outside a window).
  void paint(QPainter* painter);

  QObject* model() const;
  void setModel(QObject* model);
  QString mode() const;
  void setMode(const QString& mode);
  int columns() const { return configured_.columns; }
  void setColumns(int columns);
  int rows() const { return configured_.rows; }
  void setRows(int rows);
  double pitch() const { return configured_.pitch; }
  void setPitch(double pitch);
  double dotSize() const { return configured_.dotSize; }
  void setDotSize(double dotSize);
  QColor tint() const { return tint_; }
  void setTint(const QColor& tint);
  QColor glow() const { return glow_; }
  void setGlow(const QColor& glow);
  QColor alarmTint() const { return alarmTint_; }
  void setAlarmTint(const QColor& alarmTint);
  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool reduceMotion);
  QString style() const { return style_; }
  void setStyle(const QString& style);
  bool squareTop() const { return squareTop_; }
  void setSquareTop(bool squareTop);
  bool active() const { return active_; }
  void setActive(bool active);
  double reveal() const { return reveal_; }
  void setReveal(double reveal);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double cornerRadius);
  QString message() const { return message_; }
  void setMessage(const QString& message);
  double designHeight() const { return designHeight_; }
  void setDesignHeight(double designHeight);
  bool onScreen() const { return onScreen_; }
  void setOnScreen(bool onScreen);
  bool followsVoice() const { return followsVoice_; }
  void setFollowsVoice(bool followsVoice);
  bool systemReduceMotion() const { return systemReduceMotion_; }

  // The schedule in effect now, from the properties and the voice's level.
  VornDotFrameSchedule schedule() const;
  // The number of fills the last frame drew.
  int lastFillCount() const { return lastFills_; }
  // The number of frames painted so far.
  int framesPainted() const { return framesPainted_; }

 signals:
  void modelChanged();
  void modeChanged();
  void layoutChanged();
  void coloursChanged();
  void reduceMotionChanged();
  void styleChanged();
  void shapeChanged();
  void activeChanged();
  void messageChanged();
  void onScreenChanged();
  void followsVoiceChanged();
  void systemReduceMotionChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  // Draws what changed at once, or when the view shows again.
  void redraw();
  void voiceChanged();
  void onTick();
  // Runs the ticker while there is something to draw and the view is on screen.
  void keepTicking();
  // Adds the animation time the ticker or the wait has run for since it was last counted.
  void countTickerTime();
  void countWaitTime();
  void stopWaiting();
  bool drawsContinuously() const;
  void restartFrames();
  void followWindow(QQuickWindow* window);
  void followDesktopMotion();
  void updateImplicitSize();
  VornDotMatrixFrame frame() const;
  const VornDotMatrixFrame& look();
  VornDotMatrixVoice voice() const;
  // Counts a frame as painted and clears what asked for it.
  void framePainted();
  bool drawable() const;

  QPointer<AudioLevelModel> model_;
  VornDotMatrixMode mode_ = VornDotMatrixMode::voice;
  VornDotMatrixLayout configured_{0, 0, 3.2, 2.2};
  QColor tint_;
  QColor glow_;
  QColor alarmTint_;
  bool reduceMotion_ = false;
  QString style_;
  // The style `style_` names, when it names one.
  std::optional<VornDotStyle> fixedStyle_;
  bool squareTop_ = false;
  bool active_ = false;
  double reveal_ = -1;
  double cornerRadius_ = -1;
  QString message_;
  double designHeight_ = 0;
  bool onScreen_ = true;
  bool followsVoice_ = false;
  bool systemReduceMotion_ = false;

  // What the view shows apart from the voice, as `frame()` last made it, and whether it changed since.
  VornDotMatrixFrame look_;
  bool lookChanged_ = true;
  VornDotPlate plate_;
  VornDotMatrixPainter painter_;
  QMetaObject::Connection visibleConnection_;
  FrameTicker ticker_;
  // Wakes the ticker when the next frame is due more than a step away: a running ticker keeps a
  // render loop that follows the display drawing at its every step, where a lone pause runs on a
  // timer of Qt's animations without it.
  QPauseAnimation wake_;
  // The animation time, in seconds, the view has let pass: the ticker's steps and the waits.
  double animationTime_ = 0;
  // The ticker's time at its last step, in its current run.
  int tickerMs_ = 0;
  // When the last frame was asked for, in animation time: frames are paced from the step that asked.
  std::optional<double> frameAskedAt_;
  // A frame was asked for and not painted yet.
  bool framePending_ = false;
  // Something changed while the view could not draw it.
  bool stale_ = false;
  // The voice changed since the last frame.
  bool voiceChanged_ = false;
  int lastFills_ = 0;
  int framesPainted_ = 0;
};

}  // namespace pellumar::app
