/*
 * Reads a JSON test catalogue from disk and turns it into checked lists of models, engine files
 * and formatting files and an optional hub. Every public reader goes through catalogueDocument,
 * which loads the file with readPrivateFile and parses it, and then hands the document to a
 * function that checks one part. The first thing found wrong ends the reading with a
 * FileSystemError naming the file and the reason, so a caller gets a part whole or not at all. Two
 * further functions write single entries in the form that is read here.
 */
#include "pellumar/testing/catalog/TestCatalogueReader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"

// Linked only into the test hosts and test programs (testing/CMakeLists.txt): a program a user
// runs has no code that reads a test catalogue.
namespace pellumar::LaunchModelCatalogue {

namespace {

// A catalogue file is a few entries; anything far larger is not one.
constexpr qint64 largestCatalogueBytes = 1 << 20;

// The result converts to whichever Expected the caller returns, so each check can return it
// directly. Both placeholders are filled in one arg call, so a path that itself contains %2 is
// left as it is.
Unexpected<FileSystemError> refused(FileSystemError::Kind kind, const QString& path, const QString& why) {
  return unexpected(FileSystemError{kind, QStringLiteral("The test catalogue %1 is refused: %2").arg(path, why)});
}

bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Reads the file through one descriptor opened without following a link, so the checks and the
// read concern the same file.
Expected<QByteArray, FileSystemError> readPrivateFile(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  // O_NOFOLLOW makes open fail with ELOOP when the last component is a link. O_NONBLOCK keeps a
  // named pipe without a writer from blocking here, so that the regular-file check below can
  // refuse it.
  const int descriptor = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    const int error = errno;
    if (error == ENOENT) return refused(FileSystemError::Kind::notFound, path, QStringLiteral("it does not exist"));
    if (error == ELOOP) return refused(FileSystemError::Kind::wrongType, path, QStringLiteral("it is a symbolic link"));
    return refused(FileSystemError::Kind::readFailed, path, QString::fromLocal8Bit(std::strerror(error)));
  }
  QFile file;
  // Once this succeeds, file owns the descriptor and closes it on every return below.
  if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(descriptor);
    return refused(FileSystemError::Kind::readFailed, path, file.errorString());
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    return refused(FileSystemError::Kind::readFailed, path, QString::fromLocal8Bit(std::strerror(errno)));
  }
  if (!S_ISREG(status.st_mode)) {
    return refused(FileSystemError::Kind::wrongType, path, QStringLiteral("it is not a regular file"));
  }
  // Compared with the effective user, so an ordinary user is refused even a file that belongs to
  // root.
  if (status.st_uid != ::geteuid()) {
    return refused(FileSystemError::Kind::notPrivate, path, QStringLiteral("it belongs to another user"));
  }
  // Reading by others is allowed: mode 0644 passes, while 0664 is refused for the group's write
  // bit.
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return refused(FileSystemError::Kind::notPrivate, path, QStringLiteral("others may write to it"));
  }
  // The size says something here because the file is already known to be a regular one. Exactly
  // 1,048,576 bytes still passes.
  if (status.st_size > largestCatalogueBytes) {
    return refused(FileSystemError::Kind::invalidContent, path, QStringLiteral("it is too large"));
  }
  return file.readAll();
}

}  // namespace

// Each part of the file is read from its one parsed document; `parsed` says whether it parsed.
static Expected<std::vector<VerifiedModel>, FileSystemError> catalogueModelsIn(const QJsonDocument& document,
                                                                               bool parsed, const QString& path) {
  // The list is required but may be empty, which gives an empty vector.
  if (!parsed || !document.isObject() || !document.object().value(QStringLiteral("models")).isArray()) {
    return refused(FileSystemError::Kind::invalidContent, path, QStringLiteral("it is not an object with a \"models\" list"));
  }
  static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
  std::vector<VerifiedModel> entries;
  const QJsonArray list = document.object().value(QStringLiteral("models")).toArray();
  for (qsizetype index = 0; index < list.size(); ++index) {
    const auto entry = list.at(index).isObject() ? VerifiedModel::fromJson(list.at(index).toObject()) : std::nullopt;
    const QString where = QStringLiteral("entry %1 ").arg(index + 1);
    if (!entry) return refused(FileSystemError::Kind::invalidContent, path, where + QStringLiteral("is incomplete"));
    if (entry->id.isEmpty() || !isPlainFileName(entry->filename)) {
      return refused(FileSystemError::Kind::invalidContent, path, where + QStringLiteral("has no id or no plain file name"));
    }
    if (!entry->isPinned() || !digest.match(entry->sha256).hasMatch() || entry->fileSizeBytes <= 0) {
      return refused(FileSystemError::Kind::invalidContent, path, where + QStringLiteral("is not pinned"));
    }
    // Either match is enough, so a test entry can take neither the id nor the file name of a
    // built-in model.
    if (VerifiedModelCatalog::model(entry->id) || VerifiedModelCatalog::modelWithFilename(entry->filename)) {
      return refused(FileSystemError::Kind::invalidContent, path, where + QStringLiteral("names a built-in model"));
    }
    // Ids and file names are each unique in the result: if entry 1 has id a and file x.bin, an
    // entry 2 with id b and file x.bin is refused.
    for (const auto& earlier : entries) {
      if (earlier.id == entry->id || earlier.filename == entry->filename) {
        return refused(FileSystemError::Kind::invalidContent, path, where + QStringLiteral("repeats an earlier one"));
      }
    }
    entries.push_back(*entry);
  }
  return entries;
}

