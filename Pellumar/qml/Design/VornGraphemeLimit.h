#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "pellumar/core/design/GraphemeLimiter.h"

namespace pellumar::design {

// The counted text area's limit for QML: apply() to every new value of the text (the first is
// the value it is shown with, kept as it is).
class VornGraphemeLimit : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength NOTIFY maxLengthChanged)

 public:
  explicit VornGraphemeLimit(QObject* parent = nullptr) : QObject(parent), limiter_(0) {}

  int maxLength() const { return static_cast<int>(limiter_.maxLength()); }
  void setMaxLength(int maxLength) {
    if (maxLength == this->maxLength()) return;
    limiter_ = GraphemeLimiter(maxLength);
    emit maxLengthChanged();
  }

  Q_INVOKABLE QString apply(const QString& value) { return limiter_.apply(value); }
  Q_INVOKABLE QString counterText(const QString& value) const { return limiter_.counterText(value); }
  Q_INVOKABLE bool counterWarns(const QString& value) const { return limiter_.counterWarns(value); }

 signals:
  void maxLengthChanged();

 private:
  GraphemeLimiter limiter_;
};

}  // namespace pellumar::design
