#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

// The authenticated-context strings that bind each sealed value to its row and column. The id is
// written in lower case although the id columns hold it in upper case: changing that would make
// every stored value unreadable.
namespace pellumar::storage::SealedContexts {

// A dictation's transcripts: field "raw" or "final".
QString encryptionContext(const QUuid& id, const QString& field);
// Recovery audio ("recovery", dictation id) and archived recordings ("archive", archive id).
QString audioContext(const QUuid& id, const QString& field);
// A correction rule's "source" and "replacement".
QString correctionContext(const QUuid& id, const QString& field);
// A correction candidate's "source" and "replacement".
QString candidateContext(const QUuid& id, const QString& field);
// A Dictionary word; it has no field.
QString termContext(const QUuid& id);

// The canonical 36-character forms: upper case as stored in id columns, lower case as used in
// contexts and audio file names.
QString upperText(const QUuid& id);
QString lowerText(const QUuid& id);
// The upper-case form as the UTF-8 an id column is bound with.
QByteArray upperUtf8(const QUuid& id);

}  // namespace pellumar::storage::SealedContexts
