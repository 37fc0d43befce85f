#pragma once

#include <QImage>
#include <QPoint>
#include <vector>

#include "pellumar/platform/overlay/OverlayLayerSurface.h"

namespace pellumar::testing {

// A compositor's layer surface the test plays: what was presented, withdrawn and asked of the
// pointer and the keyboard, and the compositor's side told when the test says (`answer`, `close`, `pointAt`…).
class FakeOverlayLayerSurface final : public platform::OverlayLayerSurface {
 public:
  struct Presented {
    QImage picture;
    QPoint offset;
  };

  void present(const QImage& picture, QPoint offset) override {
    presented.push_back({picture.copy(), offset});
    if (!surfaceMade) {
      surfaceMade = true;
      ++surfacesMade;
      answered = false;
    }
  }
  void withdraw() override {
    ++withdrawals;
    surfaceMade = false;
    answered = false;
  }
  bool isShown() const override { return surfaceMade && answered; }
  void setPassesPointer(bool passes) override { passesPointer = passes; }
  void setTakesKeyboard(bool takes) override { takesKeyboard = takes; }

  // The compositor's first configure of the surface made last.
  void answer() {
    answered = true;
    emit shown();
  }
  // The compositor takes the surface away, as when its output goes.
  void close() {
    surfaceMade = false;
    answered = false;
    emit closed();
  }
  void pointAt(QEvent::Type type, QPointF position, Qt::MouseButton button = Qt::NoButton) {
    emit pointer(type, position, button);
  }

  // The compositor gives the surface the keyboard, or takes it away.
  void giveKeyboard(bool has) { emit keyboardFocus(has); }
  void type(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    emit this->key(type, key, modifiers, text, false);
  }

  std::vector<Presented> presented;
  bool surfaceMade = false;
  bool answered = false;
  int surfacesMade = 0;
  int withdrawals = 0;
  bool passesPointer = false;
  bool takesKeyboard = false;
};

}  // namespace pellumar::testing
