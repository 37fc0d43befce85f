#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The sentences the first-run test dictation suggests, one per language.
namespace pellumar::TryItExamples {

// By base language code; each text carries its own quotation marks.
const QHash<QString, QString>& byLanguage();

// The sentence for a language code (reduced to its base code); for "auto" the first preferred
// language decides, English when there is none. Absent for a language without a sentence.
std::optional<QString> example(const QString& languageCode, const QStringList& preferredLanguages);

}  // namespace pellumar::TryItExamples
