#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/core/catalog/VerifiedModel.h"

// The test catalogue file of the test hosts and test programs (see LaunchModelCatalogue.h); only
// test-only targets link its reader.
namespace pellumar::LaunchModelCatalogue {

// The variable that names a test catalogue file.
inline const QString testCatalogueVariable = QStringLiteral("PELLUMAR_TEST_CATALOGUE");

// The entries of a test catalogue file: a JSON object {"models": [<VerifiedModel>, ...]}. The file
// widens what the application will load, so it is refused unless it is a regular file (not a
// link) owned by this user and writable by no one else. Every entry must be complete and pinned
// (a 64-digit lower-case SHA-256, a revision, a size above zero), and none may take the id or the
// file name of a built-in entry: a test catalogue adds files, it never re-pins a shipped one.
Expected<std::vector<VerifiedModel>, FileSystemError> readTestCatalogue(const QString& path);

// The file's optional "hub": {"host", "port", "certificate" (PEM)}, read under the same checks. A
// host other than the loopback address, a port outside 1...65535 or no certificate is refused.
Expected<std::optional<TestModelHub>, FileSystemError> readTestModelHub(const QString& path);

// The file's optional "engineFiles": [{"engine", "filename", "sha256", "size"}, ...], read under the
// same checks: each pins the single file of a built-in engine (by its id) to a file a test
// generated, under a plain file name, with a 64-digit lower-case SHA-256 and a size above zero; an
// unknown engine or a second pin of one engine is refused.
Expected<std::vector<TestEngineFile>, FileSystemError> readTestEngineFiles(const QString& path);

// The JSON of one such pin, as a test catalogue's writer puts it in "engineFiles".
QJsonObject testEngineFileJson(const TestEngineFile& file);

// The file's optional "formattingFiles": [{"choice", "sha256", "size"}, ...], read under the same
// checks: each pins the single file of a built-in formatting model (by its choice's stored name) to
// a text model a test generated, with a 64-digit lower-case SHA-256 and a size above zero; a choice
// with no single built-in file, or a second pin of one choice, is refused.
Expected<std::vector<TestFormattingFile>, FileSystemError> readTestFormattingFiles(const QString& path);

// The JSON of one such pin, as a test catalogue's writer puts it in "formattingFiles".
QJsonObject testFormattingFileJson(const TestFormattingFile& file);

// Every part of the file above, from one read of it: the first refusal of the four readers, in
// their order, or all that the file holds. A launch reads the file once, not once a part.
struct TestCatalogueFile {
  std::vector<VerifiedModel> models;
  std::optional<TestModelHub> hub;
  std::vector<TestEngineFile> engineFiles;
  std::vector<TestFormattingFile> formattingFiles;
};
Expected<TestCatalogueFile, FileSystemError> readTestCatalogueFile(const QString& path);

}  // namespace pellumar::LaunchModelCatalogue
