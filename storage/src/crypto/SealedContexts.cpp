#include "pellumar/storage/crypto/SealedContexts.h"

namespace pellumar::storage::SealedContexts {

namespace {
QString contextOf(const char* prefix, const QUuid& id, const QString& field) {
  return QString::fromLatin1(prefix) + lowerText(id) + u'|' + field;
}
}  // namespace

QString lowerText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toLower(); }
QByteArray upperUtf8(const QUuid& id) {
  // The text is hexadecimal digits and dashes: raised in place, without the general case mapping,
  // since a long import writes a million of them.
  QByteArray text = id.toByteArray(QUuid::WithoutBraces);
  for (char& unit : text) {
    if (unit >= 'a' && unit <= 'f') unit = static_cast<char>(unit - 0x20);
  }
  return text;
}
QString upperText(const QUuid& id) { return QString::fromLatin1(upperUtf8(id)); }

QString encryptionContext(const QUuid& id, const QString& field) { return contextOf("Pellumar.dictation.v2|", id, field); }
QString audioContext(const QUuid& id, const QString& field) { return contextOf("Pellumar.audio.v2|", id, field); }
QString correctionContext(const QUuid& id, const QString& field) { return contextOf("Pellumar.correction.v1|", id, field); }
QString candidateContext(const QUuid& id, const QString& field) { return contextOf("Pellumar.candidate.v1|", id, field); }
QString termContext(const QUuid& id) { return QStringLiteral("Pellumar.term.v1|") + lowerText(id); }

}  // namespace pellumar::storage::SealedContexts
