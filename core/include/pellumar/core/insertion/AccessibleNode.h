#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace pellumar {

// One element of another application's accessibility tree, as the window walk reads it. Roles
// use the platform-neutral names ("AXStaticText", "AXTextField", "AXSecureTextField", ...); every
// read that fails or finds nothing answers as absent.
class AccessibleNode {
 public:
  virtual ~AccessibleNode() = default;

  virtual QString role() const = 0;
  virtual QString subrole() const = 0;
  // The element's text content (a label's text, a field's value).
  virtual std::optional<QString> value() const = 0;
  // What the element is described as (a field's label).
  virtual std::optional<QString> description() const = 0;
  // The first `maximum` children, in their order.
  virtual std::vector<std::unique_ptr<AccessibleNode>> children(qsizetype maximum) const = 0;
};

}  // namespace pellumar