static Expected<std::optional<TestModelHub>, FileSystemError> catalogueHubIn(const QJsonDocument& document,
                                                                             const QString& path) {
  // A document that is not an object gives a null value here, not an undefined one. So an object
  // without the key means no hub, which is a success with an empty optional, while a broken
  // document or an explicit null goes on and is refused for its empty host.
  const QJsonValue hub = document.isObject() ? document.object().value(QStringLiteral("hub")) : QJsonValue();
  if (hub.isUndefined()) return std::optional<TestModelHub>();
  const QJsonObject object = hub.toObject();
  // Missing or mistyped values become an empty string or 0, which the checks below refuse. toInt()
  // also gives 0 for a number with a fraction, such as 8080.5.
  TestModelHub result{object.value(QStringLiteral("host")).toString(), object.value(QStringLiteral("port")).toInt(),
                      object.value(QStringLiteral("certificate")).toString().toUtf8()};
  // A test catalogue may point downloads at a server of the test's own, never at another machine.
  if (result.host != QStringLiteral("127.0.0.1")) {
    return refused(FileSystemError::Kind::invalidContent, path, QStringLiteral("its hub is not the loopback address"));
  }
  if (result.port < 1 || result.port > 65535 || result.certificatePEM.isEmpty()) {
    return refused(FileSystemError::Kind::invalidContent, path, QStringLiteral("its hub has no port or no certificate"));
  }
  return std::optional<TestModelHub>(result);
}

static Expected<std::vector<TestEngineFile>, FileSystemError> catalogueEngineFilesIn(const QJsonDocument& document,
                                                                                     const QString& path) {
  // As with the hub, a missing key is fine and gives an empty list, but an explicit null or a
  // document that is no object is refused as not a list.
  const QJsonValue value = document.isObject() ? document.object().value(QStringLiteral("engineFiles")) : QJsonValue();
  std::vector<TestEngineFile> files;
  if (value.isUndefined()) return files;
  if (!value.isArray()) {
    return refused(FileSystemError::Kind::invalidContent, path, QStringLiteral("its \"engineFiles\" is not a list"));
  }
  static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
  const QJsonArray list = value.toArray();
  for (qsizetype index = 0; index < list.size(); ++index) {
    // An element that is not an object becomes an empty one, whose empty digest and size 0 fail
    // the pin check at the latest.
    const QJsonObject object = list.at(index).toObject();
    // toInteger() keeps 64 bits, so a size of 3,000,000,000 survives where toInt() would give 0.
    const TestEngineFile file{object.value(QStringLiteral("engine")).toString(),
                              object.value(QStringLiteral("filename")).toString(),
                              object.value(QStringLiteral("sha256")).toString(),
                              object.value(QStringLiteral("size")).toInteger()};
    const QString where = QStringLiteral("engine file %1 ").arg(index + 1);
    // The opposite of the rule for models: the engine must already be built in.
    if (!VerifiedEngineCatalog::engine(file.engineID)) {
      return refused(FileSystemError::Kind::invalidContent, path, where + QStringLiteral("names no built-in engine"));
    }
    if (!isPlainFileName(file.filename)) {
      return refused(FileSystemError::Kind::invalidContent, path, where + QStringLiteral("has no plain file name"));
    }
    if (!digest.match(file.sha256).hasMatch() || file.sizeBytes <= 0) {
      return refused(FileSystemError::Kind::invalidContent, path, where + QStringLiteral("is not pinned"));
    }
    // The engine alone is compared, so two engines may use the same file name.
    for (const auto& earlier : files) {
      if (earlier.engineID == file.engineID) {
        return refused(FileSystemError::Kind::invalidContent, path, where + QStringLiteral("repeats an earlier engine"));
      }
    }
    files.push_back(file);
  }
  return files;
}

// The keys must stay the ones catalogueEngineFilesIn reads, so that an entry written here can be
// read back.
QJsonObject testEngineFileJson(const TestEngineFile& file) {
  return QJsonObject{{QStringLiteral("engine"), file.engineID},
                     {QStringLiteral("filename"), file.filename},
                     {QStringLiteral("sha256"), file.sha256},
                     {QStringLiteral("size"), file.sizeBytes}};
}

