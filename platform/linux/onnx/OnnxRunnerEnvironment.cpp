#include <algorithm>
#include <mutex>

#include "onnx/OnnxRunnerProcess.h"
#include "onnx/OnnxRunnerProtocol.h"
#include "pellumar/platform/onnx/OnnxSession.h"

namespace pellumar::platform {

namespace OnnxRunnerBackend {

using namespace OnnxRunnerProtocol;

OnnxError malformed() {
  return {OnnxError::Kind::runtimeFailed, QStringLiteral("The ONNX runner sent an answer that could not be read.")};
}

// What sessions and tensors share: the runner (started on first use, again after it stopped),
// the run it belongs to, and the tensors to free with the next message.
class Runner : public std::enable_shared_from_this<Runner> {
 public:
  explicit Runner(OnnxRunnerLocation location) : location_(std::move(location)) {}

  // Sends a request and unpacks the runner's verdict; the answer's fields follow in the reader.
  Expected<QByteArray, OnnxError> request(const MessageWriter& message) {
    if (!process_ || !process_->running()) {
      process_.reset();
      pendingFrees_.clear();  // the old runner's tensors are gone with it
      auto started = OnnxRunnerProcess::start(location_);
      if (!started) return unexpected(started.error());
      process_ = std::move(started).value();
      ++generation_;
    }
    if (!pendingFrees_.empty()) {
      MessageWriter frees(Operation::free);
      frees.u32(static_cast<std::uint32_t>(pendingFrees_.size()));
      for (auto id : pendingFrees_) frees.u32(id);
      pendingFrees_.clear();
      if (auto sent = process_->send(frees.bytes()); !sent) return unexpected(sent.error());
    }
    auto answer = process_->exchange(message.bytes());
    if (!answer) return unexpected(answer.error());
    if (answer->isEmpty()) return unexpected(malformed());
    if (answer->at(0) != 0) {
      const QByteArray body = answer->mid(1);
      MessageReader reader(body);
      const QString text = reader.str();
      return unexpected(OnnxError{OnnxError::Kind::runtimeFailed, reader.ok() ? text : malformed().message});
    }
    return answer->mid(1);
  }

  // A handle from an earlier runner names nothing in the current one.
  Status<OnnxError> checkCurrent(std::uint64_t generation) const {
    if (generation != generation_ || !process_ || !process_->running()) {
      return unexpected(OnnxRunnerProcess::stoppedError());
    }
    return Done{};
  }

  std::uint32_t newTensorID() { return nextTensor_++; }
  std::uint64_t generation() const { return generation_; }
  void free(std::uint32_t id, std::uint64_t generation) {
    if (generation == generation_) pendingFrees_.push_back(id);
  }

  std::mutex mutex;

 private:
  OnnxRunnerLocation location_;
  std::unique_ptr<OnnxRunnerProcess> process_;
  std::uint64_t generation_ = 0;
  std::uint32_t nextTensor_ = 1;
  std::vector<std::uint32_t> pendingFrees_;
};

class RunnerValue final : public OnnxValue {
 public:
  RunnerValue(std::weak_ptr<Runner> runner, std::uint32_t id, std::uint64_t generation, OnnxElementType type,
              std::vector<std::int64_t> shape)
      : runner_(std::move(runner)), id_(id), generation_(generation), type_(type), shape_(std::move(shape)) {}
  ~RunnerValue() override {
    if (auto runner = runner_.lock()) {
      std::lock_guard guard(runner->mutex);
      runner->free(id_, generation_);
    }
  }
  OnnxElementType type() const override { return type_; }
  const std::vector<std::int64_t>& shape() const override { return shape_; }
  std::uint32_t id() const { return id_; }
  std::uint64_t generation() const { return generation_; }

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
    std::lock_guard guard(runner_->mutex);
    if (!runner_->checkCurrent(generation_)) return;
    MessageWriter message(Operation::close);
    message.u32(id_);
    (void)runner_->request(message);
  }

  const QStringList& inputNames() const override { return inputs_; }
  const QStringList& outputNames() const override { return outputs_; }

