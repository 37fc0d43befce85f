#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "flow/state/AudioLevelModel.h"

namespace pellumar::app {

class SettingsViewModel;

// The block of the overlay settings that sets the floating pill's width and height with two
// sliders, a reset to the standard size and a preview of the pill at that size, drawn by the dot
// matrix and voiced by the made-up voice of the bar-animation card. It keeps no setting of its
// own: the size is the settings model's, so a change made elsewhere shows here at once. Every
// slider value is rounded to a whole point before it is handed on. Main thread.
class PillSizeSection final : public QObject {
  Q_OBJECT
  Q_PROPERTY(double width READ width NOTIFY sizeChanged)
  Q_PROPERTY(double height READ height NOTIFY sizeChanged)
  Q_PROPERTY(double minimumWidth READ minimumWidth CONSTANT)
  Q_PROPERTY(double maximumWidth READ maximumWidth CONSTANT)
  Q_PROPERTY(double minimumHeight READ minimumHeight CONSTANT)
  Q_PROPERTY(double maximumHeight READ maximumHeight CONSTANT)
  Q_PROPERTY(QString widthText READ widthText NOTIFY sizeChanged)
  Q_PROPERTY(QString heightText READ heightText NOTIFY sizeChanged)
  Q_PROPERTY(QString sizeText READ sizeText NOTIFY sizeChanged)
  Q_PROPERTY(QString previewAccessibleName READ previewAccessibleName NOTIFY sizeChanged)
  Q_PROPERTY(QString widthAccessibleValue READ widthAccessibleValue NOTIFY sizeChanged)
  Q_PROPERTY(QString heightAccessibleValue READ heightAccessibleValue NOTIFY sizeChanged)
  Q_PROPERTY(bool adjustable READ adjustable NOTIFY liveTranscriptChanged)
  Q_PROPERTY(QString description READ description NOTIFY liveTranscriptChanged)
  Q_PROPERTY(bool canReset READ canReset NOTIFY sizeChanged)
  Q_PROPERTY(double designHeight READ designHeight CONSTANT)
  Q_PROPERTY(QObject* voice READ voiceObject CONSTANT)
  Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)

 public:
  explicit PillSizeSection(SettingsViewModel& settings, QObject* parent = nullptr);

  // A slider's value as the whole point it stands for, halves away from zero.
  static double wholePoint(double value);

  double width() const;
  double height() const;
  static double minimumWidth();
  static double maximumWidth();
  static double minimumHeight();
  static double maximumHeight();
  QString widthText() const;
  QString heightText() const;
  QString sizeText() const;
  QString previewAccessibleName() const;
  QString widthAccessibleValue() const;
  QString heightAccessibleValue() const;
  // With Live transcript on the pill grows with the words, so the size cannot be set.
  bool adjustable() const;
  QString description() const;
  bool canReset() const;
  static double designHeight();
  QObject* voiceObject() { return &voice_; }
  AudioLevelModel& voice() { return voice_; }
  bool onScreen() const { return onScreen_; }
  // Each change starts the voice's cycle again from its beginning; off screen it stays silent.
  void setOnScreen(bool onScreen);

  Q_INVOKABLE void setWidth(double width);
  Q_INVOKABLE void setHeight(double height);
  Q_INVOKABLE void reset();

 signals:
  void sizeChanged();
  void liveTranscriptChanged();
  void onScreenChanged();

 private:
  void speak();

  SettingsViewModel& settings_;
  AudioLevelModel voice_;
  QTimer timer_;
  QElapsedTimer started_;
  bool onScreen_ = false;
};

}  // namespace pellumar::app
