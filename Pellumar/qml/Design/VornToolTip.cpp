#include "VornToolTip.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqml.h>

namespace pellumar::design {

namespace {

// The control whose tip is on screen, kept beside the engine's one tip.
const char* const ownerProperty = "pellumarToolTipOwner";
const char* const popupProperty = "pellumarSharedToolTip";

}  // namespace

VornToolTipAttached::VornToolTipAttached(QObject* owner) : QObject(owner), owner_(qobject_cast<QQuickItem*>(owner)) {}

VornToolTipAttached::~VornToolTipAttached() {
  // A control that goes while its tip shows takes the tip down with it; the control is half
  // gone, so only the engine kept from earlier and its address are used.
  QObject* shared = engine_ ? engine_->property(popupProperty).value<QObject*>() : nullptr;
  if (shared && shared->property(ownerProperty).value<QObject*>() == owner_) {
    shared->setProperty("visible", false);
    shared->setProperty("parent", QVariant::fromValue<QQuickItem*>(nullptr));
    shared->setProperty(ownerProperty, QVariant());
  }
}

void VornToolTipAttached::setText(const QString& text) {
  engine();
  if (text == text_) return;
  text_ = text;
  emit textChanged();
  if (showsThis()) popup()->setProperty("text", text_);
}

void VornToolTipAttached::setVisible(bool visible) {
  engine();
  if (visible == visible_) return;
  visible_ = visible;
  showOrHide();
  emit visibleChanged();
}

void VornToolTipAttached::setDelay(int milliseconds) {
  if (milliseconds == delay_) return;
  delay_ = milliseconds;
  emit delayChanged();
}

QQmlEngine* VornToolTipAttached::engine() const {
  if (!engine_ && owner_) engine_ = qmlEngine(owner_);
  return engine_;
}

QObject* VornToolTipAttached::sharedPopup() const {
  QQmlEngine* engine = this->engine();
  if (!engine) return nullptr;
  if (auto* made = engine->property(popupProperty).value<QObject*>()) return made;
  QQmlComponent component(engine);
  component.setData("import Pellumar.Design\nVornToolTipPopup {}\n", QUrl());
  QObject* made = component.create(engine->rootContext());
  if (!made) {
    qWarning("The design system's tool tip could not be made: %s", qUtf8Printable(component.errorString()));
    return nullptr;
  }
  made->setParent(engine);
  engine->setProperty(popupProperty, QVariant::fromValue(made));
  return made;
}

QObject* VornToolTipAttached::popup() const {
  QQmlEngine* engine = this->engine();
  QObject* made = engine ? engine->property(popupProperty).value<QObject*>() : nullptr;
  return made && made->property(ownerProperty).value<QObject*>() == owner_ ? made : nullptr;
}

bool VornToolTipAttached::showsThis() const { return popup() != nullptr; }

void VornToolTipAttached::showOrHide() {
  if (!visible_ || text_.isEmpty()) {
    if (QObject* shared = popup()) {
      shared->setProperty("visible", false);
      shared->setProperty(ownerProperty, QVariant());
    }
    return;
  }
  QObject* shared = sharedPopup();
  if (!shared) return;
  // Another control's tip gives way at once, as the pointer has left it.
  shared->setProperty("visible", false);
  shared->setProperty(ownerProperty, QVariant::fromValue<QObject*>(owner_));
  shared->setProperty("parent", QVariant::fromValue(owner_));
  shared->setProperty("text", text_);
  shared->setProperty("delay", delay_);
  shared->setProperty("visible", true);
}

}  // namespace pellumar::design
