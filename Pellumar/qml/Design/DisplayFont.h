#pragma once

#include <QStringList>

namespace pellumar::design::DisplayFont {

// Registers "Fonts/Urbanist.ttf" from the installed data folder, else the build tree's (the
// first two folders given), once per process, and
// answers whether that registration took. The folders are read at the first call only.
bool registered(const QStringList& dataFolders);

}  // namespace pellumar::design::DisplayFont
