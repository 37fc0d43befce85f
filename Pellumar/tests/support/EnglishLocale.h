#pragma once

#include <QLocale>

namespace pellumar::app::testing {

// The locale the page tests format their figures in: English as written in the United States.
inline const QLocale english(QLocale::English, QLocale::UnitedStates);

}  // namespace pellumar::app::testing
