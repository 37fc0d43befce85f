#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include "screens/historypage/VornMenuItem.h"

namespace pellumar::app {

// What a list of menu items becomes in the native menu: each item, in order, one entry, with the
// label rules applied (a checked command shows the check mark instead of its symbol; a nested
// menu ignores the check and destructive flags; a separator shows nothing).
class VornMenuContent {
 public:
  struct Entry {
    enum class Kind { separator, submenu, command };
    Kind kind = Kind::separator;
    QString title;
    // The symbol drawn with the title; none for a title alone.
    std::optional<QString> symbol;
    bool isDestructive = false;
    std::vector<Entry> children;
    std::function<void()> run;
  };

  explicit VornMenuContent(std::vector<VornMenuItem> items) : items_(std::move(items)) {}

  std::vector<Entry> entries() const { return entriesOf(items_); }

  static inline const QString checkmarkSymbol = QStringLiteral("checkmark");

  // The entries as the menu view draws them ({kind, title, symbol, destructive, path, children});
  // a path is the indexes down to the entry joined by "/".
  static QVariantList toVariant(const std::vector<Entry>& entries, const QString& prefix = QString());
  // Runs the command at `path`; anything else, or no entry there, does nothing.
  static void run(const std::vector<Entry>& entries, const QString& path);

 private:
  static std::vector<Entry> entriesOf(const std::vector<VornMenuItem>& items);

  std::vector<VornMenuItem> items_;
};

}  // namespace pellumar::app
