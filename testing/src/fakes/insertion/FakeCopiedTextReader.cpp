/*
 * Answers reads from a fake pasteboard, either at once or, while holding, through promises that a
 * test finishes one by one, oldest first. Plain and whole reads have separate queues and counters,
 * so each kind can be held on its own.
 */
#include "pellumar/testing/fakes/insertion/FakeCopiedTextReader.h"

#include <QFuture>

namespace pellumar::testing {

QFuture<platform::CopiedText> FakeCopiedTextReader::read(std::set<QString> privateTypes) {
  ++reads_;
  if (!holding_) return QtFuture::makeReadyFuture(copied(privateTypes));
  auto promise = std::make_shared<QPromise<platform::CopiedText>>();
  promise->start();
  // The content is taken now, at the request, so later pasteboard changes do not show in the held
  // answer.
  held_.push_back({copied(privateTypes), promise});
  return promise->future();
}

void FakeCopiedTextReader::answerOldest() {
  if (held_.empty()) return;
  // Taken off the queue before the promise finishes, so a continuation that asks for another read
  // finds the queue already up to date.
  Held oldest = std::move(held_.front());
  held_.pop_front();
  oldest.promise->addResult(oldest.copied);
  oldest.promise->finish();
}

QFuture<platform::WholeCopy> FakeCopiedTextReader::readWhole(platform::CopySelection selection) {
  ++wholeReads_;
  if (!holdingWhole_) return QtFuture::makeReadyFuture(whole(selection));
  auto promise = std::make_shared<QPromise<platform::WholeCopy>>();
  promise->start();
  heldWhole_.push_back({whole(selection), promise});
  return promise->future();
}

void FakeCopiedTextReader::answerOldestWhole() {
  if (heldWhole_.empty()) return;
  HeldWhole oldest = std::move(heldWhole_.front());
  heldWhole_.pop_front();
  oldest.promise->addResult(oldest.copy);
  oldest.promise->finish();
}

platform::WholeCopy FakeCopiedTextReader::whole(platform::CopySelection selection) const {
  using Kind = platform::WholeCopy::Kind;
  // A preset kind other than copy is returned without items; a preset of copy goes on to the real
  // lookup, as no preset does.
  if (wholeKind_ && *wholeKind_ != Kind::copy) return {*wholeKind_, {}};
  // The primary selection is a pointer and may be null, which is answered as unavailable below.
  const FakePasteboard* source = selection == platform::CopySelection::clipboard ? &pasteboard_ : primarySelection_;
  if (!source) return {Kind::unavailable, {}};
  return {Kind::copy, source->items()};
}

platform::CopiedText FakeCopiedTextReader::copied(const std::set<QString>& privateTypes) const {
  const auto items = pasteboard_.items();
  if (items.empty()) return {};
  // Only the first item counts; text in later items is not looked at.
  const auto& item = items.front();
  std::vector<QString> types;
  for (const auto& [type, bytes] : item) types.push_back(type);
  const auto choice = platform::chooseCopiedTextType(types, privateTypes);
  if (!choice.textType) return {choice.otherwise, {}};
  return platform::copiedTextOf(item.at(*choice.textType));
}

}  // namespace pellumar::testing
