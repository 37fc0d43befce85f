/*
 * Turns menu items into entries, hands those to the view as plain maps, and runs the command the
 * view picks. The view never holds a function: it gets a path of indexes and sends it back. A path
 * therefore means something only against the same entries, in the same order, that toVariant was
 * given.
 */
#include "screens/historypage/VornMenuContent.h"

#include <QVariantMap>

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
        entry.symbol = item.isChecked ? std::optional<QString>(checkmarkSymbol) : item.systemImage;
        entry.isDestructive = item.isDestructive;
        entry.run = item.action;
        break;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

QVariantList VornMenuContent::toVariant(const std::vector<Entry>& entries, const QString& prefix) {
  QVariantList list;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    // The third top-level entry has path "2", and its second child "2/1". Separators take an index
    // too, so the numbers match positions in the vector.
    const QString path = prefix.isEmpty() ? QString::number(i) : prefix + QLatin1Char('/') + QString::number(i);
    QVariantMap map;
    map[QStringLiteral("kind")] = entry.kind == Entry::Kind::separator ? QStringLiteral("separator")
                                  : entry.kind == Entry::Kind::submenu ? QStringLiteral("submenu")
                                                                       : QStringLiteral("command");
    map[QStringLiteral("title")] = entry.title;
    map[QStringLiteral("symbol")] = entry.symbol.value_or(QString());
    map[QStringLiteral("destructive")] = entry.isDestructive;
    map[QStringLiteral("path")] = path;
    map[QStringLiteral("children")] = toVariant(entry.children, path);
    list.append(map);
  }
  return list;
}

// Walks down one level per path part: "2/1" takes entry 2, then entry 1 of its children. An empty
// path splits into one empty part, which is no number, so nothing runs.
void VornMenuContent::run(const std::vector<Entry>& entries, const QString& path) {
  const std::vector<Entry>* level = &entries;
  const Entry* entry = nullptr;
  for (const QString& part : path.split(QLatin1Char('/'))) {
    bool ok = false;
    const int index = part.toInt(&ok);
    if (!ok || index < 0 || static_cast<std::size_t>(index) >= level->size()) return;
    entry = &(*level)[static_cast<std::size_t>(index)];
    level = &entry->children;
  }
  if (!entry || entry->kind != Entry::Kind::command || !entry->run) return;
  // The entry may replace the menu it came from while it runs.
  const auto command = entry->run;
  // Calling the copy keeps the function alive even when the entries, and the one it came from, are
  // destroyed during the call.
  command();
}

}  // namespace pellumar::app
