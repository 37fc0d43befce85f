#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pellumar {

// Recognises an English dictation that names a list and then says its items without counting
// them («shopping list: eggs, milk, bread», «add eggs, milk, and bread to my shopping list») and
// writes it as a titled, numbered list. Pure.
namespace SpokenLists {

struct Introduction {
  QString header;  // «Shopping list», «My shopping list», «Groceries»
  QString body;    // the dictated content after the introduction
};

std::optional<QString> apply(const QString& text);
std::optional<Introduction> introduction(const QString& text);
// «Shopping list» with «eggs», «milk» gives «Shopping list:\n1. Eggs\n2. Milk».
QString render(const QString& header, const QStringList& items);
// Each line's spoken forms written out; the numbering of a numbered line stays as it is.
QString writtenList(const QString& list);

}  // namespace SpokenLists

}  // namespace pellumar
