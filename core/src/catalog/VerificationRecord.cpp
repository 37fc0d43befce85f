/*
 * Remembers on disk which model files have passed verification, so that a file whose state has not
 * changed can be recognised in a later run. An entry ties the model id and expected digest to the
 * file's path, size, modification and change times, inode and device. confirms answers from a copy
 * in memory that is read on first need, while remember rereads the file, merges the new entry and
 * replaces the file as a whole. One mutex guards both the copy and the file access within a
 * record. An unreadable or foreign record counts as empty, which costs a new verification and
 * nothing more.
 */
#include "pellumar/core/catalog/VerificationRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "pellumar/core/base/BoundedFileRead.h"
#include "pellumar/core/base/FolderFileReplace.h"
#include "pellumar/core/settings/PrivateDirectories.h"

namespace pellumar::VerifiedModelCatalog {

namespace verificationrecord {

// A few hundred bytes per model file: this bound is never reached by a record of ours.
constexpr qint64 maximumRecordBytes = 1024 * 1024;
// A record with another version reads as empty, so raise this when the meaning of a field changes.
constexpr int formatVersion = 1;

// Nanosecond stamps and inode numbers do not fit a JSON number exactly, so they are kept as text.
QString number(qint64 value) { return QString::number(value); }
// Inode and device numbers use the full unsigned range, so they need an overload of their own.
QString number(quint64 value) { return QString::number(value); }

// A file system may not supply all three values. Without them a changed file could not be told
// from the verified one, and toJson dereferences them unchecked.
bool isComplete(const FileIdentity& identity) {
  return identity.modifiedAt && identity.fileIdentifier && identity.deviceIdentifier;
}

// Call this for a complete identity only; remember checks that before it builds an entry, and
// fromJson refuses entries that lack a field.
QJsonObject toJson(const VerificationRecord::Entry& entry) {
  const FileIdentity& identity = entry.identity;
  return QJsonObject{{QStringLiteral("modelID"), identity.modelID},
                     {QStringLiteral("sha256"), identity.expectedSHA256},
                     {QStringLiteral("path"), identity.path},
                     {QStringLiteral("sizeBytes"), number(identity.sizeBytes)},
                     {QStringLiteral("modifiedAt"), number(*identity.modifiedAt)},
                     {QStringLiteral("changedAt"), number(entry.changedAt)},
                     {QStringLiteral("inode"), number(*identity.fileIdentifier)},
                     {QStringLiteral("device"), number(*identity.deviceIdentifier)}};
}

// Reads all eight fields and tests the shared flag once at the end. A single missing, non-text or
// unparsable field drops the entry, so no half-filled one can match.
std::optional<VerificationRecord::Entry> fromJson(const QJsonObject& object) {
  bool ok = true;
  const auto text = [&](const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) ok = false;
    return value.toString();
  };
  const auto signedNumber = [&](const char* key) {
    bool parsed = false;
    const qint64 value = text(key).toLongLong(&parsed);
    // The flag can go from true to false but not back, so a later good field does not hide an
    // earlier bad one.
    ok = ok && parsed;
    return value;
  };
  const auto unsignedNumber = [&](const char* key) {
    bool parsed = false;
    const quint64 value = text(key).toULongLong(&parsed);
    ok = ok && parsed;
    return value;
  };
  VerificationRecord::Entry entry;
  entry.identity.modelID = text("modelID");
  entry.identity.expectedSHA256 = text("sha256");
  entry.identity.path = text("path");
  entry.identity.sizeBytes = signedNumber("sizeBytes");
  entry.identity.modifiedAt = signedNumber("modifiedAt");
  entry.changedAt = signedNumber("changedAt");
  entry.identity.fileIdentifier = unsignedNumber("inode");
  entry.identity.deviceIdentifier = unsignedNumber("device");
  if (!ok) return std::nullopt;
  return entry;
}

bool samePath(const VerificationRecord::Entry& a, const VerificationRecord::Entry& b) {
  return a.identity.path == b.identity.path;
}

// The state of the file itself, whichever catalogue entry it was checked against.
bool sameFileState(const VerificationRecord::Entry& a, const VerificationRecord::Entry& b) {
  return a.identity.sizeBytes == b.identity.sizeBytes && a.identity.modifiedAt == b.identity.modifiedAt &&
         a.identity.fileIdentifier == b.identity.fileIdentifier &&
         a.identity.deviceIdentifier == b.identity.deviceIdentifier && a.changedAt == b.changedAt;
}

}  // namespace verificationrecord

