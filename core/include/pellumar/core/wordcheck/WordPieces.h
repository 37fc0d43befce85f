#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pellumar {

// The word-check model's vocabulary of pieces, and the encoding of text into their ids. A piece
// that starts a word begins with "▁" (U+2581). Immutable once built; safe to share across threads.
class WordPieces {
 public:
  // Index = id. The first of duplicate pieces keeps its id; "<unk>" is the unknown id when listed,
  // else 0.
  explicit WordPieces(const QStringList& pieces);

  // Byte-pair merges over the text's characters, NFKC-normalised and with its words joined by "▁"
  // ("▁" in front too when the text starts a word). No case change: callers lower-case first.
  QList<qint64> encode(const QString& text, bool wordStart) const;
  // encode(text, true), or nothing when that is empty or needs the unknown id.
  std::optional<QList<qint64>> encodeKnown(const QString& text) const;

  const QHash<QString, qint64>& ids() const { return ids_; }
  qint64 unknown() const { return unknown_; }
  // Distinct pieces; with duplicates in the list this is fewer than its length.
  qint64 count() const { return ids_.size(); }
  // The length of the list built from: the model's classes besides the blank, since every entry,
  // a duplicate too, keeps a class of its own.
  qint64 slotCount() const { return slotCount_; }

 private:
  QHash<QString, qint64> ids_;
  qint64 unknown_ = 0;
  qint64 slotCount_ = 0;
};

}  // namespace pellumar
