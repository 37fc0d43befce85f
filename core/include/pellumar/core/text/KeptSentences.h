#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <utility>

namespace pellumar::text {

// What a pass that works sentence by sentence made of each sentence (and of its last few whole
// texts), kept per thread while a scope of the pass is alive there: the formatting pass holds
// one for a dictation, whose steps run the same passes over texts that differ in a few sentences.
// `Tag` gives each pass a store of its own. Scopes nest; everything kept is dropped when the
// outermost ends, so nothing is kept from one dictation to the next.
//
// Each sentence carries the number of the pass that worked it out, and a pass takes only what
// earlier passes kept: one sentence said twice in one text is worked out twice, so that a pass
// costs what its text costs whatever was kept (a benchmark's dictation repeats a few sentences).
template <typename Tag>
class KeptSentences {
 public:
  static void enter() {
    if (!gone()) ++store().scopes;
  }
  static void leave() {
    if (gone()) return;
    if (--store().scopes == 0) store().clear();
  }
  static bool keeping() { return !gone() && store().scopes > 0; }

  // One pass: `work` over each sentence of `text` (`sentenceEnd(text, from)` gives the first end
  // at or after `from`), joined, each sentence an earlier pass worked out taken from the store.
  // `keyPrefix` sets apart what one sentence gives under different settings.
  template <typename SentenceEnd, typename Work>
  static QString bySentence(const QString& text, SentenceEnd&& sentenceEnd, Work&& work, QStringView keyPrefix = {}) {
    const int pass = keeping() ? ++store().passes : 0;
    QString result;
    for (qsizetype start = 0; start < text.size();) {
      const qsizetype end = sentenceEnd(text, start + 1);
      const QString sentence = text.mid(start, end - start);
      start = end;
      if (pass == 0) {
        result += work(sentence);
        continue;
      }
      const QString key = keyPrefix.isEmpty() ? sentence : keyPrefix.toString() + sentence;
      const auto found = store().sentences.constFind(key);
      if (found != store().sentences.constEnd() && found->pass < pass) {
        result += found->result;
        continue;
      }
      const QString worked = work(sentence);
      store().sentences.insert(key, {worked, pass});
      result += worked;
    }
    return result;
  }

  static const QString* text(const QString& key) {
    if (!keeping()) return nullptr;
    for (const auto& [input, output] : store().texts) {
      if (!input.isNull() && input.size() == key.size() && input == key) return &output;
    }
    return nullptr;
  }
  static void keepText(const QString& key, const QString& result) {
    if (!keeping()) return;
    Store& kept = store();
    kept.texts[kept.next] = {key, result};
    kept.next = (kept.next + 1) % kept.texts.size();
  }

 private:
  struct Sentence {
    QString result;
    int pass = 0;
  };
  struct Store {
    std::array<std::pair<QString, QString>, 4> texts;
    std::size_t next = 0;
    QHash<QString, Sentence> sentences;
    int passes = 0;
    int scopes = 0;

    ~Store() { gone() = true; }
    void clear() {
      texts = {};
      next = 0;
      sentences.clear();
      passes = 0;
    }
  };

  // Set once the thread's store is destroyed; a trivially destructible flag stays readable after
  // that, so a pass run from a static destructor works its text out anew.
  static bool& gone() {
    thread_local bool flag = false;
    return flag;
  }
  static Store& store() {
    thread_local Store kept;
    return kept;
  }
};

// While it is alive, the pass of `Tag` keeps what it works out on this thread.
template <typename Tag>
class KeptSentencesScope {
 public:
  KeptSentencesScope() { KeptSentences<Tag>::enter(); }
  ~KeptSentencesScope() { KeptSentences<Tag>::leave(); }
  KeptSentencesScope(const KeptSentencesScope&) = delete;
  KeptSentencesScope& operator=(const KeptSentencesScope&) = delete;
};

}  // namespace pellumar::text
