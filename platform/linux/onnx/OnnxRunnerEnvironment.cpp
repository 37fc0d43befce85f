#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "onnx/OnnxRunnerProcess.h"
#include "onnx/OnnxRunnerProtocol.h"
#include "pellumar/platform/onnx/OnnxSession.h"

namespace pellumar::platform {

namespace OnnxRunnerBackend {

using namespace OnnxRunnerProtocol;
using Clock = std::chrono::steady_clock;

OnnxError malformed() {
  return {OnnxError::Kind::runnerStopped,
          QStringLiteral("The ONNX runner sent an answer that could not be read; it was stopped, and the next "
                         "attempt starts it again.")};
}

// The largest tensor the runner is asked to hold or hand back: far beyond any model's, and small
// enough that a claimed size never wraps what it is added to.
constexpr std::size_t maxTensorBytes = std::size_t{1} << 40;
// The answers that carry names, shapes or a message, never tensor data.
constexpr std::size_t maxSmallAnswerBytes = 16u << 20;

// A call's budget: its base time plus its time for the mebibytes it works on.
struct Work {
  double baseSeconds = 0;
  double mebibytes = 0;
};

// What sessions and tensors share: the runner (started on first use, again after it stopped),
// the run it belongs to, and the tensors and sessions to let go of with the next message.
class Runner : public std::enable_shared_from_this<Runner> {
 public:
  Runner(OnnxRunnerLocation location, OnnxCallDeadlines deadlines)
      : location_(std::move(location)), deadlines_(deadlines), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Runner() {
    process_.reset();
    if (wake_ >= 0) ::close(wake_);
  }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  const OnnxCallDeadlines& deadlines() const { return deadlines_; }

  OnnxRunnerLimits limits(Work work, std::size_t maxAnswerBytes) const {
    const double seconds = work.baseSeconds + deadlines_.secondsPerMebibyte * work.mebibytes;
    // About thirty years bounds a figure no call means, so that the sum below cannot overflow.
    const auto span = std::chrono::duration<double>(std::clamp(seconds, 0.0, 1e9));
    return {Clock::now() + std::chrono::duration_cast<Clock::duration>(span), maxAnswerBytes};
  }

  // Sends a request and unpacks the runner's verdict; the answer's fields follow in the reader.
  // With the call lock held.
  Expected<QByteArray, OnnxError> request(const MessageWriter& message, const OnnxRunnerLimits& limits) {
    if (auto started = ensureStarted(); !started) return unexpected(started.error());
    if (auto flushed = flushPending(limits.deadline); !flushed) return unexpected(flushed.error());
    auto answer = process_->exchange(message.bytes(), limits);
    if (!answer) return unexpected(answer.error());
    if (answer->isEmpty()) return unexpected(breakOff());
    if (answer->at(0) != 0) {
      const QByteArray body = answer->mid(1);
      MessageReader reader(body);
      const QString text = reader.str();
      if (!reader.ok() || reader.remaining() != 0) return unexpected(breakOff());
      return unexpected(OnnxError{OnnxError::Kind::runtimeFailed, text});
    }
    return answer->mid(1);
  }

  // A running runner: the one there is, or a new one. With the call lock held.
  Status<OnnxError> ensureStarted() {
    if (ended_.load()) return unexpected(OnnxRunnerProcess::stoppedError());
    if (!process_ || !process_->running()) {
      {
        // The old runner's tensors and sessions are gone with it.
        std::lock_guard pending(pendingMutex_);
        process_.reset();
        pendingFrees_.clear();
        pendingCloses_.clear();
      }
      auto started = OnnxRunnerProcess::start(location_, wake_);
      if (!started) return unexpected(started.error());
      std::lock_guard pending(pendingMutex_);
      process_ = std::move(started).value();
      generation_.fetch_add(1);
    }
    return Done{};
  }

