#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <span>
#include <variant>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar {

struct CohereTokenizerError {
  enum class Kind { emptyVocabulary };
  Kind kind = Kind::emptyVocabulary;
  // "The Cohere tokenizer vocabulary file is empty or malformed."
  QString description() const;
  friend bool operator==(const CohereTokenizerError&, const CohereTokenizerError&) = default;
};

// The Cohere model's token list ("tokens.txt": a token text, one space, its id, per line) in both
// directions. Special tokens begin with "<|"; "▁" stands for the space before a word.
struct CohereTokenizer {
  QHash<std::int64_t, QString> idToToken;
  QHash<QString, std::int64_t> tokenToID;

  using Failure = std::variant<CohereTokenizerError, FileSystemError>;
  // A token list from the bytes of the file at `path` (named in the failure), read by its owner
  // against the file's pin: this reader opens nothing itself.
  static Expected<CohereTokenizer, Failure> decodeFile(const QByteArray& bytes, const QString& path);
  // The lines of a token list; a later line wins in the map it repeats a key of.
  static Expected<CohereTokenizer, CohereTokenizerError> parse(const QString& text);

  // Ids without an entry are dropped, special pieces too when asked; the markers become spaces
  // and the ends are trimmed.
  QString decode(std::span<const std::int64_t> ids, bool skipSpecial) const;
};

// The Cohere front end: the encoder computes its own features, so only the level is set here.
namespace CohereMelSpectrogram {
// Scales the samples so the loudest is ±1; silence and an empty array come back unchanged.
std::vector<float> normalize(std::vector<float> samples);
}  // namespace CohereMelSpectrogram

}  // namespace pellumar
