#include "pellumar/core/insertion/DictationContext.h"

namespace pellumar {

const DictationContext& DictationContext::empty() {
  static const DictationContext context{};
  return context;
}

QStringList DictationContext::recognizerHints() const {
  QStringList hints = names;
  hints.append(fileNames.mid(0, hintedFileNames));
  return hints.mid(0, mostHints);
}

}  // namespace pellumar
