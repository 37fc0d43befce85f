#pragma once

#include <QString>
#include <functional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"

namespace pellumar::parakeetruntime {

// The cache of what is derived from a model file (the CPU decoders' flat weight files), so that
// the derivation runs once per model content and program build. Each entry is a folder named
// after the key, made complete in a ".staging-" folder and moved into place by one rename, so that
// no reader sees a half-written entry; its record ("entry.json": each file's size and SHA-256)
// is checked at every use, and an entry that fails it is removed and made again.
class DerivedWeightsCache {
 public:
  struct Key {
    QString name;   // what is derived, e.g. "TdtDecoder"
    QString hash;   // 16 lower-case hex digits of the source's content or manifest digest
    QString build;  // what derived it: the derivation's version and the library's version
    QString entryName() const { return name + u'-' + hash + u'-' + build; }
  };

  static inline const QString stagingPrefix = QStringLiteral(".staging-");
  static inline const QString recordName = QStringLiteral("entry.json");
  // A staging folder untouched for this long belongs to a derivation that was interrupted.
  static constexpr qint64 abandonedStagingSeconds = 24 * 60 * 60;

  // Opens the cache folder (it need not exist yet) and removes the staging folders abandoned in it.
  explicit DerivedWeightsCache(QString folder);

  // Fills a staging folder with the derived files; their names are the entry's files.
  using Derivation = std::function<Status<ParakeetFailure>(const QString& stagingFolder)>;

  // The entry folder for `key`: the existing one when its record holds, else a new one made by
  // `derive`. Entries of the same name and hash under another build are removed afterwards.
  Expected<QString, ParakeetFailure> resolve(const Key& key, const Derivation& derive) const;

  // Whether the entry folder's record names files of exactly the recorded sizes and digests.
  static bool entryHolds(const QString& entryFolder);

  const QString& folder() const { return folder_; }

  // The version of the derivations themselves: raised whenever what is written from a model
  // changes, and only then, so that every program of one release (the application, `pellumar`)
  // finds the entries another derived.
  static constexpr int derivationVersion = 1;
  // The build part of a key: "derivation", the derivation version, "-", the library's version.
  // Nothing of the executable is in it: two programs, or two builds, share an entry.
  static QString currentBuild();
  // The GNU build id of the running program's executable in hex, or "unknown" without one.
  static QString programBuildId();
  // The first 8 bytes, in hex, of the SHA-256 of "manifest", the file name, 0, its digest, 0: a
  // key for a file whose digest a verified manifest already gives, so nothing is read.
  static QString manifestHash(const QString& fileName, const QString& sha256);
  // The same over the file name, 0, the byte count in decimal, 0, then the file's bytes.
  static Expected<QString, ParakeetFailure> contentHash(const QString& path);

 private:
  QString folder_;
};

}  // namespace pellumar::parakeetruntime
