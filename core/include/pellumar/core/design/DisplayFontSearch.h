#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Where the display face is looked for, and the one registration the search makes.
namespace pellumar::DisplayFontSearch {

// The font file under the installed data folder, then under the build tree's data folder.
// Never under the working directory: whoever chose the folder the application was started in
// would choose the font it loads.
QStringList candidates(const QString& installedDataFolder, const QString& buildTreeDataFolder);

// Registers the first candidate whose file exists and returns the result of that registration;
// later candidates are not tried, even when it fails. False when no candidate exists.
bool registerFirstExisting(const QStringList& candidates, const std::function<bool(const QString& path)>& registerFile);

}  // namespace pellumar::DisplayFontSearch
