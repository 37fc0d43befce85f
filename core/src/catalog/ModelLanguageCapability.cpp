#include "pellumar/core/catalog/ModelLanguageCapability.h"

#include <QCoreApplication>

namespace pellumar::ModelLanguageCapabilities {

QString toString(ModelLanguageCapability capability) {
  switch (capability) {
    case ModelLanguageCapability::english:
      return QStringLiteral("english");
    case ModelLanguageCapability::multilingual:
      return QStringLiteral("multilingual");
    case ModelLanguageCapability::hinglish:
      return QStringLiteral("hinglish");
  }
  return {};
}

std::optional<ModelLanguageCapability> fromString(const QString& rawValue) {
  for (const auto capability : allCases) {
    if (toString(capability) == rawValue) return capability;
  }
  return std::nullopt;
}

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
  return capability == ModelLanguageCapability::hinglish;
}

}  // namespace pellumar::ModelLanguageCapabilities
