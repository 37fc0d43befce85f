#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace pellumar {

// A piece of text the user stores once and inserts by speaking a short trigger phrase. Nothing is
// normalised here: phrases are kept as the user typed them and only matching and validation read
// them as words.
struct VoiceSnippet {
  QUuid id;
  QString name;
  // The main spoken phrase.
  QString trigger;
  // The text inserted in place of the spoken phrase; may hold the placeholder "{date}".
  QString content;
  bool enabled = true;
  // Further spoken phrases that insert the same content, in the user's order.
  QStringList aliases;
  // Applications the snippet is limited to; empty means every application.
  QStringList appBundleIDs;
  // Whether "{date}" in the content is replaced by the date of the expansion.
  bool usesDateVariable = false;

  // The trigger, then the aliases in their order; empty and repeated aliases stay.
  QStringList triggers() const;
  // Available everywhere when no application is listed; otherwise only in a listed application
  // (whole identifiers, case-sensitive), never when the application is unknown.
  bool isAvailable(const std::optional<QString>& bundleID) const;
  // The text that replaces a spoken trigger: the content, with every "{date}" written as `date` in
  // the long date style of the user's locale and time zone when the date variable is on.
  QString expansion(const QDateTime& date) const;

  friend bool operator==(const VoiceSnippet&, const VoiceSnippet&) = default;
};

size_t qHash(const VoiceSnippet& snippet, size_t seed = 0);

}  // namespace pellumar
