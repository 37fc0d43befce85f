#pragma once

#include <QVariantMap>
#include <memory>
#include <mutex>

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar {

// A settings store held in memory. Copies made with share() see the same values, the way two
// stores opened on one suite do.
class InMemorySettingsStore final : public SettingsStore {
 public:
  InMemorySettingsStore();

  std::optional<QVariant> object(const QString& key) const override;
  void setObject(const QString& key, const QVariant& value) override;
  void removeObject(const QString& key) override;
  QStringList allKeys() const override;
  void updateObject(const QString& key, const ObjectChange& change) override;

  std::shared_ptr<InMemorySettingsStore> share() const;

 private:
  struct Values {
    std::mutex mutex;
    QVariantMap map;
  };
  explicit InMemorySettingsStore(std::shared_ptr<Values> values);

  std::shared_ptr<Values> values_;
};

}  // namespace pellumar
