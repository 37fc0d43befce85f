/*
 * Checks a snippet's own fields and then compares its trigger phrases with those of the other
 * snippets, collecting errors and warnings in the constructor. Phrases are compared as the word
 * lists that SnippetEngine::tokens yields, so two phrases clash when matching would see the same
 * words, whatever their case or punctuation. The enabled flag is not consulted, so disabled
 * snippets are compared too.
 */
#include "pellumar/core/text/snippets/SnippetValidation.h"

#include <QCoreApplication>
#include <QSet>
#include <algorithm>

#include "pellumar/core/insertion/InsertableText.h"
#include "pellumar/core/language/HinglishRomanizer.h"
#include "pellumar/core/text/snippets/SnippetEngine.h"

namespace pellumar {

namespace {

using WordList = QStringList;

QString tr(const char* text) { return QCoreApplication::translate("SnippetValidation", text); }

QString quoted(const QString& name) { return QChar(0x2018) + name + QChar(0x2019); }

WordList wordsOf(const QString& phrase) {
  WordList words;
  for (const SnippetEngine::Token& token : SnippetEngine::tokens(phrase)) words.append(token.normalized);
  return words;
}

// The phrases as matching sees them: each as its words, a Devanagari phrase followed by its Hinglish
// spelling.
QList<WordList> wordListsOf(const VoiceSnippet& snippet) {
  QList<WordList> lists;
  for (const QString& phrase : snippet.triggers()) {
    lists.append(wordsOf(phrase));
    if (HinglishRomanizer::containsDevanagari(phrase)) lists.append(wordsOf(HinglishRomanizer::romanize(phrase)));
  }
  return lists;
}

// Two snippets stay apart only if both are limited to apps and share none. One without bundle IDs
// works everywhere and can meet any other.
bool neverCompete(const VoiceSnippet& first, const VoiceSnippet& second) {
  if (first.appBundleIDs.isEmpty() || second.appBundleIDs.isEmpty()) return false;
  return std::none_of(first.appBundleIDs.begin(), first.appBundleIDs.end(),
                      [&](const QString& bundleID) { return second.appBundleIDs.contains(bundleID); });
}

// The words must be adjacent and in order: "my home address" contains "home address" but not "my
// address".
bool containsRun(const WordList& longer, const WordList& shorter) {
  return std::search(longer.begin(), longer.end(), shorter.begin(), shorter.end()) != longer.end();
}

bool overlap(const WordList& first, const WordList& second) {
  // std::search finds an empty sequence in any list, so a phrase without words would otherwise
  // overlap everything.
  if (first.isEmpty() || second.isEmpty()) return false;
  return first.size() >= second.size() ? containsRun(first, second) : containsRun(second, first);
}

}  // namespace

SnippetValidation::SnippetValidation(const VoiceSnippet& snippet, const QList<VoiceSnippet>& others,
                                     Characters characters) {
  if (snippet.name.trimmed().isEmpty()) errors.append(tr("Enter a name."));
  if (snippet.content.trimmed().isEmpty()) errors.append(tr("Enter content to insert."));
  // Insertion would take them out, so what the user saw here is not what would be typed.
  const QStringList texts = QStringList{snippet.name, snippet.trigger, snippet.content} + snippet.aliases;
  if (characters == Characters::checked && !std::all_of(texts.begin(), texts.end(), InsertableText::isInsertableAsIs)) {
    errors.append(tr("Remove the invisible control or text-direction characters; retype any text you pasted."));
  }

  const QList<WordList> own = wordListsOf(snippet);
  // The Hinglish spelling of a Devanagari phrase is in this list too, so it must also yield a
  // word.
  if (std::any_of(own.begin(), own.end(), [](const WordList& words) { return words.isEmpty(); })) {
    errors.append(tr("Each trigger must contain a word or number."));
  }
  // A set drops equal word lists, so "My sig" and "my sig!" leave one entry for two phrases and
  // are reported.
  if (QSet<WordList>(own.begin(), own.end()).size() != own.size()) {
    errors.append(tr("Use a different phrase for each alias."));
  }
  if (std::any_of(own.begin(), own.end(), [](const WordList& words) { return words.size() == 1; })) {
    warnings.append(tr("A single-word trigger can fire in ordinary speech. Try \u2018insert my \u2026\u2019."));
  }

  for (const VoiceSnippet& other : others) {
    // An entry with the same ID is this snippet's own copy in the list; without the test it would
    // clash with itself.
    if (other.id == snippet.id || neverCompete(snippet, other)) continue;
    const QList<WordList> theirs = wordListsOf(other);

    const auto shared = std::find_if(own.begin(), own.end(), [&](const WordList& words) {
      // Phrases without words were reported above and would otherwise count as shared with another
      // wordless phrase.
      return !words.isEmpty() && theirs.contains(words);
    });
    if (shared != own.end()) {
      // When both snippets are app-specific or both general, the scope rule in
      // SnippetEngine::preview cannot separate them, and this is an error. When only one is
      // app-specific, that rule prefers it, so a warning is enough.
      if (snippet.appBundleIDs.isEmpty() == other.appBundleIDs.isEmpty()) {
        errors.append(tr("A trigger is already used by %1.").arg(quoted(other.name)));
      } else {
        warnings.append(
            tr("Shares a trigger with %1. The app-specific snippet takes priority.").arg(quoted(other.name)));
      }
      // A shared phrase also overlaps, so going on would report the same pair twice.
      continue;
    }

    const bool overlapping = std::any_of(own.begin(), own.end(), [&](const WordList& words) {
      return std::any_of(theirs.begin(), theirs.end(), [&](const WordList& candidate) { return overlap(words, candidate); });
    });
    if (overlapping) warnings.append(tr("Overlaps %1. Exact matches win, then longer phrases.").arg(quoted(other.name)));
  }
}

}  // namespace pellumar
