#pragma once

#include <QString>

#include "pellumar/core/insertion/DictationDestination.h"

namespace pellumar {

// Spoken command-line flags in their written form. The only rules that run for a terminal or a
// code editor, and the last step for an agent prompt.
namespace CodeDictationRules {

// Everywhere: «dash dash verbose» and «double dash verbose» give "--verbose", an em or en dash
// before a word gives two hyphens. For a terminal also: «dash l a» gives "-la", the text is
// trimmed, one closing full stop goes (an ellipsis stays) and a capitalised ASCII first word is
// lower-cased («Git status» gives «git status»).
QString apply(const QString& text, DictationDestination destination);

}  // namespace CodeDictationRules

}  // namespace pellumar
