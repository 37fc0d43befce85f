#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "pellumar/core/catalog/VerifiedModel.h"
#include "pellumar/testing/fixtures/ReadWatch.h"

namespace pellumar::testing {

// Writes a file and answers its path.
inline QString writeFile(const QString& path, const QByteArray& contents) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  EXPECT_EQ(file.write(contents), contents.size());
  file.close();
  return path;
}

// The digest computed independently of the code under test.
inline QString independentSha256(const QByteArray& contents) {
  return QString::fromLatin1(QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex());
}

// A catalogue-shaped entry pinned to the given contents.
inline VerifiedModel modelFor(const QString& filename, const QByteArray& contents, const QString& id = "test-model") {
  VerifiedModel model;
  model.id = id;
  model.displayName = QStringLiteral("Test Model");
  model.filename = filename;
  model.sourceRevision = QString(40, u'a');
  model.sha256 = independentSha256(contents);
  model.fileSizeBytes = contents.size();
  return model;
}

}  // namespace pellumar::testing
