#include "learning/DictionaryImportRows.h"

#include <QHashFunctions>
#include <QStringView>
#include <algorithm>
#include <system_error>

#include "crypto/RandomBytePool.h"
#include "learning/DictionaryEntryChecks.h"
#include "pellumar/core/insertion/InsertableText.h"
#include "pellumar/core/learning/DictionaryFile.h"
#include "pellumar/storage/crypto/SealedContexts.h"

namespace pellumar::storage {

namespace importrows {

// A file with fewer rows (or characters) than this is handled on the calling thread: threads
// would cost more than they save.
constexpr std::size_t rowsWorthThreads = 8'192;
constexpr qsizetype charactersWorthThreads = 128 * 1'024;
constexpr unsigned mostThreads = 8;
// Rows sealed at a time, and handed to the writer at a time.
constexpr std::size_t rowsPerBlock = 4'096;

unsigned threadsFor(std::size_t work, std::size_t worthThreads) {
  if (work < worthThreads) return 1;
  return std::clamp(std::thread::hardware_concurrency(), 1u, mostThreads);
}

// Runs `work(part)` for every part in [0, parts), each on a thread of its own but the first, which
// runs on the calling thread, as does a part whose thread cannot be started.
template <typename Work>
void forEachPart(unsigned parts, const Work& work) {
  std::vector<std::thread> threads;
  std::vector<unsigned> unstarted;
  for (unsigned part = 1; part < parts; ++part) {
    try {
      threads.emplace_back([&work, part] { work(part); });
    } catch (const std::system_error&) {
      unstarted.push_back(part);
    }
  }
  if (parts > 0) work(0u);
  for (const unsigned part : unstarted) work(part);
  for (std::thread& thread : threads) thread.join();
}

// Where the text is cut into `parts` pieces of whole lines: each cut is just after a line feed, so
// that no line is split and every piece reads as the lines it holds.
std::vector<qsizetype> cutsOf(const QString& text, unsigned parts) {
  std::vector<qsizetype> cuts{0};
  for (unsigned part = 1; part < parts; ++part) {
    const qsizetype from = std::max(cuts.back(), text.size() * part / parts);
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), from);
    if (lineFeed < 0) break;
    if (lineFeed + 1 > cuts.back()) cuts.push_back(lineFeed + 1);
  }
  cuts.push_back(text.size());
  return cuts;
}

// A duplicate key held elsewhere (in the stored keys or in a row's checked texts) with its hash,
// and where it stands: the stored keys before every line, the lines in file order.
struct KeyRef {
  std::size_t hash;
  std::uint64_t order;
  const QString* key;
  CorrectionLanguageScope scope;
  bool isRule;
  std::uint32_t row;
};
constexpr std::uint64_t storedOrder = 0;

void addStoredKeys(std::vector<KeyRef>& refs, const ScopedKeys& keys, bool areRules, unsigned part, unsigned parts) {
  for (const auto& [scope, held] : keys) {
    for (const QString& key : held) {
      const std::size_t hash = qHash(key, 0);
      if (hash % parts == part) refs.push_back(KeyRef{hash, storedOrder, &key, scope, areRules, 0});
    }
  }
}

// Whether the two are the same entry of the same kind and scope.
bool isSame(const KeyRef& a, const KeyRef& b) { return a.scope == b.scope && a.isRule == b.isRule && *a.key == *b.key; }

}  // namespace importrows

// What the checks of one line kept of its texts, until it is sealed.
struct DictionaryImportRows::CheckedText {
  QString text;
  QString heard;
  QString key;
  std::size_t keyHash = 0;
  // Whether the line passed its checks, before the duplicate search: such a line is given an id.
  bool passedChecks = false;
};

namespace importrows {

using Row = DictionaryImportRow;

template <typename Checked>
void check(const DictionaryFile::Entry& entry, Row& row, Checked& checked) {
  row.isRule = entry.heard.has_value();
  row.languageScope = entry.languageScope;
  row.hasUnknownScopeTag = entry.unknownScopeTag.has_value();
  if (!InsertableText::isInsertableAsIs(entry.text) ||
      !InsertableText::isInsertableAsIs(entry.heard.value_or(QString()))) {
    row.verdict = Row::Verdict::hidden;
    return;
  }
  QString text = entry.text.trimmed();
  if (entry.heard) {
    QString heard = entry.heard->trimmed();
    if (DictionaryEntryChecks::refusalOfRule(heard, text)) return;
    checked.key = DictionaryEntryChecks::duplicateKey(heard);
    checked.heard = std::move(heard);
  } else {
    if (DictionaryEntryChecks::refusalOfWord(text)) return;
    checked.key = DictionaryEntryChecks::duplicateKey(text);
  }
  checked.text = std::move(text);
  checked.keyHash = qHash(checked.key, 0);
  checked.passedChecks = true;
  row.verdict = Row::Verdict::toAdd;
}

void seal(Row& row, const QString& text, const QString& heard, TranscriptCipher::Sealer& sealer) {
  if (row.id.isNull()) {
    row.sealingError = CipherError{CipherError::Kind::invalidKey};
    return;
  }
  row.idText = SealedContexts::upperUtf8(row.id);
  if (!row.isRule) {
    auto sealed = sealer.seal(text, SealedContexts::termContext(row.id));
    if (sealed) row.sealedText = std::move(*sealed);
    else row.sealingError = sealed.error();
    return;
  }
  auto sealedHeard = sealer.seal(heard, SealedContexts::correctionContext(row.id, QStringLiteral("source")));
  auto written = sealer.seal(text, SealedContexts::correctionContext(row.id, QStringLiteral("replacement")));
  if (!sealedHeard) {
    row.sealingError = sealedHeard.error();
  } else if (!written) {
    row.sealingError = written.error();
  } else {
    row.sealedHeard = std::move(*sealedHeard);
    row.sealedText = std::move(*written);
  }
}

}  // namespace importrows