  // Sends what was let go of since the last message. With the call lock held.
  Status<OnnxError> flushPending(Clock::time_point deadline) {
    std::vector<std::uint32_t> frees, closes;
    {
      std::lock_guard pending(pendingMutex_);
      frees.swap(pendingFrees_);
      closes.swap(pendingCloses_);
    }
    if (!process_ || !process_->running()) return Done{};
    if (!frees.empty()) {
      MessageWriter message(Operation::free);
      message.u32(static_cast<std::uint32_t>(frees.size()));
      for (auto id : frees) message.u32(id);
      if (auto sent = process_->send(message.bytes(), deadline); !sent) return sent;
    }
    for (auto id : closes) {
      MessageWriter message(Operation::close);
      message.u32(id);
      if (auto sent = process_->send(message.bytes(), deadline); !sent) return sent;
    }
    return Done{};
  }

  // An answer that does not read as the protocol says: nothing after it can be trusted.
  OnnxError breakOff() {
    if (process_) process_->kill();
    return malformed();
  }

  // A handle from an earlier runner names nothing in the current one.
  Status<OnnxError> checkCurrent(std::uint64_t generation) const {
    if (ended_.load() || generation != generation_.load() || !process_ || !process_->running()) {
      return unexpected(OnnxRunnerProcess::stoppedError());
    }
    return Done{};
  }

  std::uint32_t newTensorID() { return nextTensor_++; }
  std::uint64_t generation() const { return generation_.load(); }

  // From any thread, never waiting for a call in progress: values and sessions are dropped on
  // whichever thread lets go of them last.
  void free(std::uint32_t id, std::uint64_t generation) {
    std::lock_guard pending(pendingMutex_);
    if (generation == generation_.load()) pendingFrees_.push_back(id);
  }
  void close(std::uint32_t id, std::uint64_t generation) {
    std::lock_guard pending(pendingMutex_);
    if (generation == generation_.load()) pendingCloses_.push_back(id);
  }

  // From any thread: the call in progress, if any, ends at once, and none is made after.
  void shutDown() {
    ended_.store(true);
    const std::uint64_t one = 1;
    if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
  }

  // One call at a time, held for the whole exchange.
  std::mutex mutex;

 private:
  OnnxRunnerLocation location_;
  OnnxCallDeadlines deadlines_;
  int wake_;  // readable for good once shut down
  std::atomic<bool> ended_{false};
  std::unique_ptr<OnnxRunnerProcess> process_;
  std::atomic<std::uint64_t> generation_{0};
  std::uint32_t nextTensor_ = 1;
  std::mutex pendingMutex_;
  std::vector<std::uint32_t> pendingFrees_;
  std::vector<std::uint32_t> pendingCloses_;
};

double mebibytes(std::optional<std::size_t> bytes) {
  return static_cast<double>(bytes.value_or(maxTensorBytes)) / (1024.0 * 1024.0);
}

class RunnerValue final : public OnnxValue {
 public:
  RunnerValue(std::weak_ptr<Runner> runner, std::uint32_t id, std::uint64_t generation, OnnxElementType type,
              std::vector<std::int64_t> shape)
      : runner_(std::move(runner)), id_(id), generation_(generation), type_(type), shape_(std::move(shape)) {}
  ~RunnerValue() override {
    if (auto runner = runner_.lock()) runner->free(id_, generation_);
  }
  OnnxElementType type() const override { return type_; }
  const std::vector<std::int64_t>& shape() const override { return shape_; }
  std::uint32_t id() const { return id_; }
  std::uint64_t generation() const { return generation_; }
  std::optional<std::size_t> bytes() const {
    return tensorBytes(shape_, elementBytes(static_cast<std::uint8_t>(type_)), maxTensorBytes);
  }

