#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pellumar::SpokenEmojiNames {

// One emoji with the names a speaker may say for it, in the order they are tried.
struct SpokenEmoji {
  QString emoji;
  QStringList names;
};

// The English emoji commands, in catalogue order. Built once, on first use.
const QList<SpokenEmoji>& english();

// The further names of some emoji in one dictation language ("hi", "es", "fr", "de", "pt", "it"),
// keyed by the same emoji texts as `english()`; empty for any other code. Built once, on first use.
const QList<SpokenEmoji>& localized(const QString& languageCode);

}  // namespace pellumar::SpokenEmojiNames
