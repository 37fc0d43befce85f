#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Which of the locales a speech recogniser supports should serve a language, given the user's
// preferred language variants and region.
namespace pellumar::SpeechLocaleChoice {

// The locale preferred for a language when nothing else decides.
const QHash<QString, QString>& commonVariants();

// A supported identifier (with "-" separators) for the language code, which may be "auto";
// absent when none fits.
std::optional<QString> identifier(const QString& languageCode, const QStringList& supported,
                                  const QStringList& preferredLanguages, const std::optional<QString>& region);

// The identifier with every "_" replaced by "-".
QString normalized(const QString& identifier);
// The first part after the language that is two letters or three digits, upper-cased: "CN" for
// zh-Hans-CN, "419" for es-419; absent when there is none.
std::optional<QString> region(const QString& identifier);

}  // namespace pellumar::SpeechLocaleChoice
