#pragma once

#include <QString>

namespace pellumar::app::dictationpagetest {

// Ten points a character: "System default" is 140 wide, so it fits a 192-wide tile's 160.
inline double tenPerCharacter(const QString& text) { return 10.0 * text.size(); }

}  // namespace pellumar::app::dictationpagetest
