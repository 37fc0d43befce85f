/*
 * Lets a test script what code using the FocusedFieldReader interface sees: the setters take one
 * snapshot and one window context, and the request lists come back by value, so a list a test
 * holds does not change under later reads.
 */
#pragma once

#include <QList>
#include <mutex>

#include "pellumar/platform/accessibility/FocusedFieldReader.h"

namespace pellumar::platform {

// A focused-field reader that answers what a test put in it, and remembers what it was asked.
class FakeFocusedFieldReader final : public FocusedFieldReader {
 public:
  struct WindowContextRequest {
    // Empty when the caller named no process, which stays distinct from every id, 0 included.
    std::optional<qint64> processId;
    qsizetype maximumNodes = 0;
    qsizetype maximumCharacters = 0;
  };

  void setSnapshot(const FocusedFieldSnapshot& snapshot);
  void setWindowContext(const WindowContext& context);

  FocusedFieldSnapshot read(std::optional<qint64> processId) override;
  WindowContext readWindowContext(std::optional<qint64> processId, qsizetype maximumNodes,
                                  qsizetype maximumCharacters) override;

  QList<std::optional<qint64>> readRequests() const;
  QList<WindowContextRequest> windowContextRequests() const;

 private:
  // Mutable, since the const request getters could not lock it otherwise.
  mutable std::mutex mutex_;
  FocusedFieldSnapshot snapshot_ = FocusedFieldSnapshot::empty();
  WindowContext windowContext_;
  QList<std::optional<qint64>> readRequests_;
  QList<WindowContextRequest> windowContextRequests_;
};

}  // namespace pellumar::platform
