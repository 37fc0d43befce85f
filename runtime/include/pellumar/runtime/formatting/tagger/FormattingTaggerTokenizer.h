#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <vector>

#include "pellumar/core/base/Expected.h"

namespace pellumar {

// The sub-word pieces of a tagger's "tokenizer.json": enough of the format to encode one word
// without special tokens. Byte-pair models with byte-level or metaspace pre-tokenizing (with or
// without a splitting pattern and with the common normalisers) are read; anything else fails at
// load rather than encoding differently from the model's own tokenizer.
class FormattingTaggerTokenizer {
 public:
  // From the JSON of "tokenizer.json", read by its owner against the file's pin; the error names
  // what could not be read.
  static Expected<FormattingTaggerTokenizer, QString> parse(const QByteArray& json);

  // The ids of `text`, no special tokens added. A piece the vocabulary lacks becomes its bytes when
  // the model falls back to bytes, else the unknown token, else nothing.
  std::vector<int> encode(const QString& text) const;

 private:
  struct Normaliser {
    enum class Kind { replace, prepend, nfc, nfkc, nfd, lowercase } kind;
    QString pattern;
    QString content;
  };
  struct PreTokeniser {
    enum class Kind { byteLevel, metaspace, split } kind;
    QRegularExpression pattern;  // split, and byte level with its own pattern
    bool useRegex = false;       // byte level: split by the pattern first
    bool addPrefixSpace = false; // byte level: a space before the first piece
    QString replacement;         // metaspace
    bool prependAlways = false;  // metaspace
    bool prependFirst = false;   // metaspace
    bool splitPieces = false;    // metaspace
    bool invert = false;         // split: the matches are the gaps
  };

  QString normalised(QString text) const;
  std::vector<QString> preTokenised(const QString& text) const;
  void encodePiece(const QString& piece, std::vector<int>& ids) const;

  std::vector<Normaliser> normalisers_;
  std::vector<PreTokeniser> preTokenisers_;
  bool byteLevel_ = false;  // the pieces are in the byte-to-character alphabet
  QHash<QString, int> vocabulary_;
  QHash<QString, int> mergeRanks_;  // "left right" → rank
  bool byteFallback_ = false;
  bool ignoreMerges_ = false;
  int unknownID_ = -1;
};

}  // namespace pellumar
