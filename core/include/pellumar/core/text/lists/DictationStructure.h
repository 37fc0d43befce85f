#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stop_token>

#include "pellumar/core/text/lists/DictationStructureModel.h"

namespace pellumar {

class AsyncDeadline;

// A dictated list said without commas or counting («my grocery list apples peanut butter and
// bread»): a text model proposes where its items begin and end, and the proposal is taken only
// when it copies the dictated words exactly, in order. Cheap rule checks come first, so the model
// is asked only about short unpunctuated lists with at most one «and».
namespace DictationStructure {

inline constexpr int maximumResponseTokens = 192;
inline constexpr double timeoutSeconds = 2.0;
inline constexpr int longestAnswerBytes = 4096;

// The model's fixed instructions.
extern const QString instructions;

struct Outcome {
  QString text;             // the numbered list, or the input unchanged
  bool modelUsed = false;   // the proposal was accepted
  bool rejected = false;    // the model answered, but not with a faithful copy of the words
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// A grammar (GBNF) that admits exactly {"items":[…strings…]}, as the model must answer.
const QString& grammar();

// Never fails: an unavailable, failing or late model leaves the text unchanged and not rejected.
// `deadline` keeps the 2-second limit.
Outcome format(const QString& text, std::shared_ptr<const DictationStructureModel> model, AsyncDeadline& deadline,
               std::stop_token stop = {});

// The accepted items (each the input words, as spelled there, joined by single spaces) or nothing.
std::optional<QStringList> validatedItems(const QStringList& items, const QStringList& words);

}  // namespace DictationStructure

}  // namespace pellumar
