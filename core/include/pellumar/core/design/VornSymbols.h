#pragma once

#include <QString>

// The symbols the controls draw, by the names the screens use ("magnifyingglass"), each with the
// freedesktop icon it is looked up as in the desktop's theme and a bundled drawing of its own.
namespace pellumar::VornSymbols {

// The freedesktop icon name of a symbol; empty for a symbol the themes have no icon for.
QString themeName(const QString& symbol);

// Whether the design system bundles a drawing of the symbol ("<symbol>.svg").
bool isBundled(const QString& symbol);

// The bundled drawing drawn for a symbol that has none of its own.
inline constexpr const char* placeholderSymbol = "circle";

}  // namespace pellumar::VornSymbols