DictionaryImportRows::DictionaryImportRows(const QString& text) {
  using namespace importrows;
  // Each piece of whole lines is read and checked on its own thread, then put in its place.
  const std::vector<qsizetype> cuts = cutsOf(text, threadsFor(static_cast<std::size_t>(text.size()),
                                                              static_cast<std::size_t>(charactersWorthThreads)));
  const auto pieces = static_cast<unsigned>(cuts.size() - 1);
  std::vector<std::vector<Row>> pieceRows(pieces);
  std::vector<std::vector<CheckedText>> pieceTexts(pieces);
  // The duplicate search is shared by the same number of parts, each the keys of one hash range.
  parts_ = pieces;
  partRows_.assign(pieces, std::vector<std::vector<std::uint32_t>>(parts_));
  forEachPart(pieces, [&](unsigned piece) {
    const QList<DictionaryFile::Entry> entries =
        DictionaryFile::parse(pieces == 1 ? text : text.mid(cuts[piece], cuts[piece + 1] - cuts[piece]));
    pieceRows[piece].resize(static_cast<std::size_t>(entries.size()));
    pieceTexts[piece].resize(static_cast<std::size_t>(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
      const auto at = static_cast<std::size_t>(i);
      check(entries[i], pieceRows[piece][at], pieceTexts[piece][at]);
      if (pieceRows[piece][at].verdict == Row::Verdict::toAdd)
        partRows_[piece][pieceTexts[piece][at].keyHash % parts_].push_back(static_cast<std::uint32_t>(at));
    }
  });
  std::vector<std::size_t> starts{0};
  for (const std::vector<Row>& rows : pieceRows) starts.push_back(starts.back() + rows.size());
  rows_.resize(starts.back());
  texts_.resize(starts.back());
  forEachPart(pieces, [&](unsigned piece) {
    std::move(pieceRows[piece].begin(), pieceRows[piece].end(), rows_.begin() + static_cast<std::ptrdiff_t>(starts[piece]));
    std::move(pieceTexts[piece].begin(), pieceTexts[piece].end(),
              texts_.begin() + static_cast<std::ptrdiff_t>(starts[piece]));
    // What was moved out is let go on the thread that made it.
    std::vector<Row>().swap(pieceRows[piece]);
    std::vector<CheckedText>().swap(pieceTexts[piece]);
    for (std::vector<std::uint32_t>& rows : partRows_[piece]) {
      for (std::uint32_t& row : rows) row += static_cast<std::uint32_t>(starts[piece]);
    }
  });
}

DictionaryImportRows::~DictionaryImportRows() {
  stopping_ = true;
  for (std::thread& thread : sealers_) thread.join();
}

void DictionaryImportRows::settle(ScopedKeys words, ScopedKeys heardPhrases, const TranscriptCipher& cipher) {
  cipher_ = &cipher;
  // The ids are drawn while the duplicates are looked for: every line that passed its checks is
  // given one, and a duplicate's is left unused, so that those kept still rise in file order.
  std::size_t checkedIn = 0;
  for (const std::vector<std::vector<std::uint32_t>>& piece : partRows_) {
    for (const std::vector<std::uint32_t>& rows : piece) checkedIn += rows.size();
  }
  std::vector<std::vector<RandomBytePool::UuidBytes>> ids;
  importrows::forEachPart(2, [&](unsigned task) {
    if (task == 0) ids = sortedIds(checkedIn);
    else leaveOutDuplicates(words, heardPhrases);
  });
  handOutIds(ids);
  startSealing();
}

void DictionaryImportRows::leaveOutDuplicates(const ScopedKeys& words, const ScopedKeys& heardPhrases) {
  using namespace importrows;
  // Each part looks for the duplicates among the keys of one hash range: two alike have the same
  // hash, so they fall to the same part, and sorted by hash and then by where they stand, the first
  // of them comes first, as reading one line after another would find it.
  forEachPart(parts_, [&](unsigned part) {
    std::vector<KeyRef> refs;
    addStoredKeys(refs, words, false, part, parts_);
    addStoredKeys(refs, heardPhrases, true, part, parts_);
    for (const std::vector<std::vector<std::uint32_t>>& piece : partRows_) {
      for (const std::uint32_t i : piece[part]) {
        const Row& row = rows_[i];
        refs.push_back(KeyRef{texts_[i].keyHash, std::uint64_t{i} + 1, &texts_[i].key, row.languageScope, row.isRule, i});
      }
    }
    std::sort(refs.begin(), refs.end(), [](const KeyRef& a, const KeyRef& b) {
      return a.hash != b.hash ? a.hash < b.hash : a.order < b.order;
    });
    // Within a run of one hash, the distinct entries seen so far (the same key in other scopes, or
    // another key of the same hash).
    std::vector<const KeyRef*> distinct;
    for (std::size_t at = 0; at < refs.size(); ++at) {
      if (at == 0 || refs[at].hash != refs[at - 1].hash) distinct.clear();
      const KeyRef& ref = refs[at];
      const bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const KeyRef* other) { return isSame(*other, ref); });
      if (!seen) distinct.push_back(&ref);
      else if (ref.order != storedOrder) rows_[ref.row].verdict = Row::Verdict::refused;
    }
  });
  partRows_.clear();
}

