#include "screens/settings/PillSizeSection.h"

#include <cmath>

#include "screens/settings/BarAnimationCard.h"
#include "pellumar/core/overlay/VornBarSize.h"
#include "screens/settings/SettingsViewModel.h"

namespace pellumar::app {

namespace {
// Fractions dropped, as every label of the section shows a size.
QString whole(double value) { return QString::number(static_cast<long long>(std::trunc(value))); }
}  // namespace

PillSizeSection::PillSizeSection(SettingsViewModel& settings, QObject* parent) : QObject(parent), settings_(settings) {
  timer_.setInterval(BarAnimationCard::frameIntervalMs);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &PillSizeSection::speak);
  connect(&settings_, &SettingsViewModel::overlayChanged, this, &PillSizeSection::sizeChanged);
  connect(&settings_, &SettingsViewModel::liveDictationChanged, this, [this] {
    emit liveTranscriptChanged();
    emit sizeChanged();
  });
}

double PillSizeSection::wholePoint(double value) { return std::round(value); }

double PillSizeSection::width() const { return settings_.vornBarWidth(); }
double PillSizeSection::height() const { return settings_.vornBarHeight(); }
double PillSizeSection::minimumWidth() { return VornBarSize::minimumWidth; }
double PillSizeSection::maximumWidth() { return VornBarSize::maximumWidth; }
double PillSizeSection::minimumHeight() { return VornBarSize::minimumHeight; }
double PillSizeSection::maximumHeight() { return VornBarSize::maximumHeight; }
double PillSizeSection::designHeight() { return VornBarSize::standard().height - 2; }

QString PillSizeSection::widthText() const { return tr("%1 pt").arg(whole(width())); }
QString PillSizeSection::heightText() const { return tr("%1 pt").arg(whole(height())); }
// Built from the numbers alone, not translated.
QString PillSizeSection::sizeText() const {
  return whole(width()) + QStringLiteral(" × ") + whole(height()) + QStringLiteral(" pt");
}
QString PillSizeSection::previewAccessibleName() const {
  return tr("Pill preview, %1 by %2 points").arg(whole(width()), whole(height()));
}
QString PillSizeSection::widthAccessibleValue() const { return tr("%1 points").arg(whole(width())); }
QString PillSizeSection::heightAccessibleValue() const { return tr("%1 points").arg(whole(height())); }

bool PillSizeSection::adjustable() const { return !settings_.livePreviewEnabled(); }

QString PillSizeSection::description() const {
  return adjustable() ? tr("How big the pill is while it shows your voice.")
                      : tr("With Live transcript on, the pill grows with your words instead.");
}

bool PillSizeSection::canReset() const { return adjustable() && !(settings_.vornBarSize() == VornBarSize::standard()); }

void PillSizeSection::setWidth(double width) {
  if (!adjustable()) return;
  settings_.setVornBarSize(wholePoint(width), height());
}

void PillSizeSection::setHeight(double height) {
  if (!adjustable()) return;
  settings_.setVornBarSize(width(), wholePoint(height));
}

void PillSizeSection::reset() {
  if (canReset()) settings_.resetVornBarSize();
}

void PillSizeSection::setOnScreen(bool onScreen) {
  timer_.stop();
  const bool changed = onScreen != onScreen_;
  onScreen_ = onScreen;
  if (onScreen_) {
    started_.start();
    speak();
    timer_.start();
  }
  if (changed) emit onScreenChanged();
}

void PillSizeSection::speak() {
  BarAnimationCard::speak(voice_, static_cast<double>(started_.nsecsElapsed()) / 1e9);
}

}  // namespace pellumar::app
