#pragma once

#include <atomic>
#include <mutex>

#include "pellumar/platform/insertion/Pasteboard.h"

namespace pellumar::testing {

// A clipboard in memory. `copyFromAnotherApplication` stands for the user copying elsewhere.
class FakePasteboard final : public platform::Pasteboard {
 public:
  qint64 changeCount() const override { return changes_; }
  std::vector<Item> items() const override {
    ++itemReads_;
    return items_;
  }
  void write(const std::vector<Item>& items) override;
  std::map<QString, qint64> handOuts() const override {
    std::lock_guard lock(handOutsLock_);
    return handOuts_;
  }

  // What we wrote keeps its hand-outs: another owner's contents are not ours to count.
  void copyFromAnotherApplication(std::vector<Item> items) {
    auto handOuts = this->handOuts();
    write(items);
    std::lock_guard lock(handOutsLock_);
    handOuts_ = std::move(handOuts);
  }
  // Stands for a clipboard that is lost at once to another owner: writes count but keep nothing.
  void loseEveryWrite() { losesWrites_ = true; }
  // Stands for a clipboard that will not take a new owner: writes count and change nothing.
  void refuseEveryWrite() { refusesWrites_ = true; }
  // Stands for a paste, or any other reader, fetching the contents in `type`; from any thread.
  void readByAnotherApplication(const QString& type = QStringLiteral("text/plain")) {
    std::lock_guard lock(handOutsLock_);
    ++handOuts_[type];
  }
  // The plain text of the first item, or nothing.
  std::optional<QString> text() const;
  int writes() const { return writes_; }
  // How many times the contents were read: a watcher that looks at a copy reads them.
  int itemReads() const { return itemReads_; }

 private:
  std::vector<Item> items_;
  mutable std::mutex handOutsLock_;
  std::map<QString, qint64> handOuts_;
  qint64 changes_ = 0;
  int writes_ = 0;
  mutable std::atomic<int> itemReads_ = 0;
  bool losesWrites_ = false;
  bool refusesWrites_ = false;
};

}  // namespace pellumar::testing
