#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"

namespace pellumar::testing {

bool FakeAccessibleElement::setSelectedRange(TextRange range) {
  ++settings;
  if (refusesRange) return false;
  selection = range;
  return true;
}

bool FakeAccessibleElement::setSelectedText(const QString& replacement) {
  ++settings;
  setOn = QThread::currentThread();
  if (refusesText || ignoresText || !text || !selection) return ignoresText;
  *text = text->left(selection->location) + replacement + text->mid(selection->location + selection->length);
  selection = TextRange{selection->location + replacement.size(), 0};
  return !failsAfterTakingText;
}

}  // namespace pellumar::testing
