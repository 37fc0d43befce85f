#include "screens/settings/BarAnimationCard.h"

#include <QVariantMap>
#include <cmath>
#include <numbers>

#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/drawing/VornDotStyle.h"

namespace pellumar::app {

BarAnimationCard::BarAnimationCard(std::shared_ptr<SettingsStore> defaults, OverlayNotifications& notifications,
                                   QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)), notifications_(notifications) {
  timer_.setInterval(frameIntervalMs);
  // The previews must move evenly; a coarse timer would bunch the frames.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &BarAnimationCard::tick);
}

BarAnimationCard::VoiceFrame BarAnimationCard::voiceAt(double seconds) {
  const double f = std::fmod(std::max(seconds, 0.0), 6.0);
  const bool voiced = f < 2.2 || (f > 2.8 && f < 4.6);
  double g = 0.01;
  if (voiced) {
    const double p = std::fmod(f, 0.26) / 0.26;
    const double syllable = p < 0.72 ? std::sin(std::numbers::pi * p / 0.72) : 0.0;
    const double melody = 0.55 + 0.45 * std::sin(2.3 * f);
    g = std::max(0.8 * melody * syllable, 0.03);
  }
  VoiceFrame frame;
  frame.level = std::min(g, 1.0);
  for (int i = 0; i < AudioLevelModel::bandCount; ++i) {
    const double x = i / 16.0;
    frame.bands[static_cast<size_t>(i)] = g * (1 - 0.6 * x) * (0.45 + 0.55 * std::abs(std::sin(3.3 * f + 5.1 * x)));
  }
  return frame;
}

void BarAnimationCard::speak(AudioLevelModel& voice, double seconds) {
  const VoiceFrame frame = voiceAt(seconds);
  voice.report(frame.level, std::vector<double>(frame.bands.begin(), frame.bands.end()));
}

QString BarAnimationCard::chosenStyle() const {
  return VornDotStyles::toString(OverlayPreferences::loadDotStyle(*defaults_));
}

void BarAnimationCard::choose(const QString& style) {
  const auto chosen = VornDotStyles::fromString(style);
  if (!chosen) return;
  defaults_->setString(OverlayPreferences::dotStyleKey, VornDotStyles::toString(*chosen));
  // The overlay's drawing keeps the stored style and reads it again when told.
  notifications_.postDidChange();
  emit chosenStyleChanged();
}

QVariantList BarAnimationCard::styles() const {
  QVariantList rows;
  for (const VornDotStyle style : VornDotStyles::allCases) {
    rows << QVariantMap{{QStringLiteral("name"), VornDotStyles::toString(style)},
                        {QStringLiteral("displayName"), VornDotStyles::displayName(style)},
                        {QStringLiteral("character"), VornDotStyles::character(style)},
                        {QStringLiteral("accessibleName"),
                         VornDotStyles::displayName(style) + QStringLiteral(", ") + VornDotStyles::character(style)}};
  }
  return rows;
}

void BarAnimationCard::setOnScreen(bool onScreen) {
  if (onScreen == onScreen_) return;
  onScreen_ = onScreen;
  timer_.stop();
  if (onScreen_) {
    started_.start();
    tick();
    timer_.start();
  }
  // Stopped, the voice keeps its last values.
  emit runningChanged();
}

void BarAnimationCard::reset() { voice_.reset(); }

void BarAnimationCard::tick() {
  ++framesSpoken_;
  speak(voice_, static_cast<double>(started_.nsecsElapsed()) / 1e9);
}

}  // namespace pellumar::app
