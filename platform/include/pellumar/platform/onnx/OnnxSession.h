#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"

// ONNX graphs run by a runtime outside the process. Tensors stay with the runtime and are passed
// between runs by handle, so large state (a decoder's key-value caches) never crosses over; only
// what a caller reads back does.
namespace pellumar::platform {

// Why the runtime could not do what was asked.
struct OnnxError {
  enum class Kind {
    unavailable,    // no runtime on this system: the message says what is missing
    runtimeFailed,  // the runtime refused a graph, a tensor or a run: its own description
    runnerStopped,  // the runtime's process ended; the next call starts a new one
  };
  Kind kind;
  QString message;

  QString description() const { return message; }
  friend bool operator==(const OnnxError&, const OnnxError&) = default;
};

enum class OnnxElementType : std::uint8_t { float32 = 1, int64 = 7 };

// A tensor's contents as read back: floats (int64 tensors are read as their values in `int64s`).
struct OnnxTensorData {
  OnnxElementType type = OnnxElementType::float32;
  std::vector<std::int64_t> shape;
  std::vector<float> floats;
  std::vector<std::int64_t> int64s;

  // The product of the dimensions; -1 for a negative one or a product past 64 bits.
  std::int64_t elementCount() const;
};

// A tensor held by the runtime. Dropping the last reference frees it there.
class OnnxValue {
 public:
  virtual ~OnnxValue() = default;
  virtual OnnxElementType type() const = 0;
  virtual const std::vector<std::int64_t>& shape() const = 0;
};
using OnnxValuePtr = std::shared_ptr<const OnnxValue>;

struct OnnxInput {
  QString name;
  OnnxValuePtr value;
};

// One graph file loaded into the runtime. Calls block; one caller at a time per environment.
class OnnxSession {
 public:
  virtual ~OnnxSession() = default;
  virtual const QStringList& inputNames() const = 0;
  virtual const QStringList& outputNames() const = 0;
  // Runs the graph. Each requested output the graph produced comes back by name, held by the
  // runtime; a requested name the graph lacks is absent from the map, not an error.
  virtual Expected<std::map<QString, OnnxValuePtr>, OnnxError> run(const std::vector<OnnxInput>& inputs,
                                                                   const QStringList& outputs) = 0;
};

// How the runtime runs one session's graph.
struct OnnxSessionOptions {
  int intraOpThreads = 0;         // threads inside one operator; 0 leaves it to the runtime
  bool fullOptimisation = false;  // every graph optimisation the runtime has, not just its default set
  friend bool operator==(const OnnxSessionOptions&, const OnnxSessionOptions&) = default;
};

// The runtime: sessions and tensors. Cheap to create; the backend starts its process on first use
// and ends it with the last owner.
class OnnxEnvironment {
 public:
  virtual ~OnnxEnvironment() = default;
  // A session from a graph file; external weights are read from beside it.
  virtual Expected<std::shared_ptr<OnnxSession>, OnnxError> createSession(const QString& modelPath) = 0;
  // The same, run with `options`.
  virtual Expected<std::shared_ptr<OnnxSession>, OnnxError> createSession(const QString& modelPath,
                                                                          const OnnxSessionOptions& options) = 0;
  virtual Expected<OnnxValuePtr, OnnxError> createTensor(std::vector<std::int64_t> shape,
                                                        std::span<const float> values) = 0;
  virtual Expected<OnnxValuePtr, OnnxError> createTensor(std::vector<std::int64_t> shape,
                                                        std::span<const std::int64_t> values) = 0;
  // A float tensor of zeros made by the runtime itself, without sending its bytes.
  virtual Expected<OnnxValuePtr, OnnxError> createZeroTensor(std::vector<std::int64_t> shape) = 0;
  // Copies a tensor's contents back.
  virtual Expected<OnnxTensorData, OnnxError> read(const OnnxValue& value) = 0;
  // Ends the runtime's process now and refuses every later call with `runnerStopped`; a call
  // waiting on the runtime on another thread returns at once. Callable from any thread: what an
  // owner that is going away does first, so that it never waits on a runtime that does not answer.
  virtual void shutDown() = 0;
};

// Where the runner of the system backend comes from: the Node.js program, our runner script and
// the folder holding the onnxruntime-node package.
struct OnnxRunnerLocation {
  QString node;
  QString script;
  QString modulesFolder;
};

// The runner as found on this system, or why there is none (`unavailable`): the environment
// variables PELLUMAR_NODE, PELLUMAR_ONNX_RUNNER and PELLUMAR_ONNX_MODULES override the defaults
// (node on the PATH, the script installed beside the program or in the source tree, the folder
// scripts/install-onnx-runner fills).
Expected<OnnxRunnerLocation, OnnxError> locateOnnxRunner();

// How long one call to the runner may take before the runner is taken for hung: it is then ended
// and the call fails with `runnerStopped`. Every call gets its base time and, on top, a time for
// each mebibyte it works on (the bytes a tensor sends or reads back, the inputs a run is given,
// the graph file an open loads), so a whole recording gets longer than a tagging's window.
struct OnnxCallDeadlines {
  double callSeconds = 60;
  double openSeconds = 300;         // the base of an open: a large graph from a slow disk
  double secondsPerMebibyte = 4;
  friend bool operator==(const OnnxCallDeadlines&, const OnnxCallDeadlines&) = default;
};

// The environment of the system backend over the runner at `location`, with the standard deadlines
// or `deadlines`.
std::shared_ptr<OnnxEnvironment> makeOnnxRunnerEnvironment(OnnxRunnerLocation location);
std::shared_ptr<OnnxEnvironment> makeOnnxRunnerEnvironment(OnnxRunnerLocation location, OnnxCallDeadlines deadlines);

// The system's environment: the runner when it is found, otherwise one whose every call fails
// with `unavailable` and the reason.
std::shared_ptr<OnnxEnvironment> systemOnnxEnvironment();

}  // namespace pellumar::platform
