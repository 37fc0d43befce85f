/*
 * Derives the island's geometry for QML from seven writable inputs. Nothing is cached: each output
 * getter passes all the inputs to NotchIsland::geometry and picks one field of the result. A
 * single signal serves inputs and outputs alike, so a change to one input makes bindings on every
 * output read again.
 */
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "screens/overlay/view/NotchIsland.h"

namespace pellumar::app {

// The island's size, corners and plate frame for the animated openness, plate reveal and width,
// recomputed on every frame of their animations.
class NotchIslandLayout : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double grow MEMBER grow_ NOTIFY inputsChanged)
  Q_PROPERTY(double field MEMBER field_ NOTIFY inputsChanged)
  Q_PROPERTY(double contentWidth MEMBER contentWidth_ NOTIFY inputsChanged)
  Q_PROPERTY(double housingWidth MEMBER housingWidth_ NOTIFY inputsChanged)
  Q_PROPERTY(double housingHeight MEMBER housingHeight_ NOTIFY inputsChanged)
  Q_PROPERTY(double openHeight MEMBER openHeight_ NOTIFY inputsChanged)
  Q_PROPERTY(bool showsField MEMBER showsField_ NOTIFY inputsChanged)
  Q_PROPERTY(double width READ width NOTIFY inputsChanged)
  Q_PROPERTY(double height READ height NOTIFY inputsChanged)
  Q_PROPERTY(double fillet READ fillet NOTIFY inputsChanged)
  Q_PROPERTY(double radius READ radius NOTIFY inputsChanged)
  Q_PROPERTY(double plateWidth READ plateWidth NOTIFY inputsChanged)
  Q_PROPERTY(double revealWidth READ revealWidth NOTIFY inputsChanged)
  Q_PROPERTY(double plateTop READ plateTop NOTIFY inputsChanged)

 public:
  using QObject::QObject;

  double width() const { return geometry().width; }
  double height() const { return geometry().height; }
  double fillet() const { return geometry().fillet; }
  double radius() const { return geometry().radius; }
  double plateWidth() const { return geometry().plateWidth; }
  double revealWidth() const { return geometry().revealWidth; }
  double plateTop() const { return geometry().plateTop; }

 signals:
  // The setters moc generates for the MEMBER properties emit this, and only when the written value
  // differs. C++ code that assigned a member directly would have to emit it itself, or bindings
  // would keep their old values.
  void inputsChanged();

 private:
  NotchIsland::Geometry geometry() const {
    // The braces fill the argument by position, so this order must follow its fields: two doubles
    // swapped would still compile.
    return NotchIsland::geometry(
        {grow_, field_, contentWidth_, QSizeF(housingWidth_, housingHeight_), openHeight_, showsField_});
  }

  double grow_ = 0;
  double field_ = 1;
  double contentWidth_ = 0;
  double housingWidth_ = 0;
  double housingHeight_ = 0;
  double openHeight_ = 0;
  bool showsField_ = false;
};

}  // namespace pellumar::app
