#pragma once

#include <QString>
#include <utility>

namespace pellumar::platform {

// Why no event tap could be made, with the text the user (or the log) is shown.
struct EventTapError {
  enum class Kind {
    noDisplay,         // no desktop session to watch (the reason given)
    noInputExtension,  // the display can't report raw input
    buttonTaken,       // another program holds the mouse button the tap was to take
  };
  Kind kind = Kind::noDisplay;
  QString message;

  static EventTapError noDisplay(QString reason) { return {Kind::noDisplay, std::move(reason)}; }
  static EventTapError noInputExtension() {
    return {Kind::noInputExtension,
            QStringLiteral("The X server has no input extension 2.1, which the hold key and the mouse trigger need.")};
  }
  // `buttonNumber` counts from 0, as MouseTrigger does; the user sees it counted from 1.
  static EventTapError buttonTaken(int buttonNumber) {
    return {Kind::buttonTaken, QStringLiteral("Another program holds the mouse button %1.").arg(buttonNumber + 1)};
  }

  friend bool operator==(const EventTapError&, const EventTapError&) = default;
};

}  // namespace pellumar::platform
