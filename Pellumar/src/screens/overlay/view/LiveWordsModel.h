#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace pellumar::app {

// One word of the live strip: `id` is its position in the whole transcript and its comparison
// key, so a word keeps its identity while only its case or punctuation changes.
struct LiveWord {
  QString id;
  QString text;
  friend bool operator==(const LiveWord&, const LiveWord&) = default;
};

namespace LiveWords {
// The last five words of the transcript, split at spaces only.
std::vector<LiveWord> of(const QString& transcript);
}  // namespace LiveWords

// The live words as rows that the strip animates: a word whose identity is new is inserted, one
// whose identity is gone is removed, and one that keeps it only changes its text.
class LiveWordsModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(QString transcript READ transcript WRITE setTranscript NOTIFY transcriptChanged)

 public:
  enum Role { wordIdRole = Qt::UserRole + 1, textRole };

  using QAbstractListModel::QAbstractListModel;

  QString transcript() const { return transcript_; }
  void setTranscript(const QString& transcript);
  const std::vector<LiveWord>& words() const { return words_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void transcriptChanged();

 private:
  QString transcript_;
  std::vector<LiveWord> words_;
};

}  // namespace pellumar::app
