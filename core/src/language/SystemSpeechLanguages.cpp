/*
 * Returns one fixed set of base language codes, built on the first call; entries carry no region,
 * so look up en, not en-US.
 */
#include "pellumar/core/language/SystemSpeechLanguages.h"

namespace pellumar {

namespace SystemSpeechLanguages {

const QSet<QString>& recogniserLanguages() {
  static const QSet<QString> codes{
      QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it"),
      QStringLiteral("pt"), QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("zh"), QStringLiteral("yue"),
  };
  return codes;
}

}  // namespace SystemSpeechLanguages

}  // namespace pellumar
