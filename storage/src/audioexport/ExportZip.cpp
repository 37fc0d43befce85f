/*
 * Packs the named files of one folder into a new zip, under a single top folder and with
 * owner-only modes. Adding an entry only registers it: libzip reads the files and writes the
 * archive in zip_close, so the sources must stay in place until write returns. Once the archive is
 * open, a failure removes the file at zipPath and returns a message.
 */
#include "audioexport/ExportZip.h"

#include <QFile>
#include <zip.h>

namespace pellumar::storage::ExportZip {

namespace {

QString messageOf(zip_t* archive) { return QString::fromUtf8(zip_strerror(archive)); }

// The Unix mode an unzip gives what it extracts: the recordings stay the owner's alone, as they are
// in the history (without it the folder comes out open to every user).
constexpr zip_uint32_t folderMode = 040700;
constexpr zip_uint32_t fileMode = 0100600;

bool setMode(zip_t* archive, zip_int64_t index, zip_uint32_t mode) {
  // The high 16 bits of a Unix entry's attributes hold the mode: 0100600 is 0x8180 and becomes
  // 0x81800000.
  return zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16) == 0;
}

}  // namespace

Expected<Done, QString> write(const QString& sourceFolder, const QString& folderName, const QStringList& fileNames,
                              const QString& zipPath) {
  int openError = 0;
  zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, openError);
    const QString message = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return unexpected(message);
  }
  // The message is a copy made before the call, so it outlives the archive that zip_discard frees.
  auto fail = [&](QString message) -> Expected<Done, QString> {
    zip_discard(archive);
    (void)QFile::remove(zipPath);
    return unexpected(std::move(message));
  };
  const QByteArray folder = folderName.toUtf8();
  const zip_int64_t folderIndex = zip_dir_add(archive, folder.constData(), ZIP_FL_ENC_UTF_8);
  if (folderIndex < 0 || !setMode(archive, folderIndex, folderMode)) return fail(messageOf(archive));
  for (const QString& name : fileNames) {
    const QByteArray source = QFile::encodeName(sourceFolder + QLatin1Char('/') + name);
    zip_source_t* data = zip_source_file(archive, source.constData(), 0, -1);
    if (!data) return fail(messageOf(archive));
    const QByteArray entry = (folderName + QLatin1Char('/') + name).toUtf8();
    const zip_int64_t index = zip_file_add(archive, entry.constData(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // zip_file_add takes over the source only when it succeeds; after a failure it is still ours
      // to free.
      zip_source_free(data);
      return fail(messageOf(archive));
    }
    if (!setMode(archive, index, fileMode)) return fail(messageOf(archive));
    // Recorded audio hardly shrinks: storing it keeps a large export quick.
    if (name.endsWith(QStringLiteral(".wav")) && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) < 0) {
      return fail(messageOf(archive));
    }
  }
  // A failed zip_close leaves the archive open, so its message can still be read and fail can
  // discard it.
  if (zip_close(archive) < 0) return fail(messageOf(archive));
  if (!QFile::setPermissions(zipPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    (void)QFile::remove(zipPath);
    return unexpected(QStringLiteral("Could not make the archive private."));
  }
  return Done{};
}

}  // namespace pellumar::storage::ExportZip