 private:
  std::weak_ptr<Runner> runner_;
  std::uint32_t id_;
  std::uint64_t generation_;
  OnnxElementType type_;
  std::vector<std::int64_t> shape_;
};

class RunnerSession final : public OnnxSession {
 public:
  RunnerSession(std::shared_ptr<Runner> runner, std::uint32_t id, std::uint64_t generation, QStringList inputs,
                QStringList outputs)
      : runner_(std::move(runner)), id_(id), generation_(generation), inputs_(std::move(inputs)),
        outputs_(std::move(outputs)) {}
  ~RunnerSession() override {
    runner_->close(id_, generation_);
    // Sent now when no call is in progress, so that a released model leaves the runner's memory at
    // once; otherwise with the next message.
    std::unique_lock guard(runner_->mutex, std::try_to_lock);
    if (guard.owns_lock()) (void)runner_->flushPending(runner_->limits({runner_->deadlines().callSeconds, 0}, 0).deadline);
  }

  const QStringList& inputNames() const override { return inputs_; }
  const QStringList& outputNames() const override { return outputs_; }

  Expected<std::map<QString, OnnxValuePtr>, OnnxError> run(const std::vector<OnnxInput>& inputs,
                                                           const QStringList& outputs) override {
    struct Produced {
      QString name;
      std::uint32_t id;
      OnnxElementType type;
      std::vector<std::int64_t> shape;
    };
    std::vector<Produced> produced;
    {
      std::lock_guard guard(runner_->mutex);
      if (auto current = runner_->checkCurrent(generation_); !current) return unexpected(current.error());
      MessageWriter message(Operation::run);
      message.u32(id_).u32(static_cast<std::uint32_t>(inputs.size()));
      Work work{runner_->deadlines().callSeconds, 0};
      for (const auto& input : inputs) {
        const auto* value = dynamic_cast<const RunnerValue*>(input.value.get());
        if (!value || value->generation() != generation_) return unexpected(OnnxRunnerProcess::stoppedError());
        message.str(input.name).u32(value->id());
        work.mebibytes += mebibytes(value->bytes());
      }
      std::vector<std::uint32_t> ids;
      message.u32(static_cast<std::uint32_t>(outputs.size()));
      for (const auto& name : outputs) {
        ids.push_back(runner_->newTensorID());
        message.str(name).u32(ids.back());
      }
      auto answer = runner_->request(message, runner_->limits(work, maxSmallAnswerBytes));
      if (!answer) return unexpected(answer.error());
      // Read whole and checked before any value is made: a value made and dropped here would free
      // a tensor of a runner that is out of step with us.
      MessageReader reader(*answer);
      if (reader.u32() != static_cast<std::uint32_t>(outputs.size())) return unexpected(runner_->breakOff());
      for (qsizetype i = 0; i < outputs.size(); ++i) {
        const auto present = reader.u8();
        if (!reader.ok() || present > 1) return unexpected(runner_->breakOff());
        if (present == 0) continue;
        const auto type = reader.u8();
        auto shape = reader.shape();
        if (!reader.ok() || !tensorBytes(shape, elementBytes(type), maxTensorBytes)) {
          return unexpected(runner_->breakOff());
        }
        produced.push_back({outputs[i], ids[static_cast<std::size_t>(i)], static_cast<OnnxElementType>(type),
                            std::move(shape)});
      }
      if (reader.remaining() != 0) return unexpected(runner_->breakOff());
    }
    std::map<QString, OnnxValuePtr> results;
    for (auto& output : produced) {
      results.emplace(output.name, std::make_shared<RunnerValue>(runner_, output.id, generation_, output.type,
                                                                  std::move(output.shape)));
    }
    return results;
  }

 private:
  std::shared_ptr<Runner> runner_;
  std::uint32_t id_;
  std::uint64_t generation_;
  QStringList inputs_;
  QStringList outputs_;
};

// A graph is handed to the runner only as a regular file: a pipe or a device in its place would
// hold the runner's open, and so every call behind it, for as long as nobody writes to it.
Status<OnnxError> checkGraphFile(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return unexpected(OnnxError{OnnxError::Kind::runtimeFailed,
                                QStringLiteral("The ONNX graph %1 is missing or is not a regular file.").arg(path)});
  }
  return Done{};
}

class RunnerEnvironment final : public OnnxEnvironment {
 public:
  RunnerEnvironment(OnnxRunnerLocation location, OnnxCallDeadlines deadlines)
      : runner_(std::make_shared<Runner>(std::move(location), deadlines)) {}

