#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace pellumar {

// Removes the fillers and affirmations that open each sentence of an English transcript
// («Um, so I think we should go.» gives «I think we should go.»), keeping opening words that carry
// meaning («So much fun today.», «Like, I said it twice.»). Pure; safe from any thread.
namespace LeadingFillers {

const QSet<QString>& fillers();
const QSet<QString>& affirmations();
// An opening word and the words after which it stays ("well" before "done").
const QHash<QString, QSet<QString>>& keeps();

// Unchanged unless the language code starts with "en". Lines are cleaned one by one.
QString apply(const QString& text, const QString& languageCode);

}  // namespace LeadingFillers

}  // namespace pellumar
