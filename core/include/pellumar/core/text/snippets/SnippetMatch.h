#pragma once

#include <QString>

#include "pellumar/core/text/snippets/VoiceSnippet.h"

namespace pellumar {

// One expansion that was made: the snippet and its content as inserted, with the date filled in.
struct SnippetMatch {
  VoiceSnippet snippet;
  QString expansion;

  friend bool operator==(const SnippetMatch&, const SnippetMatch&) = default;
};

}  // namespace pellumar
