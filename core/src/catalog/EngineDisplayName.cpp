/*
 * Turns an engine identifier into a name fit to show. The engine catalogue is asked first, then
 * the model catalogue, and an identifier that neither can name is split into words that are tidied
 * one at a time.
 */
#include "pellumar/core/catalog/EngineDisplayName.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar::EngineDisplayName {

namespace {

// Words of model names that are read letter by letter.
bool isAcronym(const QString& lower) {
  // Entries must be lower case, because the caller lowers the token before asking.
  static const QStringList acronyms = {QStringLiteral("tdt"),  QStringLiteral("asr"),  QStringLiteral("ctc"),
                                       QStringLiteral("rnnt"), QStringLiteral("gguf"), QStringLiteral("ggml"),
                                       QStringLiteral("onnx"), QStringLiteral("stt")};
  return acronyms.contains(lower);
}

QString readableWord(const QString& token) {
  const QString lower = token.toLower();
  if (lower == u"en") return QCoreApplication::translate("EngineDisplayName", "English");
  // A short version, size or quantisation ("v3", "0.6b", "q8") is written in capitals; a longer
  // word with a digit is a name ("qwen3").
  bool hasDigit = false;
  for (const QChar c : token) hasDigit = hasDigit || c.isDigit();
  if ((hasDigit && token.size() <= 4) || isAcronym(lower)) return token.toUpper();
  return token.left(1).toUpper() + token.mid(1);
}

// "parakeet-tdt-0.6b-v3" becomes "Parakeet TDT 0.6B V3". An identifier that is empty or made up of
// separators leaves no words and gets the fixed "Unnamed speech engine" text.
QString fromIdentifier(const QString& engineID) {
  static const QRegularExpression separators(QStringLiteral("[-_\\s]+"), QRegularExpression::UseUnicodePropertiesOption);
  QStringList words;
  for (const QString& token : engineID.split(separators, Qt::SkipEmptyParts)) words << readableWord(token);
  if (words.isEmpty()) return QCoreApplication::translate("EngineDisplayName", "Unnamed speech engine");
  return words.join(QLatin1Char(' '));
}

}  // namespace

QString forEngine(const QString& engineID) {
  // An entry whose display name is empty counts as unnamed, so the search moves on instead of
  // returning a blank.
  if (const auto engine = VerifiedEngineCatalog::engine(engineID); engine && !engine->descriptor.displayName.isEmpty())
    return engine->descriptor.displayName;
  if (const auto model = VerifiedModelCatalog::model(engineID); model && !model->displayName.isEmpty())
    return model->displayName;
  return fromIdentifier(engineID);
}

}  // namespace pellumar::EngineDisplayName
