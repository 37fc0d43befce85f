#pragma once

#include <unicode/locid.h>

#include <QLocale>

namespace pellumar::app::UserLocale {

// The user's locale as ICU names it, for the texts the history and the tray panel write.
icu::Locale current();
// The ICU locale of a Qt locale, ICU's default for one it cannot name.
icu::Locale of(const QLocale& locale);

}  // namespace pellumar::app::UserLocale
