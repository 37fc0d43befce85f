#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar {

// An input of the tokenizer description that has the wrong shape; carries the file's name.
struct TokenizerFileError {
  QString fileName;

  static TokenizerFileError malformed(QString fileName) { return TokenizerFileError{std::move(fileName)}; }
  // "Qwen3-ASR's merges.txt could not be read."
  QString description() const;
  friend bool operator==(const TokenizerFileError&, const TokenizerFileError&) = default;
};

// The Qwen3-ASR model folder ships its byte-level BPE tokenizer as "vocab.json", "merges.txt" and
// "tokenizer_config.json", while the tokenizer that loads the model reads one description,
// "tokenizer.json". This builds that description from the three files and keeps it in the folder.
// Pure: no state, every call reads the files afresh.
namespace Qwen3ASRTokenizerFile {

inline const QString filename = QStringLiteral("tokenizer.json");

// A file that could not be read (or is not UTF-8 text, or not JSON: the parser's own words, as a
// file system error of kind invalidContent), or an input of the wrong shape.
using Failure = std::variant<TokenizerFileError, FileSystemError>;
QString description(const Failure& failure);

// The bytes of the description of the folder's three files: compact JSON with the keys of every
// object in sorted order, so that the same inputs always give the same bytes.
Expected<QByteArray, Failure> make(const QString& folder);

// Makes the folder's "tokenizer.json" hold exactly the bytes of make(): written (atomically) only
// when it is missing or differs, so an up-to-date file keeps its modification time. Nothing is
// written when building fails; a failed write keeps the old file whole.
Status<Failure> ensure(const QString& folder);

}  // namespace Qwen3ASRTokenizerFile

}  // namespace pellumar
