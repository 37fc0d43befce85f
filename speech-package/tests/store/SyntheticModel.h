#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "pellumar/core/concurrency/ContinuousClock.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "pellumar/tidewright/catalog/AsrModel.h"
#include "pellumar/tidewright/store/ModelStore.h"

namespace pellumar::TidewrightAudio::testing {

// Answers every wait at once and remembers how long each one was asked to be.
class RecordingClock final : public ContinuousClock {
 public:
  std::int64_t nowNanoseconds() const override { return 0; }
  bool sleepFor(double seconds, std::stop_token cancellation) const override {
    std::lock_guard guard(mutex_);
    waits_.push_back(seconds);
    return !cancellation.stop_requested();
  }
  std::vector<double> waits() const {
    std::lock_guard guard(mutex_);
    return waits_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::vector<double> waits_;
};

// A small catalogue entry whose files a loopback HTTPS hub serves, pinned by their real sizes and
// digests, and a store over a private root that downloads from that hub.
struct SyntheticModel {
  static inline const QString repository = QStringLiteral("Testers/Tiny-Model");
  static inline const QString revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

  // Distinct bytes for each file, so that a file served under the wrong name would be caught.
  static QByteArray content(int index, qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + index * 7 + (i >> 9)) & 0xff);
    return bytes;
  }

  // Files "a.bin" (small), "nested/b.bin" (`secondSize` bytes) and "c.json".
  explicit SyntheticModel(qint64 secondSize = 40'000) {
    const std::vector<std::pair<QString, QByteArray>> made{{QStringLiteral("a.bin"), content(1, 5'000)},
                                                           {QStringLiteral("nested/b.bin"), content(2, secondSize)},
                                                           {QStringLiteral("c.json"), content(3, 700)}};
    std::map<QString, QByteArray> served;
    model.id = QStringLiteral("tiny-model");
    model.repository = repository;
    model.version = QStringLiteral("1.0.0");
    model.revision = revision;
    model.architecture = AsrArchitecture::parakeetV3();
    for (const auto& [path, bytes] : made) {
      model.files.push_back(AsrModel::File{
          path, path, bytes.size(),
          QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())});
      served[urlPath(path)] = bytes;
      bytesOf[path] = bytes;
    }
    server = std::make_unique<pellumar::testing::LoopbackHttpsServer>(std::move(served));
    temporary = root.path() + QStringLiteral("/tmp");
    QDir().mkpath(temporary);
  }

  static QString urlPath(const QString& file) { return QStringLiteral("/") + repository + QStringLiteral("/resolve/") + revision + u'/' + file; }

  ModelStoreOptions options(const QString& base = {}) const {
    ModelStoreOptions options;
    options.root = root.path() + QStringLiteral("/TidewrightAudio");
    options.baseURL = QUrl(base.isEmpty() ? server->url(QString()).toString() : base);
    options.transport.trustedAuthorities = server->authorities();
    options.temporaryFolder = temporary;
    options.clock = clock;
    return options;
  }

  std::shared_ptr<ModelStore> store() const { return *ModelStore::create(options()); }

  int requestsFor(const QString& file) const { return static_cast<int>(server->requestedPaths().count(urlPath(file))); }
  QStringList temporaryFiles() const { return QDir(temporary).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

  QTemporaryDir root;
  QString temporary;
  AsrModel model;
  std::map<QString, QByteArray> bytesOf;
  std::unique_ptr<pellumar::testing::LoopbackHttpsServer> server;
  std::shared_ptr<RecordingClock> clock = std::make_shared<RecordingClock>();
};

}  // namespace pellumar::TidewrightAudio::testing
