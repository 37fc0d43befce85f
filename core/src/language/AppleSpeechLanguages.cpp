#include "pellumar/core/language/AppleSpeechLanguages.h"

namespace pellumar {

namespace AppleSpeechLanguages {

const QSet<QString>& macOS26() {
  static const QSet<QString> codes{
      QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it"),
      QStringLiteral("pt"), QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("zh"), QStringLiteral("yue"),
  };
  return codes;
}

}  // namespace AppleSpeechLanguages

}  // namespace pellumar
