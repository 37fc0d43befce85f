#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace pellumar {

// A text with its words, as a Review edit and the context fixes compare them: where each word
// stands and its lower-cased form (its key).
struct ReviewWords {
  explicit ReviewWords(QString text);

  QString text;
  std::vector<std::pair<qsizetype, qsizetype>> ranges;  // [start, end) in UTF-16 units
  QStringList keys;

  qsizetype count() const { return keys.size(); }
  // Words [from, to) as written, joined by single spaces; nothing when the range is empty, glued
  // to letters, digits or an address, split by anything but spaces on one line, or longer than
  // 120 characters.
  std::optional<QString> phrase(qsizetype from, qsizetype to) const;
};

}  // namespace pellumar
