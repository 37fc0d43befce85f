#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <mutex>
#include <vector>

namespace pellumar::app {

// What the Parakeet runtimes' tensor observer last saw, one summary per tensor name (the count of
// values, how many are not finite, the lowest, highest and mean of the others), kept for the
// support report: a model whose encoder answers NaN or a flat line shows there. Written on the
// recogniser's queue while it decodes, read on the main thread when the report is made.
class ParakeetTensorSummaries {
 public:
  // The summary of one tensor's values, as the log and the report write it.
  static QString summaryOf(const std::vector<float>& values);

  // Keeps the summary of `values` as the latest of `name`.
  void record(const QString& name, const std::vector<float>& values);
  // "Parakeet tensor NAME: SUMMARY", one line per name in name order; none before a decode.
  QStringList reportLines() const;

 private:
  mutable std::mutex lock_;
  std::map<QString, QString> latest_;
};

}  // namespace pellumar::app
