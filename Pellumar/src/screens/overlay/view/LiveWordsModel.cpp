/*
 * Keeps a list model in step with a changing transcript by editing single rows instead of
 * resetting the model. A new transcript is cut to its last words, and each word gets an id from
 * its position and comparison key. The setter first removes rows whose id is gone, then walks the
 * wanted words in order to insert or retext, so a view receives signals it can animate.
 */
#include "screens/overlay/view/LiveWordsModel.h"

#include <algorithm>

#include "pellumar/core/live/LiveTranscriptPreview.h"

namespace pellumar::app {

std::vector<LiveWord> LiveWords::of(const QString& transcript) {
  const QStringList pieces = transcript.split(QChar(u' '), Qt::SkipEmptyParts);
  // The subtraction is signed, so a short transcript gives a negative number that the clamp turns
  // into 0. With a limit of 5, 8 pieces start at 3 and 2 pieces start at 0.
  const qsizetype first = std::max<qsizetype>(pieces.size() - LiveTranscriptPreview::visibleWordLimit, 0);
  std::vector<LiveWord> words;
  for (qsizetype position = first; position < pieces.size(); ++position) {
    const QString& piece = pieces[position];
    // The position counts from the start of the transcript, not of the window, so an id survives
    // the window sliding on, and a repeated word gets a second id.
    words.push_back({QString::number(position) + u':' + LiveTranscriptPreview::identityKey(piece), piece});
  }
  return words;
}

void LiveWordsModel::setTranscript(const QString& transcript) {
  if (transcript == transcript_) return;
  transcript_ = transcript;
  const std::vector<LiveWord> wanted = LiveWords::of(transcript);
  const auto isWanted = [&](const LiveWord& word) {
    return std::any_of(wanted.begin(), wanted.end(), [&](const LiveWord& w) { return w.id == word.id; });
  };
  // Going from the last row up keeps the indexes of the rows still to be checked valid after an
  // erase.
  for (int row = static_cast<int>(words_.size()) - 1; row >= 0; --row) {
    if (isWanted(words_[row])) continue;
    beginRemoveRows({}, row, row);
    words_.erase(words_.begin() + row);
    endRemoveRows();
  }
  // The words left keep their order, which is the order of their positions: each wanted word is
  // either the one at its row already or a new one to insert there.
  for (int row = 0; row < static_cast<int>(wanted.size()); ++row) {
    if (row < static_cast<int>(words_.size()) && words_[row].id == wanted[row].id) {
      if (words_[row].text != wanted[row].text) {
        words_[row].text = wanted[row].text;
        emit dataChanged(index(row), index(row), {textRole});
      }
      continue;
    }
    beginInsertRows({}, row, row);
    words_.insert(words_.begin() + row, wanted[row]);
    endInsertRows();
  }
  emit transcriptChanged();
}

int LiveWordsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(words_.size());
}

QVariant LiveWordsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(words_.size())) return {};
  const LiveWord& word = words_[index.row()];
  if (role == wordIdRole) return word.id;
  if (role == textRole || role == Qt::DisplayRole) return word.text;
  return {};
}

QHash<int, QByteArray> LiveWordsModel::roleNames() const {
  return {{wordIdRole, "wordId"}, {textRole, "text"}};
}

}  // namespace pellumar::app
