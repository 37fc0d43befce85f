#include "pellumar/core/language/LanguageCatalog.h"

#include <QHash>
#include <QRegularExpression>

namespace pellumar::LanguageCatalog {

namespace {

std::vector<SupportedLanguage> buildLanguages() {
  struct Row {
    const char16_t* code;
    const char16_t* displayName;
    const char16_t* nativeName;
    LanguageSupportLevel level;
  };
  static constexpr Row rows[] = {
      {u"en", u"English", u"English", LanguageSupportLevel::recommended},
      {u"hi", u"Hindi", u"हिन्दी", LanguageSupportLevel::recommended},
      {u"es", u"Spanish", u"Español", LanguageSupportLevel::recommended},
      {u"fr", u"French", u"Français", LanguageSupportLevel::recommended},
      {u"de", u"German", u"Deutsch", LanguageSupportLevel::recommended},
      {u"zh", u"Mandarin Chinese", u"中文", LanguageSupportLevel::recommended},
      {u"ja", u"Japanese", u"日本語", LanguageSupportLevel::recommended},
      {u"ko", u"Korean", u"한국어", LanguageSupportLevel::recommended},
      {u"pt", u"Portuguese", u"Português", LanguageSupportLevel::recommended},
      {u"it", u"Italian", u"Italiano", LanguageSupportLevel::recommended},
      {u"ar", u"Arabic", u"العربية", LanguageSupportLevel::recommended},
      {u"ru", u"Russian", u"Русский", LanguageSupportLevel::recommended},
      {u"tr", u"Turkish", u"Türkçe", LanguageSupportLevel::recommended},
      {u"nl", u"Dutch", u"Nederlands", LanguageSupportLevel::recommended},
      {u"pl", u"Polish", u"Polski", LanguageSupportLevel::recommended},
      {u"uk", u"Ukrainian", u"Українська", LanguageSupportLevel::recommended},
      {u"id", u"Indonesian", u"Bahasa Indonesia", LanguageSupportLevel::recommended},
      {u"vi", u"Vietnamese", u"Tiếng Việt", LanguageSupportLevel::recommended},
      {u"th", u"Thai", u"ไทย", LanguageSupportLevel::recommended},
      {u"he", u"Hebrew", u"עברית", LanguageSupportLevel::recommended},
      {u"sv", u"Swedish", u"Svenska", LanguageSupportLevel::recommended},
      {u"da", u"Danish", u"Dansk", LanguageSupportLevel::recommended},
      {u"no", u"Norwegian", u"Norsk", LanguageSupportLevel::recommended},
      {u"fi", u"Finnish", u"Suomi", LanguageSupportLevel::recommended},
      {u"cs", u"Czech", u"Čeština", LanguageSupportLevel::recommended},
      {u"ro", u"Romanian", u"Română", LanguageSupportLevel::recommended},
      {u"el", u"Greek", u"Ελληνικά", LanguageSupportLevel::recommended},
      {u"hu", u"Hungarian", u"Magyar", LanguageSupportLevel::recommended},
      {u"bn", u"Bengali", u"বাংলা", LanguageSupportLevel::preview},
      {u"ta", u"Tamil", u"தமிழ்", LanguageSupportLevel::preview},
      {u"te", u"Telugu", u"తెలుగు", LanguageSupportLevel::preview},
      {u"ur", u"Urdu", u"اردو", LanguageSupportLevel::preview},
      {u"mr", u"Marathi", u"मराठी", LanguageSupportLevel::preview},
      {u"gu", u"Gujarati", u"ગુજરાતી", LanguageSupportLevel::preview},
      {u"pa", u"Punjabi", u"ਪੰਜਾਬੀ", LanguageSupportLevel::preview},
      {u"kn", u"Kannada", u"ಕನ್ನಡ", LanguageSupportLevel::preview},
      {u"ml", u"Malayalam", u"മലയാളം", LanguageSupportLevel::preview},
      {u"ne", u"Nepali", u"नेपाली", LanguageSupportLevel::preview},
      {u"si", u"Sinhala", u"සිංහල", LanguageSupportLevel::preview},
      {u"fa", u"Persian", u"فارسی", LanguageSupportLevel::preview},
      {u"ms", u"Malay", u"Bahasa Melayu", LanguageSupportLevel::preview},
      {u"ca", u"Catalan", u"Català", LanguageSupportLevel::preview},
      {u"hr", u"Croatian", u"Hrvatski", LanguageSupportLevel::preview},
      {u"bg", u"Bulgarian", u"Български", LanguageSupportLevel::preview},
      {u"sr", u"Serbian", u"Српски", LanguageSupportLevel::preview},
      {u"sk", u"Slovak", u"Slovenčina", LanguageSupportLevel::preview},
      {u"sl", u"Slovenian", u"Slovenščina", LanguageSupportLevel::preview},
      {u"lt", u"Lithuanian", u"Lietuvių", LanguageSupportLevel::preview},
      {u"lv", u"Latvian", u"Latviešu", LanguageSupportLevel::preview},
      {u"et", u"Estonian", u"Eesti", LanguageSupportLevel::preview},
      {u"is", u"Icelandic", u"Íslenska", LanguageSupportLevel::preview},
      {u"sw", u"Swahili", u"Kiswahili", LanguageSupportLevel::preview},
      {u"af", u"Afrikaans", u"Afrikaans", LanguageSupportLevel::preview},
      {u"cy", u"Welsh", u"Cymraeg", LanguageSupportLevel::preview},
      {u"eu", u"Basque", u"Euskara", LanguageSupportLevel::preview},
      {u"gl", u"Galician", u"Galego", LanguageSupportLevel::preview},
      {u"sq", u"Albanian", u"Shqip", LanguageSupportLevel::preview},
      {u"mk", u"Macedonian", u"Македонски", LanguageSupportLevel::preview},
      {u"hy", u"Armenian", u"Հայերեն", LanguageSupportLevel::preview},
      {u"ka", u"Georgian", u"ქართული", LanguageSupportLevel::preview},
      {u"az", u"Azerbaijani", u"Azərbaycanca", LanguageSupportLevel::preview},
      {u"kk", u"Kazakh", u"Қазақша", LanguageSupportLevel::preview},
      {u"mn", u"Mongolian", u"Монгол", LanguageSupportLevel::preview},
      {u"km", u"Khmer", u"ខ្មែរ", LanguageSupportLevel::preview},
      {u"mt", u"Maltese", u"Malti", LanguageSupportLevel::preview},
      {u"am", u"Amharic", u"አማርኛ", LanguageSupportLevel::preview},
      {u"yo", u"Yoruba", u"Yorùbá", LanguageSupportLevel::preview},
      {u"ha", u"Hausa", u"Hausa", LanguageSupportLevel::preview},
      {u"so", u"Somali", u"Soomaali", LanguageSupportLevel::preview},
      {u"sn", u"Shona", u"chiShona", LanguageSupportLevel::preview},
      {u"ln", u"Lingala", u"Lingála", LanguageSupportLevel::preview},
      {u"my", u"Burmese", u"မြန်မာ", LanguageSupportLevel::preview},
      {u"lo", u"Lao", u"ລາວ", LanguageSupportLevel::preview},
      {u"ps", u"Pashto", u"پښتو", LanguageSupportLevel::preview},
      {u"tl", u"Filipino", u"Filipino", LanguageSupportLevel::preview},
      {u"su", u"Sundanese", u"Basa Sunda", LanguageSupportLevel::preview},
      {u"mg", u"Malagasy", u"Malagasy", LanguageSupportLevel::preview},
      {u"uz", u"Uzbek", u"Oʻzbekcha", LanguageSupportLevel::preview},
      {u"tg", u"Tajik", u"Тоҷикӣ", LanguageSupportLevel::preview},
      {u"tk", u"Turkmen", u"Türkmençe", LanguageSupportLevel::preview},
      {u"tt", u"Tatar", u"Татарча", LanguageSupportLevel::preview},
      {u"ht", u"Haitian Creole", u"Kreyòl ayisyen", LanguageSupportLevel::preview},
      {u"mi", u"Māori", u"Te Reo Māori", LanguageSupportLevel::preview},
      {u"as", u"Assamese", u"অসমীয়া", LanguageSupportLevel::preview},
      {u"sd", u"Sindhi", u"سنڌي", LanguageSupportLevel::preview},
      {u"be", u"Belarusian", u"Беларуская", LanguageSupportLevel::preview},
      {u"bs", u"Bosnian", u"Bosanski", LanguageSupportLevel::preview},
      {u"lb", u"Luxembourgish", u"Lëtzebuergesch", LanguageSupportLevel::preview},
      {u"yi", u"Yiddish", u"ייִדיש", LanguageSupportLevel::preview},
      {u"or", u"Odia", u"ଓଡ଼ିଆ", LanguageSupportLevel::preview},
      {u"ig", u"Igbo", u"Asụsụ Igbo", LanguageSupportLevel::preview},
      {u"zu", u"Zulu", u"isiZulu", LanguageSupportLevel::preview},
      {u"xh", u"Xhosa", u"isiXhosa", LanguageSupportLevel::preview},
      {u"rw", u"Kinyarwanda", u"Ikinyarwanda", LanguageSupportLevel::preview},
      {u"om", u"Oromo", u"Afaan Oromoo", LanguageSupportLevel::preview},
      {u"ti", u"Tigrinya", u"ትግርኛ", LanguageSupportLevel::preview},
      {u"wo", u"Wolof", u"Wolof", LanguageSupportLevel::preview},
      {u"ky", u"Kyrgyz", u"Кыргызча", LanguageSupportLevel::preview},
      {u"ku", u"Kurdish", u"Kurdî", LanguageSupportLevel::preview},
      {u"ny", u"Chichewa", u"Chichewa", LanguageSupportLevel::preview},
      {u"lg", u"Luganda", u"Luganda", LanguageSupportLevel::preview},
      {u"ak", u"Akan", u"Akan", LanguageSupportLevel::preview},
      {u"ff", u"Fula", u"Fulfulde", LanguageSupportLevel::preview},
      {u"st", u"Sesotho", u"Sesotho", LanguageSupportLevel::preview},
      {u"tn", u"Setswana", u"Setswana", LanguageSupportLevel::preview},
      {u"qu", u"Quechua", u"Runasimi", LanguageSupportLevel::preview},
      {u"gn", u"Guarani", u"Avañeʼẽ", LanguageSupportLevel::preview},
      {u"ay", u"Aymara", u"Aymar aru", LanguageSupportLevel::preview},
      {u"sm", u"Samoan", u"Gagana Samoa", LanguageSupportLevel::preview},
      {u"fj", u"Fijian", u"Na Vosa Vakaviti", LanguageSupportLevel::preview},
  };
  std::vector<SupportedLanguage> result;
  result.reserve(std::size(rows));
  for (const Row& row : rows) {
    result.push_back({QString::fromUtf16(row.code), QString::fromUtf16(row.displayName),
                      QString::fromUtf16(row.nativeName), row.level});
  }
  return result;
}

struct Index {
  std::vector<SupportedLanguage> languages = buildLanguages();
  QHash<QString, size_t> positionByCode = [this] {
    QHash<QString, size_t> positions;
    for (size_t i = 0; i < languages.size(); ++i) {
      if (!positions.contains(languages[i].code)) positions.insert(languages[i].code, i);
    }
    return positions;
  }();
};

// Built on first use; the language guarantees one construction even under concurrent first use.
const Index& index() {
  static const Index shared;
  return shared;
}

// System language codes that the catalogue writes differently.
QString catalogueCodeForSystemCode(const QString& code) {
  static const QHash<QString, QString> aliases{
      {QStringLiteral("nb"), QStringLiteral("no")},  {QStringLiteral("nn"), QStringLiteral("no")},
      {QStringLiteral("fil"), QStringLiteral("tl")}, {QStringLiteral("iw"), QStringLiteral("he")},
      {QStringLiteral("in"), QStringLiteral("id")},
  };
  return aliases.value(code, code);
}

}  // namespace

const std::vector<SupportedLanguage>& languages() { return index().languages; }

std::optional<SupportedLanguage> language(const QString& code) {
  const Index& shared = index();
  const auto it = shared.positionByCode.constFind(code);
  if (it == shared.positionByCode.constEnd()) return std::nullopt;
  return shared.languages[it.value()];
}

bool isSupported(const QString& code) {
  return code == QLatin1String("auto") || index().positionByCode.contains(code);
}

bool isWhisperRecommended(const QString& code) {
  const auto entry = language(code);
  return entry && entry->supportLevel == LanguageSupportLevel::recommended;
}

const QSet<QString>& omnilingualOnlyCodes() {
  static const QSet<QString> codes{
      QStringLiteral("or"), QStringLiteral("ig"), QStringLiteral("zu"), QStringLiteral("xh"), QStringLiteral("rw"),
      QStringLiteral("om"), QStringLiteral("ti"), QStringLiteral("wo"), QStringLiteral("ky"), QStringLiteral("ku"),
      QStringLiteral("ny"), QStringLiteral("lg"), QStringLiteral("ak"), QStringLiteral("ff"), QStringLiteral("st"),
      QStringLiteral("tn"), QStringLiteral("qu"), QStringLiteral("gn"), QStringLiteral("ay"), QStringLiteral("sm"),
      QStringLiteral("fj"),
  };
  return codes;
}

std::optional<SupportedLanguage> macLanguage(const QStringList& preferredLanguages) {
  if (preferredLanguages.isEmpty()) return std::nullopt;
  QString base = preferredLanguages.first().toLower();
  const qsizetype cut = base.indexOf(QRegularExpression(QStringLiteral("[-_]")));
  if (cut >= 0) base.truncate(cut);
  return language(catalogueCodeForSystemCode(base));
}

}  // namespace pellumar::LanguageCatalog
