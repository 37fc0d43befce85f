#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUuid>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "crypto/RandomBytePool.h"
#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/storage/crypto/CipherError.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"

namespace pellumar::storage {

// The duplicate keys of the words, or of the rules' heard phrases, by scope.
using ScopedKeys = std::map<CorrectionLanguageScope, QSet<QString>>;

// One line of an imported Dictionary file, checked and, when it is to be added, sealed under its
// new id.
struct DictionaryImportRow {
  enum class Verdict {
    // A control or text-direction character, which insertion would take out: left out and counted.
    hidden,
    // Empty, too long, a number or a time, or already there: left out.
    refused,
    toAdd,
  };
  Verdict verdict = Verdict::refused;
  bool isRule = false;
  CorrectionLanguageScope languageScope = CorrectionLanguageScope::all;
  bool hasUnknownScopeTag = false;
  QUuid id;
  // The id as its column is bound.
  QByteArray idText;
  // The word, or the rule's written form.
  QByteArray sealedText;
  // The rule's heard phrase.
  QByteArray sealedHeard;
  // Why the row could not be sealed; the import stops at it, as at a store error.
  std::optional<CipherError> sealingError;
};

// The entries of an imported Dictionary file on their way to the store, in file order. The
// verdicts are those of checking one line after another: a line is left out when it is a duplicate
// of what is stored (the keys given) or of an earlier line, the first of two alike kept. The ids
// of the rows to add are handed out in the order of the id index, so that a long import grows it
// at one place instead of at a random page per row.
//
// A long file's reading, checks, duplicate search and ids are shared among the processors; its
// rows are then sealed on threads of its own, block after block, while the caller writes the blocks
// already sealed. The threads end (and are waited for) when it goes.
class DictionaryImportRows {
 public:
  // Reads and checks every line of the text.
  explicit DictionaryImportRows(const QString& text);
  ~DictionaryImportRows();
  DictionaryImportRows(const DictionaryImportRows&) = delete;
  DictionaryImportRows& operator=(const DictionaryImportRows&) = delete;

  // Whether the file holds no entry at all (comments and blank lines only).
  bool isEmpty() const { return rows_.empty(); }

  // Leaves out the duplicates and hands out the ids; then starts sealing. Called once.
  void settle(ScopedKeys words, ScopedKeys heardPhrases, const TranscriptCipher& cipher);

  // The rows in blocks of file order. A block comes sealed: it waits for it, sealing blocks itself
  // rather than waiting idle.
  std::size_t blockCount() const;
  std::span<const DictionaryImportRow> block(std::size_t index);

 private:
  struct CheckedText;
  void leaveOutDuplicates(const ScopedKeys& words, const ScopedKeys& heardPhrases);
  // Random ids, sorted, in ranges of their first byte.
  static std::vector<std::vector<RandomBytePool::UuidBytes>> sortedIds(std::size_t count);
  void handOutIds(const std::vector<std::vector<RandomBytePool::UuidBytes>>& ranges);
  void startSealing();
  // Seals the next block nobody has taken; false when none is left.
  bool sealOneBlock(TranscriptCipher::Sealer& sealer);

  std::vector<DictionaryImportRow> rows_;
  // The rows to add of each piece of the file read on its own, by the part of the duplicate search
  // their key falls to, in file order.
  unsigned parts_ = 1;
  std::vector<std::vector<std::vector<std::uint32_t>>> partRows_;
  // The trimmed texts of the rows to add, until they are sealed.
  std::vector<CheckedText> texts_;
  const TranscriptCipher* cipher_ = nullptr;
  // The sealer of the thread that takes the blocks, for the blocks it seals itself.
  std::optional<TranscriptCipher::Sealer> takerSealer_;
  std::atomic<std::size_t> nextBlock_{0};
  std::atomic<bool> stopping_{false};
  std::unique_ptr<std::atomic<bool>[]> sealed_;
  std::mutex sealedLock_;
  std::condition_variable sealedChanged_;
  std::vector<std::thread> sealers_;
};

}  // namespace pellumar::storage
