/*
 * Finds the three paths needed to run ONNX in a Node.js child process: the node executable, the
 * runner script and the node_modules folder holding onnxruntime-node. The search stops at the
 * first one that is missing and puts the reason in the error. Building the environment turns that
 * error into an object whose calls repeat it, so a caller gets an environment either way and meets
 * the failure when it first uses one.
 */
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "pellumar/platform/onnx/OnnxSession.h"

namespace pellumar::platform {

namespace OnnxRunnerSearch {

// The version scripts/install-onnx-runner pins; its folder is named after it.
const QString runtimeFolder = QStringLiteral("onnxruntime-node-1.31.1");

QString fromEnvironment(const char* name) { return qEnvironmentVariable(name); }

OnnxError missing(const QString& what) {
  return {OnnxError::Kind::unavailable, QStringLiteral("ONNX Runtime is not available on this system: ") + what};
}

QString findNode() {
  const QString chosen = fromEnvironment("PELLUMAR_NODE");
  // A set override is final: if it names nothing executable the result is empty, with no fall back
  // to PATH, so a wrong setting surfaces as an error instead of quietly running another node.
  if (!chosen.isEmpty()) return QFileInfo(chosen).isExecutable() ? chosen : QString();
  for (const QString& name : {QStringLiteral("node"), QStringLiteral("nodejs")}) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return found;
  }
  return {};
}

QString findScript() {
  const QString chosen = fromEnvironment("PELLUMAR_ONNX_RUNNER");
  if (!chosen.isEmpty()) return QFileInfo(chosen).isFile() ? chosen : QString();
  // Resolving the link to the running binary ties the script to the install prefix rather than the
  // working directory: a program in /usr/bin looks for /usr/share/pellumar/onnx-runner/runner.js.
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  const QString installed =
      QDir(QFileInfo(program).absolutePath()).filePath(QStringLiteral("../share/pellumar/onnx-runner/runner.js"));
  if (QFileInfo(installed).isFile()) return QFileInfo(installed).canonicalFilePath();
#ifdef PELLUMAR_ONNX_RUNNER_SOURCE
  if (QFileInfo(QStringLiteral(PELLUMAR_ONNX_RUNNER_SOURCE)).isFile()) return QStringLiteral(PELLUMAR_ONNX_RUNNER_SOURCE);
#endif
  return {};
}

bool holdsRuntime(const QString& folder) {
  // Tests only that the package manifest exists; the version is checked by nothing but the folder
  // name used in the search below.
  return QFileInfo(QDir(folder).filePath(QStringLiteral("onnxruntime-node/package.json"))).isFile();
}

QString findModules() {
  const QString chosen = fromEnvironment("PELLUMAR_ONNX_MODULES");
  if (!chosen.isEmpty()) return holdsRuntime(chosen) ? chosen : QString();
  QStringList caches;
  if (const QString xdg = fromEnvironment("XDG_CACHE_HOME"); !xdg.isEmpty()) caches << xdg + QStringLiteral("/pellumar");
  // The home cache is tried even when XDG_CACHE_HOME is set, and the system-wide one comes last,
  // so a user's own install wins. With XDG_CACHE_HOME=/x the first folder tested is
  // /x/pellumar/onnxruntime-node-1.31.1/node_modules.
  caches << QDir::homePath() + QStringLiteral("/.cache/pellumar") << QStringLiteral("/var/cache/pellumar");
  for (const QString& cache : caches) {
    const QString folder = cache + u'/' + runtimeFolder + QStringLiteral("/node_modules");
    if (holdsRuntime(folder)) return folder;
  }
  return {};
}

// Every call fails with the reason the runner could not be found.
class UnavailableOnnxEnvironment final : public OnnxEnvironment {
 public:
  explicit UnavailableOnnxEnvironment(OnnxError reason) : reason_(std::move(reason)) {}
  Expected<std::shared_ptr<OnnxSession>, OnnxError> createSession(const QString&) override { return unexpected(reason_); }
  Expected<std::shared_ptr<OnnxSession>, OnnxError> createSession(const QString&, const OnnxSessionOptions&) override {
    return unexpected(reason_);
  }
  Expected<OnnxValuePtr, OnnxError> createTensor(std::vector<std::int64_t>, std::span<const float>) override {
    return unexpected(reason_);
  }
  Expected<OnnxValuePtr, OnnxError> createTensor(std::vector<std::int64_t>, std::span<const std::int64_t>) override {
    return unexpected(reason_);
  }
  Expected<OnnxValuePtr, OnnxError> createZeroTensor(std::vector<std::int64_t>) override { return unexpected(reason_); }
  Expected<OnnxTensorData, OnnxError> read(const OnnxValue&) override { return unexpected(reason_); }
  // No runner was ever started, so there is nothing to end.
  void shutDown() override {}

 private:
  OnnxError reason_;
};

}  // namespace OnnxRunnerSearch

Expected<OnnxRunnerLocation, OnnxError> locateOnnxRunner() {
  using namespace OnnxRunnerSearch;
  OnnxRunnerLocation location;
  location.node = findNode();
  if (location.node.isEmpty()) return unexpected(missing(QStringLiteral("Node.js was not found (install nodejs).")));
  location.script = findScript();
  if (location.script.isEmpty()) return unexpected(missing(QStringLiteral("the ONNX runner script was not found.")));
  location.modulesFolder = findModules();
  if (location.modulesFolder.isEmpty()) {
    return unexpected(missing(QStringLiteral("the onnxruntime-node package was not found (run scripts/install-onnx-runner).")));
  }
  return location;
}

std::shared_ptr<OnnxEnvironment> systemOnnxEnvironment() {
  auto location = locateOnnxRunner();
  if (!location) return std::make_shared<OnnxRunnerSearch::UnavailableOnnxEnvironment>(location.error());
  return makeOnnxRunnerEnvironment(std::move(location).value());
}

}  // namespace pellumar::platform
