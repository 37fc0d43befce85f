#pragma once

#include <atspi/atspi.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/insertion/AccessibleNode.h"

namespace pellumar::platform {

// One read's calls to a target application. A call that fails after waiting out the messaging
// timeout means the application has stopped answering: the read is cut, and every later call of
// it answers as absent at once instead of waiting again.
class AtspiReadSession {
 public:
  explicit AtspiReadSession(std::chrono::milliseconds timeout) : timeout_(timeout) {}

  bool isCut() const { return cut_; }
  // Takes a call's error (may be null); answers whether the call failed.
  bool failed(GError* error, std::chrono::steady_clock::time_point callStart);

 private:
  std::chrono::milliseconds timeout_;
  bool cut_ = false;
};

// An AT-SPI accessible with its reference held, read attribute by attribute through a session.
class AtspiFocusedFieldElement final : public AccessibleNode {
 public:
  // Takes over one reference of `accessible` (may be null).
  AtspiFocusedFieldElement(AtspiAccessible* accessible, AtspiReadSession& session);
  ~AtspiFocusedFieldElement() override;
  AtspiFocusedFieldElement(const AtspiFocusedFieldElement&) = delete;
  AtspiFocusedFieldElement& operator=(const AtspiFocusedFieldElement&) = delete;

  bool isNull() const { return accessible_ == nullptr; }
  AtspiAccessible* get() const { return accessible_; }

  std::optional<AtspiRole> atspiRole() const;
  bool hasState(AtspiStateType state) const;
  std::optional<qint64> processId() const;
  std::optional<QString> name() const;
  std::optional<QString> localizedRoleName() const;
  std::optional<QString> attribute(const char* key) const;
  std::optional<QString> documentLocation() const;
  std::unique_ptr<AtspiFocusedFieldElement> parent() const;
  std::vector<std::unique_ptr<AtspiFocusedFieldElement>> childElements(qsizetype maximum) const;

  // AccessibleNode, in the platform-neutral role names.
  QString role() const override;
  QString subrole() const override;
  std::optional<QString> value() const override;
  std::optional<QString> description() const override;
  std::vector<std::unique_ptr<AccessibleNode>> children(qsizetype maximum) const override;

  // The text interface: the character count, the caret, the first selection (start and end in
  // characters, when one is set) and a range of the text.
  struct TextState {
    qsizetype characterCount = 0;
    qsizetype caret = 0;
    std::optional<std::pair<qsizetype, qsizetype>> selection;
  };
  std::optional<TextState> textState() const;
  std::optional<QString> text(qsizetype start, qsizetype end) const;

 private:
  AtspiAccessible* accessible_;
  AtspiReadSession& session_;
};

}  // namespace pellumar::platform
