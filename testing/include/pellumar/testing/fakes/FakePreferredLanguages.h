/*
 * Holds two language lists and a region that the getters return by value and the setters replace
 * whole, so a list fetched earlier keeps its old contents after a change.
 */
#pragma once

#include "pellumar/core/language/PreferredLanguages.h"

namespace pellumar::platform {

// Languages and region chosen by a test.
class FakePreferredLanguages final : public PreferredLanguages {
 public:
  // Starts with both lists empty and the region nullopt, not with the host's settings.
  FakePreferredLanguages() = default;
  FakePreferredLanguages(QStringList languages, QStringList localizations, std::optional<QString> region)
      : languages_(std::move(languages)), localizations_(std::move(localizations)), region_(std::move(region)) {}

  QStringList preferredLanguages() const override { return languages_; }
  QStringList preferredLocalizations() const override { return localizations_; }
  std::optional<QString> regionCode() const override { return region_; }

  // Changes this list alone: the localizations are not derived from it, and the setter itself
  // announces nothing, so callers must read again.
  void setPreferredLanguages(QStringList languages) { languages_ = std::move(languages); }
  void setPreferredLocalizations(QStringList localizations) { localizations_ = std::move(localizations); }
  void setRegionCode(std::optional<QString> region) { region_ = std::move(region); }

 private:
  QStringList languages_;
  QStringList localizations_;
  std::optional<QString> region_;
};

}  // namespace pellumar::platform
