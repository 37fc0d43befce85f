#include "screens/settingswindow/PageIncubation.h"

namespace pellumar::app {

PageIncubation::PageIncubation(std::chrono::milliseconds turn, QObject* parent) : QObject(parent), turn_(turn) {
  // At the loop's next pass: the events that came in meanwhile (a frame, a click, a timer) are
  // handled between two turns.
  next_.setSingleShot(true);
  next_.setInterval(0);
  connect(&next_, &QTimer::timeout, this, [this] { takeTurn(); });
}

void PageIncubation::incubatingObjectCountChanged(int count) {
  if (count > 0 && !next_.isActive()) next_.start();
}

void PageIncubation::takeTurn() {
  ++turnsTaken_;
  incubateFor(static_cast<int>(turn_.count()));
  if (incubatingObjectCount() > 0 && !next_.isActive()) next_.start();
}

}  // namespace pellumar::app
