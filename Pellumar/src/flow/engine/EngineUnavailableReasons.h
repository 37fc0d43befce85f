#pragma once

#include <QHash>
#include <QString>

// Why an engine cannot run on this desktop, in one line, the same words wherever it is listed: the
// engine's own error when it is asked to prepare, its row on the Models page and its card in the
// first run.
namespace pellumar::app::EngineUnavailableReasons {

// An engine whose model files are not published in a form this build can verify.
QString unpublished(const QString& displayName);

// The reason of every engine whose runtime this desktop lacks, by canonical engine id: the system
// recogniser, the recogniser presets whose files nothing here runs, the ONNX engines while their
// files or runner are missing, and Qwen3-ASR. An engine not named here either runs or awaits a published conversion.
QHash<QString, QString> forThisDesktop();

}  // namespace pellumar::app::EngineUnavailableReasons
