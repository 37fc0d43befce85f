#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryFile>
#include <map>
#include <set>
#include <vector>

#include "pellumar/runtime/formatting/tagger/OnnxFormattingTagger.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"

namespace pellumar::testing {

// A tagger folder small enough to read: a byte-level tokenizer that knows a few whole words (each
// one piece, "Ġ" + the word, built up by merges one letter at a time), and a graph whose scores for
// a word are the row of its first piece, all "no change" unless a test sets one.
class TinyTaggerFolder {
 public:
  static constexpr int bosID = 0;
  static constexpr int eosID = 1;
  static constexpr int padID = 2;
  static inline const QString space = QString(QChar(0x120));  // the byte-level form of a space

  explicit TinyTaggerFolder(const QStringList& words) {
    pieces_ = {QStringLiteral("<s>"), QStringLiteral("</s>"), QStringLiteral("<pad>")};
    for (int b = 0; b < 256; ++b) {
      const bool itself = (b >= 33 && b <= 126) || (b >= 161 && b <= 172) || (b >= 174 && b <= 255);
      if (itself) add(QString(QChar(b)));
    }
    // The remaining bytes, in the byte-level alphabet's order.
    for (int b = 0, next = 256; b < 256; ++b) {
      const bool itself = (b >= 33 && b <= 126) || (b >= 161 && b <= 172) || (b >= 174 && b <= 255);
      if (!itself) add(QString(QChar(next++)));
    }
    for (const QString& word : words) {
      QString built = space;
      for (const QChar c : word) {
        merges_.push_back(built + u' ' + c);
        built += c;
        add(built);
      }
    }
  }

  // The id of a word's single piece.
  int id(const QString& word) const { return ids_.at(space + word); }
  int pieceID(const QString& piece) const { return ids_.at(piece); }
  int vocabularySize() const { return static_cast<int>(pieces_.size()); }

  // A head's scores for a word (punct 8, case 4, delete 4, brk 2 classes).
  void setScores(const QString& word, const QString& head, std::vector<float> scores) {
    rows_[head][id(word)] = std::move(scores);
  }

  QByteArray tokenizerJson() const {
    QJsonObject vocabulary;
    for (std::size_t i = 0; i < pieces_.size(); ++i) vocabulary.insert(pieces_[i], static_cast<int>(i));
    QJsonArray merges;
    for (const auto& merge : merges_) merges.append(merge);
    const QJsonObject model{{"type", "BPE"}, {"vocab", vocabulary}, {"merges", merges}, {"byte_fallback", false}};
    const QJsonObject pre{{"type", "ByteLevel"}, {"add_prefix_space", false}, {"use_regex", true}};
    return QJsonDocument(QJsonObject{{"version", "1.0"}, {"model", model}, {"pre_tokenizer", pre}}).toJson();
  }

  static QJsonObject configuration(int maxTokens, int overlap) {
    return {{"kind", "token_classifier"}, {"max_tokens", maxTokens}, {"overlap", overlap},
            {"max_subwords_per_word", 4}, {"bos_id", bosID}, {"eos_id", eosID},
            {"pad_id", padID}, {"space_prefix", true}};
  }
  static QJsonObject thresholds() { return {{"punct", 0.5}, {"case", 0.5}, {"delete", 0.5}, {"brk", 0.5}}; }

  // Writes every file into `folder`; the graph by Debian's python3-onnx, without the heads in
  // `leftOut`. The error says why the graph could not be made.
  Status<QString> write(const QString& folder, const QJsonObject& configuration, const QJsonObject& thresholds,
                        const QStringList& leftOut = {}) const {
    QDir().mkpath(folder);
    const QDir dir(folder);
    if (!put(dir.filePath("tokenizer.json"), tokenizerJson()) || !put(dir.filePath("tokenizer_config.json"), "{}") ||
        !put(dir.filePath("tagger_config.json"), QJsonDocument(configuration).toJson()) ||
        !put(dir.filePath("thresholds.json"), QJsonDocument(thresholds).toJson()))
      return unexpected(QStringLiteral("cannot write into ") + folder);
    QJsonObject heads;
    const std::map<QString, int> widths{{"punct", 8}, {"case", 4}, {"delete", 4}, {"brk", 2}};
    for (const auto& [head, width] : widths) {
      if (leftOut.contains(head)) continue;
      QJsonArray table;
      for (int token = 0; token < vocabularySize(); ++token) {
        std::vector<float> row(static_cast<std::size_t>(width), 0.0f);
        row[0] = 1.0f;
        if (auto h = rows_.find(head); h != rows_.end())
          if (auto r = h->second.find(token); r != h->second.end()) row = r->second;
        QJsonArray values;
        for (float v : row) values.append(static_cast<double>(v));
        table.append(values);
      }
      heads.insert(head, table);
    }
    const QString spec = dir.filePath("graph-spec.json");
    if (!put(spec, QJsonDocument(QJsonObject{{"vocabulary", vocabularySize()}, {"heads", heads}}).toJson()))
      return unexpected(QStringLiteral("cannot write the graph's description"));
    const auto made = SpeechFixtures::run(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(PELLUMAR_FIXTURE_SCRIPTS "/make-formatting-tagger-graph.py"), spec, dir.filePath("tagger.onnx")});
    QFile::remove(spec);
    if (!made) return unexpected(made.error().message);
    return Done{};
  }

  static bool put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
  }

 private:
  void add(const QString& piece) {
    if (ids_.count(piece)) return;
    ids_[piece] = static_cast<int>(pieces_.size());
    pieces_.push_back(piece);
  }

  std::vector<QString> pieces_;
  std::map<QString, int> ids_;
  std::vector<QString> merges_;
  std::map<QString, std::map<int, std::vector<float>>> rows_;
};

}  // namespace pellumar::testing
