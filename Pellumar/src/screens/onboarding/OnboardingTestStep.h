#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

// What the test-dictation step of the first run shows: the instruction under its heading, the
// status row of the running test, the microphone level's spoken label and the summary tiles.
namespace pellumar::app::OnboardingTestStep {

// "Press <shortcut> to start, speak, then press it again to insert.", with "Try <example>." when
// the language has an example sentence.
QString detail(const QString& shortcutName, const std::optional<QString>& example);

enum class Status { hidden, preparing, listening, processing, complete };
QString statusName(Status status);

// Preparation outranks a dictation under way; a finished test shows only while nothing else runs.
Status status(bool isPreparingEngine, bool isListening, bool isBusy, bool testSucceeded);

// "Listening, microphone level <n> percent", the fraction dropped.
QString levelLabel(double level);

struct Tile {
  QString icon;
  QString title;
  QString value;
  bool ready = false;
};
// {icon, title, value, ready, readyText} rows for the screen.
QVariantList tiles(const Tile& language, const Tile& engine, const Tile& formatting, const Tile& shortcut);

}  // namespace pellumar::app::OnboardingTestStep
