#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pellumar {

// Bullet and numbered lines made from selected prose without a text model, and the check of a
// model's list against the text it came from. Pure; safe from any thread.
namespace ListRules {

struct List {
  // A lead-in line, always ending with ":" when present.
  std::optional<QString> header;
  // The points in order, without their list markers.
  QStringList items;

  friend bool operator==(const List&, const List&) = default;
};

// A list seen in the text: a comma or semicolon series of three or more («milk, eggs and bread»),
// a lead-in and a series («We need two things: water, and a hat»), or a few short sentences,
// the first of which may announce them.
std::optional<List> list(const QString& text);
// The items of one comma series with a final conjunction, or of a semicolon series of three or
// more; none of more than 12 words.
std::optional<QStringList> series(const QString& text);
// Whether a sentence of at most 12 words introduces a list (it ends with ":", says "the following",
// or announces a count: «we need three things», «there are 4 steps»).
bool announcesList(const QString& sentence);
// One sentence split at its commas and semicolons into clauses of two or more words each.
std::optional<List> clauses(const QString& text);
// The header line, then one line per item: "- item" or "1. item"; no line feed at the end.
QString format(const List& list, bool numbered);
// A model's list in the house format, whatever markers it used; none for fewer than two items.
std::optional<QString> normalised(const QString& answer, bool numbered);
// Whether `list` keeps the negations of `source` and at least 80 % of its content words.
bool keepsWording(const QString& list, const QString& source);
// One sentence of at most 15 words.
bool isSinglePoint(const QString& text);
// Spaces and tabs trimmed, then trailing ".", ";" and "," removed.
QString stripStop(const QString& text);
// The first character upper-cased when it is a lower-case letter; the rest as it is.
QString capitalised(const QString& text);

}  // namespace ListRules

}  // namespace pellumar
