#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "dictation/DictationHistoryAccess.h"

namespace pellumar::app {

// The only way the application opens the history store. The first caller starts the opening;
// callers that arrive while it runs wait for the same one, and all get the same store or the same
// error. An open store stays for the life of the process; a failure is not kept, so the next
// caller opens again. The opening itself runs off the main thread (it reads the key and the
// database); every answer comes on the main thread, and from then on only the main thread uses
// the store.
class SharedVaultAccess final : public QObject, public DictationHistoryAccess {
 public:
  using Opened = Expected<std::unique_ptr<storage::DictationVault>, storage::VaultError>;
  using Opener = std::function<Opened()>;
  using Done = std::function<void(Expected<storage::DictationVault*, storage::VaultError>)>;

  explicit SharedVaultAccess(Opener opener, QObject* parent = nullptr);
  ~SharedVaultAccess() override;

  void resolveVault(Done done) override;
  storage::DictationVault* openVault() const override { return vault_.get(); }

  // How many openings were started, for the log and the tests.
  int openingsStarted() const { return openingsStarted_; }
  bool isOpening() const { return !waiting_.empty(); }

 private:
  void finishOpening(std::shared_ptr<Opened> opened);

  Opener opener_;
  std::unique_ptr<storage::DictationVault> vault_;
  std::vector<Done> waiting_;
  int openingsStarted_ = 0;
  // Answers of an opening that outlives this object are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
