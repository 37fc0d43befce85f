/*
 * Translates a model's language capability into its raw text, its display name and whether it
 * writes Latin script natively. One table serves both directions of the raw text conversion, so
 * the two cannot drift apart.
 */
#include "pellumar/core/catalog/ModelLanguageCapability.h"

#include "pellumar/core/base/EnumTable.h"

#include <QCoreApplication>

namespace pellumar::ModelLanguageCapabilities {

namespace {

// These texts are untranslated, unlike the display names, so they do not vary with the interface
// language.
constexpr auto rawValues = makeEnumTable<ModelLanguageCapability>({
    {ModelLanguageCapability::english, "english"},
    {ModelLanguageCapability::multilingual, "multilingual"},
    {ModelLanguageCapability::hinglish, "hinglish"},
});

}  // namespace

QString toString(ModelLanguageCapability capability) { return rawValues.toString(capability); }

std::optional<ModelLanguageCapability> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

QString displayName(ModelLanguageCapability capability) {
  switch (capability) {
    case ModelLanguageCapability::english:
      return QCoreApplication::translate("ModelLanguageCapability", "English");
    case ModelLanguageCapability::multilingual:
      return QCoreApplication::translate("ModelLanguageCapability", "Multilingual");
    case ModelLanguageCapability::hinglish:
      return QCoreApplication::translate("ModelLanguageCapability", "Hinglish");
  }
  return {};
}

bool emitsLatinScriptNatively(ModelLanguageCapability capability) {
  // False does not mean that the output uses another script: the English capability gets false
  // too.
  return capability == ModelLanguageCapability::hinglish;
}

}  // namespace pellumar::ModelLanguageCapabilities