  Expected<std::shared_ptr<OnnxSession>, OnnxError> createSession(const QString& modelPath) override {
    return createSession(modelPath, OnnxSessionOptions{});
  }

  Expected<std::shared_ptr<OnnxSession>, OnnxError> createSession(const QString& modelPath,
                                                                  const OnnxSessionOptions& options) override {
    std::lock_guard guard(runner_->mutex);
    // A runner that cannot start says so first: it is the reason nothing of the model can run.
    if (auto started = runner_->ensureStarted(); !started) return unexpected(started.error());
    if (auto graph = checkGraphFile(modelPath); !graph) return unexpected(graph.error());
    const double loaded = static_cast<double>(QFileInfo(modelPath).size()) +
                          static_cast<double>(QFileInfo(modelPath + QStringLiteral(".data")).size());
    MessageWriter message(Operation::open);
    message.str(modelPath).u32(static_cast<std::uint32_t>(std::max(0, options.intraOpThreads)));
    message.u8(options.fullOptimisation ? 1 : 0);
    auto answer = runner_->request(
        message, runner_->limits({runner_->deadlines().openSeconds, loaded / (1024.0 * 1024.0)}, maxSmallAnswerBytes));
    if (!answer) return unexpected(answer.error());
    MessageReader reader(*answer);
    const auto id = reader.u32();
    QStringList inputs, outputs;
    for (auto n = reader.u32(); n > 0 && reader.ok(); --n) inputs.append(reader.str());
    for (auto n = reader.u32(); n > 0 && reader.ok(); --n) outputs.append(reader.str());
    if (!reader.ok() || reader.remaining() != 0) return unexpected(runner_->breakOff());
    return std::shared_ptr<OnnxSession>(std::make_shared<RunnerSession>(runner_, id, runner_->generation(),
                                                                        std::move(inputs), std::move(outputs)));
  }

  Expected<OnnxValuePtr, OnnxError> createTensor(std::vector<std::int64_t> shape,
                                                 std::span<const float> values) override {
    return put(OnnxElementType::float32, std::move(shape), values.data(), values.size_bytes());
  }
  Expected<OnnxValuePtr, OnnxError> createTensor(std::vector<std::int64_t> shape,
                                                 std::span<const std::int64_t> values) override {
    return put(OnnxElementType::int64, std::move(shape), values.data(), values.size_bytes());
  }

  Expected<OnnxValuePtr, OnnxError> createZeroTensor(std::vector<std::int64_t> shape) override {
    const auto bytes = tensorBytes(shape, 4, maxTensorBytes);
    if (!bytes || shape.size() > 255) return unexpected(badShape());
    std::lock_guard guard(runner_->mutex);
    const auto id = runner_->newTensorID();
    MessageWriter message(Operation::zeros);
    message.u32(id).shape(shape);
    auto answer = runner_->request(
        message, runner_->limits({runner_->deadlines().callSeconds, mebibytes(bytes)}, maxSmallAnswerBytes));
    if (!answer) return unexpected(answer.error());
    if (!answer->isEmpty()) return unexpected(runner_->breakOff());
    return OnnxValuePtr(std::make_shared<RunnerValue>(runner_, id, runner_->generation(), OnnxElementType::float32,
                                                      std::move(shape)));
  }