  Expected<std::map<QString, OnnxValuePtr>, OnnxError> run(const std::vector<OnnxInput>& inputs,
                                                           const QStringList& outputs) override {
    std::lock_guard guard(runner_->mutex);
    if (auto current = runner_->checkCurrent(generation_); !current) return unexpected(current.error());
    MessageWriter message(Operation::run);
    message.u32(id_).u32(static_cast<std::uint32_t>(inputs.size()));
    for (const auto& input : inputs) {
      const auto* value = dynamic_cast<const RunnerValue*>(input.value.get());
      if (!value || value->generation() != generation_) return unexpected(OnnxRunnerProcess::stoppedError());
      message.str(input.name).u32(value->id());
    }
    std::vector<std::uint32_t> ids;
    message.u32(static_cast<std::uint32_t>(outputs.size()));
    for (const auto& name : outputs) {
      ids.push_back(runner_->newTensorID());
      message.str(name).u32(ids.back());
    }
    auto answer = runner_->request(message);
    if (!answer) return unexpected(answer.error());
    MessageReader reader(*answer);
    std::map<QString, OnnxValuePtr> results;
    const auto count = reader.u32();
    if (count != static_cast<std::uint32_t>(outputs.size())) return unexpected(malformed());
    for (qsizetype i = 0; i < outputs.size(); ++i) {
      if (reader.u8() == 0) continue;
      const auto type = static_cast<OnnxElementType>(reader.u8());
      auto shape = reader.shape();
      if (!reader.ok()) return unexpected(malformed());
      results.emplace(outputs[i], std::make_shared<RunnerValue>(runner_, ids[static_cast<std::size_t>(i)],
                                                                generation_, type, std::move(shape)));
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

class RunnerEnvironment final : public OnnxEnvironment {
 public:
  explicit RunnerEnvironment(OnnxRunnerLocation location) : runner_(std::make_shared<Runner>(std::move(location))) {}

  Expected<std::shared_ptr<OnnxSession>, OnnxError> createSession(const QString& modelPath) override {
    return createSession(modelPath, OnnxSessionOptions{});
  }

  Expected<std::shared_ptr<OnnxSession>, OnnxError> createSession(const QString& modelPath,
                                                                  const OnnxSessionOptions& options) override {
    std::lock_guard guard(runner_->mutex);
    MessageWriter message(Operation::open);
    message.str(modelPath).u32(static_cast<std::uint32_t>(std::max(0, options.intraOpThreads)));
    message.u8(options.fullOptimisation ? 1 : 0);
    auto answer = runner_->request(message);
    if (!answer) return unexpected(answer.error());
    MessageReader reader(*answer);
    const auto id = reader.u32();
    QStringList inputs, outputs;
    for (auto n = reader.u32(); n > 0 && reader.ok(); --n) inputs.append(reader.str());
    for (auto n = reader.u32(); n > 0 && reader.ok(); --n) outputs.append(reader.str());
    if (!reader.ok()) return unexpected(malformed());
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
    std::lock_guard guard(runner_->mutex);
    const auto id = runner_->newTensorID();
    MessageWriter message(Operation::zeros);
    message.u32(id).shape(shape);
    if (auto answer = runner_->request(message); !answer) return unexpected(answer.error());
    return OnnxValuePtr(std::make_shared<RunnerValue>(runner_, id, runner_->generation(), OnnxElementType::float32,
                                                      std::move(shape)));
  }

  Expected<OnnxTensorData, OnnxError> read(const OnnxValue& value) override {
    std::lock_guard guard(runner_->mutex);
    const auto* held = dynamic_cast<const RunnerValue*>(&value);
    if (!held) return unexpected(OnnxRunnerProcess::stoppedError());
    if (auto current = runner_->checkCurrent(held->generation()); !current) return unexpected(current.error());
    MessageWriter message(Operation::read);
    message.u32(held->id());
    auto answer = runner_->request(message);
    if (!answer) return unexpected(answer.error());
    MessageReader reader(*answer);
    OnnxTensorData data;
    data.type = static_cast<OnnxElementType>(reader.u8());
    data.shape = reader.shape();
    if (!reader.ok()) return unexpected(malformed());
    const std::size_t size = data.type == OnnxElementType::int64 ? 8 : 4;
    const std::size_t count = reader.remaining() / size;
    if (data.type == OnnxElementType::int64) {
      data.int64s.resize(count);
      std::memcpy(data.int64s.data(), reader.current(), count * size);
    } else {
      data.floats.resize(count);
      std::memcpy(data.floats.data(), reader.current(), count * size);
    }
    return data;
  }

 private:
  Expected<OnnxValuePtr, OnnxError> put(OnnxElementType type, std::vector<std::int64_t> shape, const void* data,
                                        std::size_t size) {
    std::lock_guard guard(runner_->mutex);
    const auto id = runner_->newTensorID();
    MessageWriter message(Operation::put);
    message.u32(id).u8(static_cast<std::uint8_t>(type)).shape(shape).raw(data, size);
    if (auto answer = runner_->request(message); !answer) return unexpected(answer.error());
    return OnnxValuePtr(std::make_shared<RunnerValue>(runner_, id, runner_->generation(), type, std::move(shape)));
  }

  std::shared_ptr<Runner> runner_;
};

}  // namespace OnnxRunnerBackend

std::int64_t OnnxTensorData::elementCount() const {
  std::int64_t count = 1;
  for (auto d : shape) count *= d;
  return count;
}

std::shared_ptr<OnnxEnvironment> makeOnnxRunnerEnvironment(OnnxRunnerLocation location) {
  return std::make_shared<OnnxRunnerBackend::RunnerEnvironment>(std::move(location));
}

}  // namespace pellumar::platform
