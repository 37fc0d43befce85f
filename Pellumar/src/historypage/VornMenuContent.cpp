/*
 * Turns menu items into menu entries, copying for a kind only the fields that kind uses and
 * descending into submenus, so order and nesting stay as given.
 */
#include "historypage/VornMenuContent.h"

namespace pellumar::app {

std::vector<VornMenuContent::Entry> VornMenuContent::entriesOf(const std::vector<VornMenuItem>& items) {
  std::vector<Entry> entries;
  entries.reserve(items.size());
  for (const VornMenuItem& item : items) {
    Entry entry;
    switch (item.kind) {
      case VornMenuItem::Kind::divider:
        entry.kind = Entry::Kind::separator;
        break;
      case VornMenuItem::Kind::submenu:
        entry.kind = Entry::Kind::submenu;
        entry.title = item.title;
        entry.symbol = item.systemImage;
        entry.children = entriesOf(item.children);
        break;
      case VornMenuItem::Kind::action:
        entry.kind = Entry::Kind::command;
        entry.title = item.title;
        // A checked action shows the checkmark in place of its own image, so that image is not
        // visible until the action is unchecked.
        entry.symbol = item.isChecked ? std::optional<QString>(checkmarkSymbol) : item.systemImage;
        entry.isDestructive = item.isDestructive;
        entry.run = item.action;
        break;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace pellumar::app
