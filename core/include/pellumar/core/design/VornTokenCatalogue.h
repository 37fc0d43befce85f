#pragma once

#include <QString>
#include <vector>

#include "pellumar/core/design/VornColor.h"

namespace pellumar::VornDesign {

// A colour token under its full name: the group ("Semantic") and the token ("textSecondary").
struct NamedColorToken {
  const char* group;
  const char* name;
  AdaptiveColor color;

  QString fullName() const;
};

// Every colour token of VornDesign, group by group in the order they are declared: what the
// screens' token singleton exposes, so that a token added to VornDesign.h is added here too.
const std::vector<NamedColorToken>& colorTokens();

}  // namespace pellumar::VornDesign
