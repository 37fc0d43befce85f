#pragma once

#include <QString>

namespace pellumar::endtoend {

// The file name of the generated model the desktop session puts into its models folder.
inline const QString sessionModelFilename = QStringLiteral("ggml-generated-session.bin");

// What the generated model of the "tiny-sentence" shape writes, whatever it hears: a benchmark
// speaks it, so that both sides of its measurement decode one real-length sentence and stop.
inline const QString sessionModelSentence =
    QStringLiteral("Please send the quarterly report to the whole team before Friday afternoon.");

}  // namespace pellumar::endtoend
