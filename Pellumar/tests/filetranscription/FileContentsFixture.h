#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace pellumar::app::filetranscriptiontest {

// The bytes of the file at `path`; none when it can't be read.
inline QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace pellumar::app::filetranscriptiontest
