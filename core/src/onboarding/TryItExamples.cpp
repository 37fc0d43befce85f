/*
 * Supplies the sample sentence to speak for a language, already wrapped in that language's
 * quotation marks. The lookup goes by base code, so the table needs no regional entries.
 */
#include "pellumar/core/onboarding/TryItExamples.h"

#include "pellumar/core/text/Hesitations.h"

namespace pellumar::TryItExamples {

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Because it is one shared object, the two iterators compared in example belong together.
const QHash<QString, QString>& byLanguage() {
  static const QHash<QString, QString> examples{
      {u"en"_qs, u"“send it by five thinking emoji”"_qs},
      {u"hi"_qs, u"“send it by five thinking emoji”"_qs},
      {u"de"_qs, u"„Wir treffen uns am Dienstag, nein, am Mittwoch“"_qs},
      // French sets its guillemets off with no-break spaces.
      {u"fr"_qs, u"«\u00A0On se voit mardi, non, mercredi\u00A0»"_qs},
      {u"es"_qs, u"«Nos vemos el martes, no, el miércoles»"_qs},
      {u"it"_qs, u"«Ci vediamo lunedì, anzi, martedì»"_qs},
      {u"pt"_qs, u"“A reunião é na terça, quer dizer, na quarta”"_qs},
      {u"nl"_qs, u"‘We zien elkaar dinsdag, nee, woensdag’"_qs},
      {u"sv"_qs, u"”Vi ses på tisdag, nej, onsdag”"_qs},
      {u"ja"_qs, u"「火曜日、いや、水曜日に会いましょう」"_qs},
      {u"zh"_qs, u"“我们周二，不对，周三见面”"_qs},
      {u"ko"_qs, u"“화요일에, 아니 수요일에 만나요”"_qs},
  };
  return examples;
}

std::optional<QString> example(const QString& languageCode, const QStringList& preferredLanguages) {
  QString base = Hesitations::baseCode(languageCode);
  if (base == QLatin1String("auto")) {
    // Automatic detection follows the first preferred language only; if that one has no example,
    // the result is empty and later ones are not tried. Without preferences it is English.
    base = preferredLanguages.isEmpty() ? QStringLiteral("en") : Hesitations::baseCode(preferredLanguages.first());
  }
  const auto it = byLanguage().constFind(base);
  if (it == byLanguage().constEnd()) return std::nullopt;
  return it.value();
}

}  // namespace pellumar::TryItExamples
