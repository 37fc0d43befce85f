#pragma once

#include <QList>
#include <QString>

#include "pellumar/core/text/snippets/SnippetMatch.h"

namespace pellumar {

// A dictated text with every snippet trigger in it expanded, and the expansions in text order.
struct SnippetPreview {
  QString text;
  QList<SnippetMatch> matches;

  friend bool operator==(const SnippetPreview&, const SnippetPreview&) = default;
};

}  // namespace pellumar
