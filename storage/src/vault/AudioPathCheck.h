#pragma once

#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

namespace pellumar::storage::AudioPathCheck {

// "<folder>/<lower-case id>.wav", without any check.
QString expectedPath(const QString& folder, const QUuid& id);

// The validated location of a stored path, or nothing. A stored path is never trusted: it must,
// once resolved, be exactly the folder's file for that id, directly inside the folder, so that
// a path naming another folder, another id's file or a link leading out is refused. The file
// need not exist.
std::optional<QString> validated(const QString& storedPath, const QUuid& id, const QString& folder);

// The same check for a folder already resolved (`resolvedFolder` is what resolving `folder` gives
// now), so that a listing of many files in one folder resolves the folder once.
std::optional<QString> validated(const QString& storedPath, const QUuid& id, const QString& folder,
                                 const QString& resolvedFolder);

// The names in `folder` that are links (or whose kind could not be told), read once so that a
// listing of thousands of rows need not look at each row's file; nothing when the folder cannot
// be read (an absent folder holds no names). With it, the check above asks only it whether the
// folder's own file for the id is a link.
std::optional<QSet<QString>> linkedNames(const QString& folder);
std::optional<QString> validated(const QString& storedPath, const QUuid& id, const QString& folder,
                                 const QString& resolvedFolder, const std::optional<QSet<QString>>& linked);

}  // namespace pellumar::storage::AudioPathCheck
