#include "pellumar/core/text/snippets/VoiceSnippet.h"

#include <unicode/datefmt.h>

#include <QHashFunctions>
#include <memory>

#include "base/IcuText.h"

namespace pellumar {

namespace {

const QString datePlaceholder = QStringLiteral("{date}");

// The date alone in the long style ("December 14, 2026" in American English), in ICU's default
// locale and time zone, which follow the user's. Absent when the locale has no date formatter.
std::optional<QString> longDate(const QDateTime& date) {
  std::unique_ptr<icu::DateFormat> formatter(
      icu::DateFormat::createDateInstance(icu::DateFormat::kLong, icu::Locale::getDefault()));
  if (!formatter) return std::nullopt;
  icu::UnicodeString written;
  formatter->format(static_cast<UDate>(date.toMSecsSinceEpoch()), written);
  return icutext::fromIcu(written);
}

}  // namespace

QStringList VoiceSnippet::triggers() const {
  QStringList phrases;
  phrases.reserve(aliases.size() + 1);
  phrases.append(trigger);
  phrases.append(aliases);
  return phrases;
}

bool VoiceSnippet::isAvailable(const std::optional<QString>& bundleID) const {
  if (appBundleIDs.isEmpty()) return true;
  if (!bundleID) return false;
  return appBundleIDs.contains(*bundleID, Qt::CaseSensitive);
}

QString VoiceSnippet::expansion(const QDateTime& date) const {
  if (!usesDateVariable || !content.contains(datePlaceholder)) return content;
  const std::optional<QString> written = longDate(date);
  if (!written) return content;
  QString expanded = content;
  expanded.replace(datePlaceholder, *written, Qt::CaseSensitive);
  return expanded;
}

size_t qHash(const VoiceSnippet& snippet, size_t seed) {
  return qHashMulti(seed, snippet.id, snippet.name, snippet.trigger, snippet.content, snippet.enabled, snippet.aliases,
                    snippet.appBundleIDs, snippet.usesDateVariable);
}

}  // namespace pellumar
