#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <variant>

#include "pellumar/core/base/Expected.h"

namespace pellumar {

// Why the key/value header of a GGUF file could not be read. Each engine that checks a model file
// says it in its own words (the Parakeet ones in ParakeetWordChecker).
struct GGUFHeaderError {
  enum class Kind {
    cannotOpen,          // the file could not be opened or mapped: `message` is the file system's own
    notGGUF,             // the first four bytes are not "GGUF"
    unsupportedVersion,  // a version other than 2 or 3
    malformed,           // too short, a value past the end, an unknown type, an array of arrays
  };

  Kind kind;
  QString path;
  QString message;

  friend bool operator==(const GGUFHeaderError&, const GGUFHeaderError&) = default;
};

// The key/value metadata at the start of a GGUF model file (the single-file format of the ggml
// family, for speech and text models alike). Integers and Booleans are kept as signed 64-bit
// integers, strings and arrays of strings as text; floats and arrays of anything else are stepped
// over. The file is mapped read-only and reading stops after the last pair, so a large model costs
// only the pages its header lies on: tensor descriptions and data are never touched.
class GGUFHeader {
 public:
  using Value = std::variant<qint64, QString, QStringList>;

  static Expected<GGUFHeader, GGUFHeaderError> read(const QString& path);

  // Every kept pair; of a key written twice, the later value.
  const QHash<QString, Value>& values() const { return values_; }

  // The value of `key` when it is of the case asked for (qint64, QString or QStringList), else null.
  template <class T>
  const T* value(const QString& key) const {
    const auto found = values_.constFind(key);
    return found == values_.cend() ? nullptr : std::get_if<T>(&*found);
  }

 private:
  explicit GGUFHeader(QHash<QString, Value> values) : values_(std::move(values)) {}

  QHash<QString, Value> values_;
};

}  // namespace pellumar
