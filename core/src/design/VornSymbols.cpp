#include "pellumar/core/design/VornSymbols.h"

#include <QLatin1String>

namespace pellumar::VornSymbols {

namespace {
struct Symbol {
  const char* name;
  // The symbolic form, so that the icon takes the colour the control draws it in.
  const char* themeName;
};

constexpr Symbol symbols[] = {
    {"circle", ""},
    {"info.circle", "dialog-information-symbolic"},
    {"magnifyingglass", "edit-find-symbolic"},
    {"xmark", "window-close-symbolic"},
    {"xmark.circle.fill", "edit-clear-symbolic"},
    {"trash", "user-trash-symbolic"},
    {"checkmark", "object-select-symbolic"},
    {"chevron.down", "pan-down-symbolic"},
    {"chevron.up.chevron.down", ""},
    {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
    {"exclamationmark.triangle", "dialog-warning-symbolic"},
    {"exclamationmark.shield", ""},
    {"chevron.right", "pan-end-symbolic"},
    {"waveform", "audio-x-generic-symbolic"},
    {"waveform.badge.plus", ""},
    {"square.and.arrow.up", ""},
    {"gearshape", "emblem-system-symbolic"},
    {"mic", "audio-input-microphone-symbolic"},
    {"keyboard", "input-keyboard-symbolic"},
    {"doc.text", "text-x-generic-symbolic"},
    {"doc.on.doc", "edit-copy-symbolic"},
    {"folder", "folder-symbolic"},
    {"square.and.arrow.down", "document-save-symbolic"},
    {"clock", "document-open-recent-symbolic"},
    {"lock", "changes-prevent-symbolic"},
    {"questionmark.circle", "help-about-symbolic"},
    {"person.crop.circle", "avatar-default-symbolic"},
    {"chart.bar", ""},
    {"progress.spinner", "process-working-symbolic"},
    // The settings window's section pictures, drawn the same way in every theme.
    {"book.closed", ""},
    {"character.cursor.ibeam", ""},
    {"bolt", ""},
    {"hand.raised", ""},
    {"slider.horizontal.3", ""},
    {"cpu", ""},
    {"text.cursor", "insert-text-symbolic"},
    // The first-run screen's headings, permission cards, language rows and welcome facts.
    {"checkmark.circle.fill", "emblem-ok-symbolic"},
    {"circle.dashed", ""},
    {"mic.fill", "audio-input-microphone-symbolic"},
    {"accessibility", "preferences-desktop-accessibility-symbolic"},
    {"globe", "web-browser-symbolic"},
    {"command", ""},
    {"checkmark.shield", ""},
    {"character.bubble", ""},
    {"network.slash", "network-offline-symbolic"},
    {"bolt.fill", ""},
    {"key.fill", ""},
    // The tray panel's buttons and rows (and mic.fill above).
    {"stop.fill", ""},
    {"ellipsis.circle", ""},
    {"text.quote", ""},
    {"mic.and.signal.meter", ""},
    {"rectangle.bottomthird.inset.filled", ""},
    // The formatting levels.
    {"textformat.alt", ""},
    {"sparkles", ""},
    {"wand.and.stars", ""},
    // The Dictation page's microphone tiles, quiet-device banner and sounds card.
    {"waveform.slash", ""},
    {"headphones", "audio-headphones-symbolic"},
    {"laptopcomputer", ""},
    {"speaker.fill", ""},
    {"speaker.wave.3.fill", "audio-volume-high-symbolic"},
    {"play.fill", "media-playback-start-symbolic"},
    // The first run's overlay step, and the pill size steppers.
    {"rectangle.topthird.inset.filled", ""},
    {"plus", "list-add-symbolic"},
    {"minus", "list-remove-symbolic"},
    // The Keyboard page's links card and the Permissions page's refresh.
    {"link", "insert-link-symbolic"},
    {"arrow.clockwise", "view-refresh-symbolic"},
    // The History section: its tabs, the consent card, the record rows and their menus.
    {"clock.arrow.circlepath", ""},
    {"text.alignleft", ""},
    {"tray.and.arrow.down", ""},
    {"lock.shield", ""},
    {"internaldrive", ""},
    {"text.badge.checkmark", ""},
    {"arrow.counterclockwise", ""},
    {"square.on.square", ""},
    {"ellipsis", ""},
    {"checkmark.square.fill", ""},
    {"square", ""},
    {"checkmark.square", ""},
    {"arrow.uturn.backward", ""},
    {"textformat.abc", ""},
    {"square.grid.2x2", ""},
    {"envelope", ""},
    {"person.2", ""},
    {"message", ""},
    {"note.text", ""},
    {"chevron.left.forwardslash.chevron.right", ""},
    {"arrow.right", ""},
    // The Snippets page: its header, library menu, row edit button and the editor's errors.
    {"text.append", ""},
    {"pencil", ""},
    {"exclamationmark.circle", ""},
    // The General page's streak card.
    {"flame.fill", ""},
    // The Personalisation page's header and tabs, the Dictionary's chips and the suggestion rows.
    {"text.badge.star", ""},
    {"textformat", ""},
    {"character.book.closed", ""},
    {"arrow.triangle.swap", ""},
    // The Insights page: its header, chart-style switch, metric cards and change pills.
    {"chart.bar.fill", ""},
    {"chart.xyaxis.line", ""},
    {"hourglass", ""},
    {"speedometer", ""},
    {"arrow.up.right", ""},
    {"arrow.down.right", ""},
    // The Insights page's breakdown card and its category rows.
    {"square.grid.2x2.fill", ""},
    {"briefcase", ""},
    {"terminal", ""},
    // The Insights page's streak, when, records and milestone cards.
    {"clock.fill", ""},
    {"trophy.fill", ""},
    {"calendar", ""},
    {"flag.fill", ""},
};

const Symbol* find(const QString& name) {
  for (const Symbol& symbol : symbols) {
    if (name == QLatin1String(symbol.name)) return &symbol;
  }
  return nullptr;
}
}  // namespace

QString themeName(const QString& symbol) {
  const Symbol* found = find(symbol);
  return found ? QString::fromLatin1(found->themeName) : QString();
}

bool isBundled(const QString& symbol) { return find(symbol) != nullptr; }

}  // namespace pellumar::VornSymbols
