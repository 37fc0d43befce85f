#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace pellumar {

// Words a formatting step must keep as written (the user's names, brands, terms). A word matches
// an entry whatever the case of either, so «Kubernetes» in the dictionary protects «kubernetes»
// in a transcript and the other way round.
class ProtectedTermSet {
 public:
  ProtectedTermSet() = default;
  explicit ProtectedTermSet(const QStringList& terms);

  bool isEmpty() const { return folded_.isEmpty(); }
  qsizetype size() const { return folded_.size(); }
  // Whether `word` is one of the terms, compared with full case folding.
  bool contains(const QString& word) const;

  friend bool operator==(const ProtectedTermSet&, const ProtectedTermSet&) = default;

 private:
  QSet<QString> folded_;
};

}  // namespace pellumar
