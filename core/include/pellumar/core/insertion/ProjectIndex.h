#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pellumar::ProjectIndex {

// How many folders the root search examines for a project marker, the document's own first.
inline constexpr int walkLimit = 8;

// Whether `path` lies in a place whose files are the user's private papers: the home folder's
// Desktop, Documents, Downloads or "Library/Mobile Documents" (folder names compared without
// regard to letter case, as the same folder may be spelled either way), or a removable volume.
bool isPrivacyProtected(const QString& path, const QString& home);

// The folder of the project that holds `path` (a document, or a folder when it ends with "/"): the nearest of up to 8 folders that holds ".git", "Package.swift", "package.json",
// "Cargo.toml", "pyproject.toml" or "go.mod". Never the home folder or "/", and nothing for a
// document in a protected place.
std::optional<QString> projectRoot(const QString& path, const QString& home);

// The distinct file names (last path components) under `root`, first one of each name wins, at
// most `limit` of them. Hidden files, folders and everything in build, dependency and tool
// folders are left out; a symbolic link is listed as a file and not followed.
QStringList fileNames(const QString& root, qsizetype limit);

}  // namespace pellumar::ProjectIndex