VerificationRecord::VerificationRecord(QString filePath) : filePath_(std::move(filePath)) {}

// The caller must hold lock_. Damaged JSON parses to an empty object whose version reads as 0, so
// it ends at the version check like any foreign file.
std::vector<VerificationRecord::Entry> VerificationRecord::readLocked() const {
  std::vector<Entry> entries;
  const auto bytes = readBoundedRegularFile(filePath_, verificationrecord::maximumRecordBytes);
  if (!bytes) return entries;
  const QJsonObject root = QJsonDocument::fromJson(*bytes).object();
  if (root.value(QStringLiteral("version")).toInt() != verificationrecord::formatVersion) return entries;
  for (const QJsonValue& value : root.value(QStringLiteral("verified")).toArray()) {
    // One bad entry is skipped and the others are kept.
    if (auto entry = verificationrecord::fromJson(value.toObject())) entries.push_back(std::move(*entry));
  }
  return entries;
}

// True only if an entry equals the wanted one as a whole; a file that was touched or replaced
// since its verification no longer matches.
bool VerificationRecord::confirms(const FileIdentity& identity, qint64 changedAtNanoseconds) const {
  if (!verificationrecord::isComplete(identity)) return false;
  std::lock_guard guard(lock_);
  // The file is read once per object, even if it turns out empty. Later calls see the entries that
  // remember adds through this object, not those written elsewhere.
  if (!loaded_) {
    entries_ = readLocked();
    loaded_ = true;
  }
  const Entry wanted{identity, changedAtNanoseconds};
  return std::find(entries_.begin(), entries_.end(), wanted) != entries_.end();
}

Status<FileSystemError> VerificationRecord::remember(const FileIdentity& identity, qint64 changedAtNanoseconds) {
  // An identity that cannot be stored is no error: the file is simply not remembered.
  if (!verificationrecord::isComplete(identity)) return Done{};
  std::lock_guard guard(lock_);
  // Starts from the file rather than from entries_, so entries written since the first read, by
  // another process for instance, are kept.
  std::vector<Entry> entries = readLocked();
  const Entry added{identity, changedAtNanoseconds};
  // Drops an exact duplicate and entries for the same path with an older file state. Two catalogue
  // entries checked against the same unchanged file can both stay, because their file state is
  // equal.
  std::erase_if(entries, [&](const Entry& kept) {
    return kept == added || (verificationrecord::samePath(kept, added) && !verificationrecord::sameFileState(kept, added));
  });
  entries.push_back(added);
  // The copy in memory is updated before the write, so this run still confirms the file if writing
  // fails; the caller gets the error all the same.
  entries_ = entries;
  loaded_ = true;

  QJsonArray verified;
  for (const Entry& entry : entries) verified.append(verificationrecord::toJson(entry));
  const QJsonObject root{{QStringLiteral("version"), verificationrecord::formatVersion},
                         {QStringLiteral("verified"), verified}};
  if (auto folder = PrivateDirectories::createMissing(QFileInfo(filePath_).path()); !folder) {
    return unexpected(folder.error());
  }
  // Whatever has the record's name (a link out of its folder, a FIFO) is replaced, never written
  // through: the record is ours, and nothing outside its folder is touched.
  const QFileInfo record(filePath_);
  return replaceFileInFolder(record.path(), record.fileName(), QJsonDocument(root).toJson(QJsonDocument::Compact),
                             NewFileAccess::ownerOnly);
}

// The record lies beside the models folder, not in it: cleanPath turns
// "/data/Models/../ModelVerifications.json" into "/data/ModelVerifications.json".
Expected<QString, FileSystemError> verificationRecordPath(const FileLocations& locations) {
  auto models = modelsDirectory(locations);
  if (!models) return models;
  return QDir::cleanPath(*models + QStringLiteral("/../ModelVerifications.json"));
}

std::shared_ptr<VerificationCache> verificationsForRun(const FileLocations& locations) {
  const auto path = verificationRecordPath(locations);
  // Without a path the run goes on with a cache that has no record behind it.
  if (!path) return std::make_shared<VerificationCache>();
  return std::make_shared<VerificationCache>(std::make_shared<VerificationRecord>(*path));
}

}  // namespace pellumar::VerifiedModelCatalog
