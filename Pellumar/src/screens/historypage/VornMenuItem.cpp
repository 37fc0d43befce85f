/*
 * Builds the three kinds of menu item, filling just the fields that belong to the kind, so a
 * submenu carries no action or flags and an action no children.
 */
#include "screens/historypage/VornMenuItem.h"

namespace pellumar::app {

VornMenuItem VornMenuItem::makeAction(QString title, std::optional<QString> systemImage, std::function<void()> action,
                                      bool isDestructive, bool isChecked) {
  VornMenuItem item;
  item.title = std::move(title);
  item.systemImage = std::move(systemImage);
  item.isDestructive = isDestructive;
  item.isChecked = isChecked;
  item.kind = Kind::action;
  item.action = std::move(action);
  return item;
}

VornMenuItem VornMenuItem::makeSubmenu(QString title, std::optional<QString> systemImage,
                                       std::vector<VornMenuItem> children) {
  VornMenuItem item;
  item.title = std::move(title);
  item.systemImage = std::move(systemImage);
  item.kind = Kind::submenu;
  item.children = std::move(children);
  return item;
}

// Relies on Kind::divider being the struct's default kind; another default there would change what
// this returns.
VornMenuItem VornMenuItem::makeDivider() { return VornMenuItem{}; }

}  // namespace pellumar::app