  Expected<OnnxTensorData, OnnxError> read(const OnnxValue& value) override {
    const auto* held = dynamic_cast<const RunnerValue*>(&value);
    if (!held) return unexpected(OnnxRunnerProcess::stoppedError());
    const auto expected = held->bytes();
    if (!expected) return unexpected(badShape());
    OnnxTensorData data;
    {
      std::lock_guard guard(runner_->mutex);
      if (auto current = runner_->checkCurrent(held->generation()); !current) return unexpected(current.error());
      MessageWriter message(Operation::read);
      message.u32(held->id());
      // The answer: the verdict, the type, the rank and its dimensions, then the data, or a message.
      const std::size_t header = 3 + 8 * held->shape().size();
      auto answer = runner_->request(
          message, runner_->limits({runner_->deadlines().callSeconds, mebibytes(expected)},
                                   std::max(header + *expected, maxSmallAnswerBytes)));
      if (!answer) return unexpected(answer.error());
      MessageReader reader(*answer);
      const auto type = reader.u8();
      data.type = static_cast<OnnxElementType>(type);
      data.shape = reader.shape();
      if (!reader.ok()) return unexpected(runner_->breakOff());
      // The data must be exactly what its own shape says, and that the shape we were told at the run.
      const auto bytes = tensorBytes(data.shape, elementBytes(type), maxTensorBytes);
      if (!bytes || *bytes != reader.remaining() || *bytes != *expected || data.type != held->type() ||
          data.shape != held->shape()) {
        return unexpected(runner_->breakOff());
      }
      if (data.type == OnnxElementType::int64) {
        data.int64s.resize(*bytes / 8);
        std::memcpy(data.int64s.data(), reader.current(), *bytes);
      } else {
        data.floats.resize(*bytes / 4);
        std::memcpy(data.floats.data(), reader.current(), *bytes);
      }
    }
    return data;
  }

  void shutDown() override { runner_->shutDown(); }

 private:
  static OnnxError badShape() {
    return {OnnxError::Kind::runtimeFailed, QStringLiteral("The tensor's shape is negative or too large to hold.")};
  }

  Expected<OnnxValuePtr, OnnxError> put(OnnxElementType type, std::vector<std::int64_t> shape, const void* data,
                                        std::size_t size) {
    const auto bytes = tensorBytes(shape, elementBytes(static_cast<std::uint8_t>(type)), maxTensorBytes);
    if (!bytes || *bytes != size || shape.size() > 255) return unexpected(badShape());
    // The message's length is 32 bits: checked before the data is copied into it.
    constexpr std::size_t header = 1 + 4 + 1 + 1;
    if (size > OnnxRunnerProcess::maxMessageBytes - header - 8 * shape.size()) {
      return unexpected(OnnxRunnerProcess::tooLargeError());
    }
    std::lock_guard guard(runner_->mutex);
    const auto id = runner_->newTensorID();
    MessageWriter message(Operation::put);
    message.u32(id).u8(static_cast<std::uint8_t>(type)).shape(shape).raw(data, size);
    auto answer = runner_->request(
        message, runner_->limits({runner_->deadlines().callSeconds, mebibytes(size)}, maxSmallAnswerBytes));
    if (!answer) return unexpected(answer.error());
    if (!answer->isEmpty()) return unexpected(runner_->breakOff());
    return OnnxValuePtr(std::make_shared<RunnerValue>(runner_, id, runner_->generation(), type, std::move(shape)));
  }

  std::shared_ptr<Runner> runner_;
};

}  // namespace OnnxRunnerBackend

std::int64_t OnnxTensorData::elementCount() const {
  std::int64_t count = 1;
  for (auto d : shape) {
    if (d < 0 || __builtin_mul_overflow(count, d, &count)) return -1;
  }
  return count;
}

std::shared_ptr<OnnxEnvironment> makeOnnxRunnerEnvironment(OnnxRunnerLocation location) {
  return makeOnnxRunnerEnvironment(std::move(location), OnnxCallDeadlines{});
}

std::shared_ptr<OnnxEnvironment> makeOnnxRunnerEnvironment(OnnxRunnerLocation location, OnnxCallDeadlines deadlines) {
  return std::make_shared<OnnxRunnerBackend::RunnerEnvironment>(std::move(location), deadlines);
}

}  // namespace pellumar::platform