std::vector<std::vector<RandomBytePool::UuidBytes>> DictionaryImportRows::sortedIds(std::size_t count) {
  using namespace importrows;
  const unsigned parts = threadsFor(count, rowsWorthThreads);
  std::vector<RandomBytePool::UuidBytes> drawn(count);
  forEachPart(parts, [&](unsigned part) {
    RandomBytePool randomness;
    for (std::size_t i = count * part / parts; i < count * (part + 1) / parts; ++i) drawn[i] = randomness.uuidBytes();
  });
  // The ids in the order of their stored text, which is the id index's order; sorted as bytes,
  // which is their text's order and much cheaper than comparing ids. Each part sorts the ids of one
  // range of first bytes.
  std::vector<std::vector<RandomBytePool::UuidBytes>> ranges(parts);
  forEachPart(parts, [&](unsigned part) {
    for (const RandomBytePool::UuidBytes& id : drawn) {
      if (id[0] * parts / 256 == part) ranges[part].push_back(id);
    }
    std::sort(ranges[part].begin(), ranges[part].end());
  });
  return ranges;
}

void DictionaryImportRows::handOutIds(const std::vector<std::vector<RandomBytePool::UuidBytes>>& ranges) {
  std::size_t range = 0;
  std::size_t inRange = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (!texts_[i].passedChecks) continue;
    while (inRange == ranges[range].size()) {
      ++range;
      inRange = 0;
    }
    const RandomBytePool::UuidBytes& id = ranges[range][inRange++];
    if (rows_[i].verdict == DictionaryImportRow::Verdict::toAdd) rows_[i].id = RandomBytePool::uuidOf(id);
  }
}

void DictionaryImportRows::startSealing() {
  using namespace importrows;
  const std::size_t blocks = blockCount();
  sealed_ = std::make_unique<std::atomic<bool>[]>(blocks);
  for (std::size_t i = 0; i < blocks; ++i) sealed_[i] = false;
  // The thread that takes the blocks seals too when it would wait; these seal ahead of it.
  const unsigned threads = threadsFor(rows_.size(), rowsWorthThreads);
  for (unsigned i = 1; i < threads; ++i) {
    try {
      sealers_.emplace_back([this] {
        TranscriptCipher::Sealer sealer = cipher_->sealer();
        while (!stopping_ && sealOneBlock(sealer)) {
        }
      });
    } catch (const std::system_error&) {
      break;
    }
  }
}

bool DictionaryImportRows::sealOneBlock(TranscriptCipher::Sealer& sealer) {
  using namespace importrows;
  const std::size_t index = nextBlock_.fetch_add(1);
  if (index >= blockCount()) return false;
  const std::size_t end = std::min(rows_.size(), (index + 1) * rowsPerBlock);
  for (std::size_t i = index * rowsPerBlock; i < end; ++i) {
    if (rows_[i].verdict == Row::Verdict::toAdd) seal(rows_[i], texts_[i].text, texts_[i].heard, sealer);
    texts_[i] = CheckedText{};
  }
  {
    const std::lock_guard guard(sealedLock_);
    sealed_[index] = true;
  }
  sealedChanged_.notify_all();
  return true;
}

std::size_t DictionaryImportRows::blockCount() const {
  return (rows_.size() + importrows::rowsPerBlock - 1) / importrows::rowsPerBlock;
}

std::span<const DictionaryImportRow> DictionaryImportRows::block(std::size_t index) {
  using namespace importrows;
  while (!sealed_[index]) {
    if (!takerSealer_) takerSealer_.emplace(cipher_->sealer());
    if (sealOneBlock(*takerSealer_)) continue;
    std::unique_lock lock(sealedLock_);
    sealedChanged_.wait(lock, [&] { return sealed_[index].load(); });
  }
  const std::size_t begin = index * rowsPerBlock;
  return std::span<const DictionaryImportRow>(rows_).subspan(begin, std::min(rowsPerBlock, rows_.size() - begin));
}

}  // namespace pellumar::storage
