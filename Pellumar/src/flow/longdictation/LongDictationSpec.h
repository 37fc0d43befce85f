#pragma once

#include <QFuture>
#include <QString>
#include <functional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/EngineFailure.h"

namespace pellumar::app {

// How a dictation is decoded while the user still speaks: the engine that decodes raw samples,
// and the window and draft lengths that suit it.
struct LongDictationSpec {
  using Decode = std::function<QFuture<Expected<QString, EngineFailure>>(std::vector<float> samples)>;

  QString modelID;  // the engine's identifier; the transcript's model identifier
  double windowSeconds = 0;  // the shortest window that may be closed at a pause
  double draftSeconds = 0;   // new audio before a draft is decoded at a pause; 0: no drafts
  Decode decode;             // 16 kHz mono samples to text
};

}  // namespace pellumar::app
