#pragma once

#include <QString>

namespace pellumar::endtoend {

// The file name of the generated model the desktop session puts into its models folder.
inline const QString sessionModelFilename = QStringLiteral("ggml-generated-session.bin");

}  // namespace pellumar::endtoend