static Expected<std::vector<TestFormattingFile>, FileSystemError> catalogueFormattingFilesIn(
    const QJsonDocument& document, const QString& path) {
  const QJsonValue value = document.isObject() ? document.object().value(QStringLiteral("formattingFiles")) : QJsonValue();
  std::vector<TestFormattingFile> files;
  if (value.isUndefined()) return files;
  if (!value.isArray()) {
    return refused(FileSystemError::Kind::invalidContent, path, QStringLiteral("its \"formattingFiles\" is not a list"));
  }
  static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
  const QJsonArray list = value.toArray();
  for (qsizetype index = 0; index < list.size(); ++index) {
    const QJsonObject object = list.at(index).toObject();
    const TestFormattingFile file{object.value(QStringLiteral("choice")).toString(),
                                  object.value(QStringLiteral("sha256")).toString(),
                                  object.value(QStringLiteral("size")).toInteger()};
    const QString where = QStringLiteral("formatting file %1 ").arg(index + 1);
    // The text becomes a choice and the choice a bundle; an unknown text leaves bundle empty and
    // is refused below.
    const auto choice = VornPolishModelChoices::fromString(file.choice);
    const auto bundle = choice ? PinnedModelSets::formattingBundle(*choice) : std::nullopt;
    // An entry carries one digest and one size and no file name, so it can describe just a bundle
    // of one file.
    if (!bundle || bundle->files.size() != 1) {
      return refused(FileSystemError::Kind::invalidContent, path,
                     where + QStringLiteral("names no built-in formatting model of one file"));
    }
    if (!digest.match(file.sha256).hasMatch() || file.sizeBytes <= 0) {
      return refused(FileSystemError::Kind::invalidContent, path, where + QStringLiteral("is not pinned"));
    }
    for (const auto& earlier : files) {
      if (earlier.choice == file.choice) {
        return refused(FileSystemError::Kind::invalidContent, path, where + QStringLiteral("repeats an earlier model"));
      }
    }
    files.push_back(file);
  }
  return files;
}

// Counterpart of catalogueFormattingFilesIn, with the same three keys.
QJsonObject testFormattingFileJson(const TestFormattingFile& file) {
  return QJsonObject{{QStringLiteral("choice"), file.choice},
                     {QStringLiteral("sha256"), file.sha256},
                     {QStringLiteral("size"), file.sizeBytes}};
}

namespace {

// The file's text, read once under the checks, and its document.
struct CatalogueDocument {
  QJsonDocument document;
  bool parsed = false;
};

// Fails when the file cannot be read or is refused. A parse error is no failure here: it is
// carried in parsed with a null document, and the functions for the parts turn it into their own
// refusals.
Expected<CatalogueDocument, FileSystemError> catalogueDocument(const QString& path) {
  auto contents = readPrivateFile(path);
  if (!contents) return unexpected(contents.error());
  QJsonParseError parseError;
  CatalogueDocument read;
  read.document = QJsonDocument::fromJson(*contents, &parseError);
  read.parsed = parseError.error == QJsonParseError::NoError;
  return read;
}

}  // namespace

// Each call opens and parses the file afresh, so calls to several of these readers may see
// different contents; readTestCatalogueFile takes all parts from one reading.
Expected<std::vector<VerifiedModel>, FileSystemError> readTestCatalogue(const QString& path) {
  auto read = catalogueDocument(path);
  if (!read) return unexpected(read.error());
  return catalogueModelsIn(read->document, read->parsed, path);
}

// The models list is not looked at, so a hub can be returned even from a file that
// readTestCatalogue refuses.
Expected<std::optional<TestModelHub>, FileSystemError> readTestModelHub(const QString& path) {
  auto read = catalogueDocument(path);
  if (!read) return unexpected(read.error());
  return catalogueHubIn(read->document, path);
}

Expected<std::vector<TestEngineFile>, FileSystemError> readTestEngineFiles(const QString& path) {
  auto read = catalogueDocument(path);
  if (!read) return unexpected(read.error());
  return catalogueEngineFilesIn(read->document, path);
}

Expected<std::vector<TestFormattingFile>, FileSystemError> readTestFormattingFiles(const QString& path) {
  auto read = catalogueDocument(path);
  if (!read) return unexpected(read.error());
  return catalogueFormattingFilesIn(read->document, path);
}

// Gathers all four parts from a single parse and fails as a whole at the first part refused.
Expected<TestCatalogueFile, FileSystemError> readTestCatalogueFile(const QString& path) {
  auto read = catalogueDocument(path);
  if (!read) return unexpected(read.error());
  TestCatalogueFile file;
  // Taken first, so text that is not JSON is reported for its missing models list rather than for
  // its hub.
  auto models = catalogueModelsIn(read->document, read->parsed, path);
  if (!models) return unexpected(models.error());
  file.models = std::move(*models);
  auto hub = catalogueHubIn(read->document, path);
  if (!hub) return unexpected(hub.error());
  file.hub = std::move(*hub);
  auto engineFiles = catalogueEngineFilesIn(read->document, path);
  if (!engineFiles) return unexpected(engineFiles.error());
  file.engineFiles = std::move(*engineFiles);
  auto formattingFiles = catalogueFormattingFilesIn(read->document, path);
  if (!formattingFiles) return unexpected(formattingFiles.error());
  file.formattingFiles = std::move(*formattingFiles);
  return file;
}

}  // namespace pellumar::LaunchModelCatalogue
