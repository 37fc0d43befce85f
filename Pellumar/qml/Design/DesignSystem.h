#pragma once

#include <QStringList>

class QQmlEngine;

namespace pellumar::platform {
class DesktopAppearance;
class DisplayAccessibility;
}

namespace pellumar::design::DesignSystem {

// The folders the design system reads its files from (the display font, the page artwork): the
// installed data folder beside the executable, then the build tree's. Never the working directory.
QStringList dataFolders();

// Hands the design system the desktop's accessibility settings, its light or dark preference and
// its data folders; the composition root calls it once, before any screen loads.
void prepare(platform::DisplayAccessibility* accessibility, platform::DesktopAppearance* appearance);

// Keeps the screens of `engine` in the dark appearance whatever the desktop prefers (the overlay
// is always dark). Call before the engine loads its first screen.
void drawInDarkAppearance(QQmlEngine& engine);

// Lets an engine find Pellumar.Design among the application's resources.
void addImportPath(QQmlEngine& engine);

}  // namespace pellumar::design::DesignSystem
