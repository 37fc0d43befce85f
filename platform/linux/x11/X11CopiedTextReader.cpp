// The X11 clipboard's text, read as a requestor of the CLIPBOARD selection on a connection of its
// own (x11/X11SelectionRequest.h): the owner is asked for its TARGETS, then for the text in one
// of them, each answer waited for until the read's deadline.
#include "clipboard/CopiedTextThread.h"
#include "x11/X11Insertion.h"
#include "x11/X11SelectionRequest.h"
#include "x11/X11WholeCopyRead.h"

namespace pellumar::platform::x11 {

namespace copiedtext {

CopiedText readClipboardText(const std::set<QString>& privateTypes, std::int64_t deadline, std::stop_token stop) {
  SelectionRequestor requestor(deadline, std::move(stop));
  if (!requestor.connect()) return {};
  const xcb_atom_t clipboard = requestor.intern(QStringLiteral("CLIPBOARD"));
  if (clipboard == XCB_NONE || requestor.owner(clipboard) == XCB_NONE) return {};
  const auto targets = requestor.targets(clipboard);
  if (!targets) return {};
  const auto choice = chooseCopiedTextType(requestor.atomNames(*targets), privateTypes);
  if (!choice.textType) return {choice.otherwise, {}};
  const xcb_atom_t textAtom = requestor.intern(*choice.textType);
  if (textAtom == XCB_NONE) return {};
  const auto text = requestor.fetch(clipboard, textAtom, CopiedTextReader::maximumTextBytes);
  switch (text.outcome) {
    case SelectionFetch::Outcome::bytes:
      return copiedTextOf(text.bytes);
    case SelectionFetch::Outcome::tooLarge:
      return {CopiedText::Kind::tooLarge, {}};
    case SelectionFetch::Outcome::refused:
    case SelectionFetch::Outcome::unanswered:
      break;
  }
  return {};
}

}  // namespace copiedtext

std::unique_ptr<CopiedTextReader> makeX11CopiedTextReader() {
  return clipboard::readOnThreadOfItsOwn(
      [](const std::set<QString>& privateTypes, std::int64_t deadline, std::stop_token stop) {
        return copiedtext::readClipboardText(privateTypes, deadline, std::move(stop));
      },
      [](CopySelection selection, std::int64_t deadline, std::stop_token stop) {
        return readWholeSelection(selection, deadline, std::move(stop));
      });
}

}  // namespace pellumar::platform::x11
