#include "learning/DictionaryImportRows.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "crypto/RandomBytePool.h"
#include "learning/DictionaryEntryChecks.h"
#include "pellumar/core/insertion/InsertableText.h"
#include "pellumar/storage/crypto/SealedContexts.h"

namespace pellumar::storage {

namespace {

// A file shorter than this is checked and sealed on the calling thread: threads would cost more
// than they save.
constexpr std::size_t rowsWorthThreads = 8'192;
constexpr unsigned mostThreads = 8;

// Runs `work(begin, end)` over [0, count) in slices on threads of its own, the first slice on the
// calling thread; a slice whose thread cannot be started runs on the calling thread too.
template <typename Work>
void forSlices(std::size_t count, const Work& work) {
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t slices = count < rowsWorthThreads ? 1 : std::min<std::size_t>(processors, mostThreads);
  const std::size_t perSlice = (count + slices - 1) / std::max<std::size_t>(slices, 1);
  std::vector<std::thread> threads;
  std::vector<std::pair<std::size_t, std::size_t>> unstarted;
  for (std::size_t slice = 1; slice < slices; ++slice) {
    const std::size_t begin = std::min(count, slice * perSlice);
    const std::size_t end = std::min(count, begin + perSlice);
    if (begin == end) continue;
    try {
      threads.emplace_back([&work, begin, end] { work(begin, end); });
    } catch (const std::system_error&) {
      unstarted.emplace_back(begin, end);
    }
  }
  work(0, std::min(count, perSlice));
  for (const auto& [begin, end] : unstarted) work(begin, end);
  for (std::thread& thread : threads) thread.join();
}

// What the checks of one line found, before duplicates are looked for.
struct CheckedEntry {
  DictionaryImportRow::Verdict verdict = DictionaryImportRow::Verdict::refused;
  QString text;
  QString heard;
  QString key;
};

CheckedEntry check(const DictionaryFile::Entry& entry) {
  CheckedEntry checked;
  if (!InsertableText::isInsertableAsIs(entry.text) ||
      !InsertableText::isInsertableAsIs(entry.heard.value_or(QString()))) {
    checked.verdict = DictionaryImportRow::Verdict::hidden;
    return checked;
  }
  checked.text = entry.text.trimmed();
  if (entry.heard) {
    checked.heard = entry.heard->trimmed();
    if (DictionaryEntryChecks::refusalOfRule(checked.heard, checked.text)) return checked;
    checked.key = DictionaryEntryChecks::duplicateKey(checked.heard);
  } else {
    if (DictionaryEntryChecks::refusalOfWord(checked.text)) return checked;
    checked.key = DictionaryEntryChecks::duplicateKey(checked.text);
  }
  checked.verdict = DictionaryImportRow::Verdict::toAdd;
  return checked;
}

// Whether the key is new in its scope; a new one is noted, so that a later one like it is not.
bool isNew(ScopedKeys& keys, CorrectionLanguageScope scope, const QString& key) {
  QSet<QString>& held = keys[scope];
  if (held.contains(key)) return false;
  held.insert(key);
  return true;
}

void seal(DictionaryImportRow& row, const CheckedEntry& checked, TranscriptCipher::Sealer& sealer) {
  if (row.id.isNull()) {
    row.sealingError = CipherError{CipherError::Kind::invalidKey};
    return;
  }
  if (!row.isRule) {
    auto sealed = sealer.seal(checked.text, SealedContexts::termContext(row.id));
    if (sealed) row.sealedText = std::move(*sealed);
    else row.sealingError = sealed.error();
    return;
  }
  auto heard = sealer.seal(checked.heard, SealedContexts::correctionContext(row.id, QStringLiteral("source")));
  auto written = sealer.seal(checked.text, SealedContexts::correctionContext(row.id, QStringLiteral("replacement")));
  if (!heard) {
    row.sealingError = heard.error();
  } else if (!written) {
    row.sealingError = written.error();
  } else {
    row.sealedHeard = std::move(*heard);
    row.sealedText = std::move(*written);
  }
}

}  // namespace

std::vector<DictionaryImportRow> prepareDictionaryImport(const QList<DictionaryFile::Entry>& entries, ScopedKeys words,
                                                         ScopedKeys heardPhrases, const TranscriptCipher& cipher) {
  const auto count = static_cast<std::size_t>(entries.size());
  std::vector<CheckedEntry> checked(count);
  forSlices(count, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) checked[i] = check(entries[static_cast<qsizetype>(i)]);
  });

  // Duplicates in file order: the first of two alike is the one added.
  std::vector<DictionaryImportRow> rows(count);
  std::size_t added = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const DictionaryFile::Entry& entry = entries[static_cast<qsizetype>(i)];
    DictionaryImportRow& row = rows[i];
    row.isRule = entry.heard.has_value();
    row.languageScope = entry.languageScope;
    row.hasUnknownScopeTag = entry.unknownScopeTag.has_value();
    row.verdict = checked[i].verdict;
    if (row.verdict != DictionaryImportRow::Verdict::toAdd) continue;
    if (!isNew(row.isRule ? heardPhrases : words, entry.languageScope, checked[i].key)) {
      row.verdict = DictionaryImportRow::Verdict::refused;
      continue;
    }
    ++added;
  }

  // The ids in the order of their stored text, which is the id index's order.
  // Sorted as bytes, which is their text's order and much cheaper than comparing ids.
  std::vector<RandomBytePool::UuidBytes> ids;
  ids.reserve(added);
  RandomBytePool randomness;
  for (std::size_t i = 0; i < added; ++i) ids.push_back(randomness.uuidBytes());
  std::sort(ids.begin(), ids.end());
  std::size_t nextId = 0;
  for (DictionaryImportRow& row : rows) {
    if (row.verdict == DictionaryImportRow::Verdict::toAdd) row.id = RandomBytePool::uuidOf(ids[nextId++]);
  }

  forSlices(count, [&](std::size_t begin, std::size_t end) {
    TranscriptCipher::Sealer sealer = cipher.sealer();
    for (std::size_t i = begin; i < end; ++i) {
      if (rows[i].verdict == DictionaryImportRow::Verdict::toAdd) seal(rows[i], checked[i], sealer);
    }
  });
  return rows;
}

}  // namespace pellumar::storage
