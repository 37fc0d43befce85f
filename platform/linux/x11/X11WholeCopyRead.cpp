#include "x11/X11WholeCopyRead.h"

#include <algorithm>
#include <set>

#include "x11/X11SelectionRequest.h"

namespace pellumar::platform::x11 {

namespace wholecopy {

// Targets an owner answers that are not its copy: requests of their own (ICCCM's and the
// clipboard managers'), facts about the owner, and server resources that go with it.
const std::set<QString>& notData() {
  static const std::set<QString> targets = {
      QStringLiteral("TARGETS"),        QStringLiteral("MULTIPLE"),           QStringLiteral("TIMESTAMP"),
      QStringLiteral("SAVE_TARGETS"),   QStringLiteral("DELETE"),             QStringLiteral("INCR"),
      QStringLiteral("INSERT_SELECTION"), QStringLiteral("INSERT_PROPERTY"),  QStringLiteral("LENGTH"),
      QStringLiteral("LIST_LENGTH"),    QStringLiteral("CLIENT_WINDOW"),      QStringLiteral("TASK"),
      QStringLiteral("HOST_NAME"),      QStringLiteral("USER"),               QStringLiteral("OWNER_OS"),
      QStringLiteral("PROCESS"),        QStringLiteral("NAME"),               QStringLiteral("CLASS"),
      QStringLiteral("IP_ADDRESS"),     QStringLiteral("DECNET_ADDRESS"),     QStringLiteral("LINE_NUMBER"),
      QStringLiteral("COLUMN_NUMBER"),  QStringLiteral("CHARACTER_POSITION"), QStringLiteral("SPAN"),
      QStringLiteral("ATOM"),           QStringLiteral("ATOM_PAIR"),          QStringLiteral("INTEGER"),
      QStringLiteral("PIXMAP"),         QStringLiteral("BITMAP"),             QStringLiteral("DRAWABLE"),
      QStringLiteral("COLORMAP"),       QStringLiteral("WINDOW"),             QStringLiteral("FOREGROUND"),
      QStringLiteral("BACKGROUND"),
  };
  return targets;
}

const QString plainText = QStringLiteral("text/plain");
// The targets plain text is read from, the one Qt's clipboard prefers first.
const std::vector<QString>& plainTextTargets() {
  static const std::vector<QString> targets = {QStringLiteral("UTF8_STRING"), QStringLiteral("STRING"),
                                               QStringLiteral("TEXT"), plainText};
  return targets;
}

bool isLatin1Text(const QString& target) { return target == QLatin1String("STRING") || target == QLatin1String("TEXT"); }

WholeCopy::Kind kindOf(SelectionFetch::Outcome outcome) {
  return outcome == SelectionFetch::Outcome::tooLarge ? WholeCopy::Kind::tooLarge : WholeCopy::Kind::nothingRead;
}

}  // namespace wholecopy

std::vector<WholeCopyPart> wholeCopyParts(const std::vector<QString>& targets) {
  const auto offered = [&](const QString& target) { return std::find(targets.begin(), targets.end(), target) != targets.end(); };
  std::vector<WholeCopyPart> parts;
  WholeCopyPart text{wholecopy::plainText, {}};
  for (const QString& target : wholecopy::plainTextTargets()) {
    if (offered(target)) text.targets.push_back(target);
  }
  if (!text.targets.empty()) parts.push_back(text);
  std::set<QString> taken(text.targets.begin(), text.targets.end());
  for (const QString& target : targets) {
    if (wholecopy::notData().contains(target) || target.startsWith(QLatin1String("application/x-qt-"))) continue;
    if (!taken.insert(target).second) continue;
    parts.push_back({target, {target}});
  }
  return parts;
}

QByteArray keptBytes(const WholeCopyPart& part, const QString& target, QByteArray answered) {
  if (part.type != wholecopy::plainText) return answered;
  if (answered.endsWith('\0')) answered.chop(1);
  if (wholecopy::isLatin1Text(target)) return QString::fromLatin1(answered).toUtf8();
  return answered;
}

WholeCopy readWholeSelection(CopySelection selection, std::int64_t deadline, std::stop_token stop) {
  using Outcome = SelectionFetch::Outcome;
  SelectionRequestor requestor(deadline, std::move(stop));
  if (!requestor.connect()) return {WholeCopy::Kind::unavailable, {}};
  const xcb_atom_t selectionAtom =
      requestor.intern(selection == CopySelection::primary ? QStringLiteral("PRIMARY") : QStringLiteral("CLIPBOARD"));
  if (selectionAtom == XCB_NONE) return {};
  const xcb_window_t owner = requestor.owner(selectionAtom);
  if (owner == XCB_NONE) return {WholeCopy::Kind::copy, {}};
  const auto targets = requestor.targets(selectionAtom);
  if (!targets) return {};
  Pasteboard::Item item;
  qsizetype total = 0;
  for (const auto& part : wholeCopyParts(requestor.atomNames(*targets))) {
    for (const QString& target : part.targets) {
      const xcb_atom_t atom = requestor.intern(target);
      if (atom == XCB_NONE) return {};
      auto answer = requestor.fetch(selectionAtom, atom, CopiedTextReader::maximumCopyBytes - total);
      // A type the owner refuses is left out of the copy; one it gave no answer for leaves no copy.
      if (answer.outcome == Outcome::refused) continue;
      if (answer.outcome != Outcome::bytes) return {wholecopy::kindOf(answer.outcome), {}};
      QByteArray kept = keptBytes(part, target, std::move(answer.bytes));
      // Latin-1 text grows in UTF-8: the cap holds for what is kept.
      total += kept.size();
      if (total > CopiedTextReader::maximumCopyBytes) return {WholeCopy::Kind::tooLarge, {}};
      item[part.type] = std::move(kept);
      break;
    }
  }
  // Another owner took the selection meanwhile: what was read is part of two copies, neither whole.
  if (requestor.owner(selectionAtom) != owner) return {};
  if (item.empty()) return {WholeCopy::Kind::copy, {}};
  return {WholeCopy::Kind::copy, {item}};
}

}  // namespace pellumar::platform::x11
