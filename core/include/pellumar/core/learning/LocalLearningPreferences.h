#pragma once

#include <QString>

namespace pellumar {

class SettingsStore;

// The four switches of learning, read from and written to the settings store on every access (no
// cache, so a change made through another instance over the same store is seen at once).
class LocalLearningPreferences {
 public:
  static inline const QString appliesCorrectionRulesKey = QStringLiteral("Pellumar.learning.appliesCorrectionRules");
  static inline const QString analyzesHistoryKey = QStringLiteral("Pellumar.learning.analyzesHistory");
  static inline const QString repairsSoundAlikesKey = QStringLiteral("Pellumar.learning.repairsSoundAlikes");
  static inline const QString checksWordsByEarKey = QStringLiteral("Pellumar.learning.checksWordsByEar");

  explicit LocalLearningPreferences(SettingsStore& defaults) : defaults_(defaults) {}

  // Whether the user's rules are applied to dictations. On while unset; a value that is set is read
  // as the store reads a Boolean, and one the store cannot read as a Boolean turns it off.
  bool appliesCorrectionRules() const;
  void setAppliesCorrectionRules(bool on);

  // Whether suggestions are learned from the history, from review edits and from pasted spellings.
  // Read like appliesCorrectionRules.
  bool analyzesHistory() const;
  void setAnalyzesHistory(bool on);

  // Whether misheard Dictionary words are repaired by sound. Off unless set to a true value.
  bool repairsSoundAlikes() const;
  void setRepairsSoundAlikes(bool on);

  // Whether the word check listens again for Dictionary words (with repairsSoundAlikes also on).
  // Only a stored value that is exactly a Boolean (true, false, 1 or 0) turns it off; anything
  // else stored there reads as on.
  bool checksWordsByEar() const;
  void setChecksWordsByEar(bool on);

 private:
  SettingsStore& defaults_;
};

}  // namespace pellumar
