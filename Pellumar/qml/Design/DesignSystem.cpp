/*
 * Passes the design system's process-wide inputs on to VornTokens, which keeps them in statics. A
 * token object takes the two desktop services when it is constructed, so prepare() has to run
 * before an engine creates its tokens.
 */
#include "DesignSystem.h"

#include <QQmlEngine>

#include "VornTokens.h"
#include "pellumar/platform/files/ResourceLocations.h"

namespace pellumar::design::DesignSystem {

QStringList dataFolders() {
  QStringList folders;
  const auto installed = platform::ResourceLocations::resourcesDirectory();
  // When no installed folder is found, the list holds the build tree's folder alone, at index 0.
  if (installed) folders.append(installed.value());
  folders.append(QStringLiteral(PELLUMAR_DESIGN_BUILD_DATA));
  return folders;
}

void prepare(platform::DisplayAccessibility* accessibility, platform::DesktopAppearance* appearance) {
  VornTokens::useDisplayAccessibility(accessibility);
  VornTokens::useDesktopAppearance(appearance);
  VornTokens::useDataFolders(dataFolders());
}

void drawInDarkAppearance(QQmlEngine& engine) { VornTokens::drawInDarkAppearance(engine); }

void addImportPath(QQmlEngine& engine) { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

}  // namespace pellumar::design::DesignSystem
