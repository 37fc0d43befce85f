#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"

// The SHA-256 manifest of a model folder ("files" in its config.json) and its check, which leaves
// a marker in the cache folder so that later openings of unchanged files hash nothing.
namespace pellumar::parakeetruntime::ModelManifest {

// Relative path inside the folder → its SHA-256 as 64 lower-case hexadecimal characters.
using Manifest = std::map<QString, QString>;

// Files are hashed a chunk of at most this many bytes at a time.
inline constexpr qint64 hashChunkBytes = 8 * 1024 * 1024;

// "device:inode:size:mtime-s.mtime-ns:ctime-s.ctime-ns" of what the path names (links followed),
// or absent when it cannot be had: any change of a listed file's content, place or metadata
// changes it.
std::optional<QString> fileIdentity(const QString& path);

// "verified-" and the first 8 bytes of the SHA-256 of the folder's path (links resolved), in
// lower-case hexadecimal.
QString markerName(const QString& directory);

// Lower-case hexadecimal SHA-256 of bytes in memory.
QString sha256Hex(const QByteArray& bytes);

// Checks every entry: paths that stay inside the folder and 64-character digests first, before
// anything is read ("Invalid model manifest path or checksum"); then, unless the marker in `cache`
// matches, each file's SHA-256 ("Checksum mismatch: " + path; an open or read error passed on),
// writing the marker after all matched (a failure to write it is ignored: the next check hashes
// again). `configSha256`, the digest of the config.json the manifest came from, is part of the
// marker: the manifest cannot vouch for the file that holds it, so a changed config.json forces a
// full check.
Status<ParakeetFailure> verify(const Manifest& files, const QString& directory, const QString& cache,
                               const QString& configSha256);

}  // namespace pellumar::parakeetruntime::ModelManifest
