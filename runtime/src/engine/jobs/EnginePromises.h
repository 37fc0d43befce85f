#pragma once

#include <QFuture>
#include <QPromise>
#include <memory>

// The promises behind an engine's futures: started at once, so that a caller may wait on the future
// before the engine's queue reaches the job, and finished with exactly one value.
namespace pellumar::EnginePromises {

template <typename T>
std::shared_ptr<QPromise<T>> startedPromise() {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  return promise;
}

template <typename T>
void finish(QPromise<T>& promise, T value) {
  promise.addResult(std::move(value));
  promise.finish();
}

// A future that already holds its value: the answers given before any job is queued.
template <typename T>
QFuture<T> ready(T value) {
  auto promise = startedPromise<T>();
  finish(*promise, std::move(value));
  return promise->future();
}

}  // namespace pellumar::EnginePromises
