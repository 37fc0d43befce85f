/*
 * Tells whether a word is spelled correctly in a locale, using Hunspell dictionaries from one
 * folder. A locale's dictionary is loaded at its first lookup and cached, and one mutex covers
 * both the cache and the check, so threads can share a checker.
 */
#include "pellumar/platform/language/SystemSpellChecker.h"

#include <hunspell/hunspell.hxx>

#include <QFile>
#include <QHash>

#include <memory>
#include <mutex>

#include "pellumar/core/base/Log.h"

namespace pellumar::platform {

namespace {

PELLUMAR_LOG_CATEGORY(spellLog, "SpellChecker")

constexpr const char* systemDictionaryFolder = "/usr/share/hunspell";

class HunspellSpellChecker final : public SpellChecker {
 public:
  explicit HunspellSpellChecker(QString folder) : folder_(std::move(folder)) {}

  Spelling spelling(const QString& word, const QString& locale) const override {
    std::lock_guard lock(mutex_);  // Hunspell objects are not safe for concurrent use
    Hunspell* dictionary = dictionaryFor(locale);
    if (!dictionary) return Spelling::unknown;
    // The dictionaries Debian ships are UTF-8.
    return dictionary->spell(word.toStdString()) ? Spelling::correct : Spelling::misspelled;
  }

 private:
  // Call with mutex_ held: it changes the cache although it is const. The returned pointer stays
  // valid because entries are never removed.
  Hunspell* dictionaryFor(const QString& locale) const {
    const auto found = dictionaries_.constFind(locale);
    // A null entry counts as found, so a missing dictionary is searched for and logged once per
    // locale, and one installed later goes unnoticed by this checker.
    if (found != dictionaries_.constEnd()) return found->get();
    // The locale is used as the file name unchanged: en_GB needs both en_GB.aff and en_GB.dic.
    const QString base = folder_ + u'/' + locale;
    std::shared_ptr<Hunspell> dictionary;
    if (QFile::exists(base + ".aff") && QFile::exists(base + ".dic")) {
      dictionary = std::make_shared<Hunspell>(QFile::encodeName(base + ".aff").constData(),
                                              QFile::encodeName(base + ".dic").constData());
    } else {
      qCCritical(spellLog, "No Hunspell dictionary for %s in %s: its spellings are unknown",
                 qUtf8Printable(locale), qUtf8Printable(folder_));
    }
    dictionaries_.insert(locale, dictionary);
    return dictionary.get();
  }

  const QString folder_;
  mutable std::mutex mutex_;
  mutable QHash<QString, std::shared_ptr<Hunspell>> dictionaries_;
};

}  // namespace

// Each call makes a new checker with an empty cache, so keep the result rather than asking again
// per word.
std::shared_ptr<const SpellChecker> systemSpellChecker() {
  return hunspellSpellChecker(QString::fromLatin1(systemDictionaryFolder));
}

std::shared_ptr<const SpellChecker> hunspellSpellChecker(QString dictionaryFolder) {
  return std::make_shared<HunspellSpellChecker>(std::move(dictionaryFolder));
}

}  // namespace pellumar::platform
