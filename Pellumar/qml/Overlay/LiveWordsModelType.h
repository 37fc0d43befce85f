#pragma once

#include <QObject>
#include <QtQml/qqml.h>

#include "screens/overlay/view/LiveWordsModel.h"

namespace pellumar::app {

// The live words' model as the strip's QML creates it.
struct LiveWordsModelType {
  Q_GADGET
  QML_FOREIGN(pellumar::app::LiveWordsModel)
  QML_NAMED_ELEMENT(LiveWordsModel)
};

}  // namespace pellumar::app
