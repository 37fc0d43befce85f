#pragma once

#include <QList>
#include <QString>

#include "pellumar/core/text/commands/SpokenCommandReference.h"

// The search of the spoken-commands reference: the rows whose phrases, output or note hold the
// search text, letter case aside, in reference order.
namespace pellumar::app::SpokenCommandsFilter {

// The search text without the spaces and tabs around it; inner spaces and line breaks stay.
QString trimmed(const QString& query);

// What a row is searched by: its phrases joined with spaces, then its output and its note, each
// after a space, so that a search can run on from one field into the next.
QString searchText(const LocalVoiceCommandReferenceRow& row);

// Every group with the rows that match, groups left without rows dropped; an empty (or blank)
// search keeps everything. Nothing is re-ranked and diacritics are not folded.
QList<LocalVoiceCommandReferenceGroup> filtered(const QList<LocalVoiceCommandReferenceGroup>& groups,
                                                const QString& query);

// The rows of every group, whatever the search.
int commandCount(const QList<LocalVoiceCommandReferenceGroup>& groups);

// The reference card's explanation: "<count> commands you can say while dictating, and what each one types."
QString subtitle(int commandCount);

// The line shown when nothing matches, quoting the search as typed.
QString noMatchText(const QString& query);

}  // namespace pellumar::app::SpokenCommandsFilter
