#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace pellumar::app {

// One entry of a custom menu, as the caller describes it: a command, a nested menu titled by the
// item, or a separator. Titles are shown as given (the caller has translated them).
struct VornMenuItem {
  enum class Kind { action, submenu, divider };

  QString title;
  std::optional<QString> systemImage;
  // For an action: drawn in the destructive style.
  bool isDestructive = false;
  // For an action: a check mark takes the place of the symbol.
  bool isChecked = false;
  Kind kind = Kind::divider;
  std::function<void()> action;
  std::vector<VornMenuItem> children;

  static VornMenuItem makeAction(QString title, std::optional<QString> systemImage, std::function<void()> action,
                                 bool isDestructive = false, bool isChecked = false);
  static VornMenuItem makeSubmenu(QString title, std::optional<QString> systemImage, std::vector<VornMenuItem> children);
  static VornMenuItem makeDivider();
};

}  // namespace pellumar::app
