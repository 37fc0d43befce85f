#include "pellumar/platform/insertion/AccessibilityInsertion.h"

#include <QCoreApplication>
#include <QThread>
#include <vector>

#include "atspi/AtspiBusWatch.h"
#include "atspi/AtspiSession.h"
#include "atspi/AtspiTextField.h"
#include "atspi/LibatspiTextCalls.h"

#include <atspi/atspi.h>
#include <unistd.h>

namespace pellumar::platform {

namespace {

constexpr int webAncestorLimit = 24;
// A focused field is looked for in at most this many elements of each application.
constexpr int searchLimit = 4000;

template <typename T>
struct GObjectRef {
  T* object = nullptr;
  explicit GObjectRef(T* o = nullptr) : object(o) {}
  ~GObjectRef() {
    if (object) g_object_unref(object);
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  T* get() const { return object; }
  T* release() {
    T* o = object;
    object = nullptr;
    return o;
  }
};

bool hasState(AtspiAccessible* accessible, AtspiStateType state) {
  GObjectRef<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
  return states.get() && atspi_state_set_contains(states.get(), state);
}

// A call's error, read and let go: a role, a parent or a process that did not come is not known.
bool failed(GError* error) {
  if (!error) return false;
  g_error_free(error);
  return true;
}

class AtspiElement final : public AccessibleElement {
 public:
  // With the libatspi lock held.
  explicit AtspiElement(AtspiAccessible* accessible)
      : accessible_(accessible), field_(atspi::makeLibatspiTextCalls(accessible)) {}
  ~AtspiElement() override { atspi::unrefWithoutWaiting(accessible_); }

  std::optional<QString> role() override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    GError* error = nullptr;
    const AtspiRole read = atspi_accessible_get_role(accessible_, &error);
    if (failed(error)) return std::nullopt;
    switch (read) {
      case ATSPI_ROLE_PASSWORD_TEXT:
        return QStringLiteral("AXTextField");
      case ATSPI_ROLE_COMBO_BOX:
        return QStringLiteral("AXComboBox");
      case ATSPI_ROLE_TEXT:
      case ATSPI_ROLE_ENTRY:
      case ATSPI_ROLE_PARAGRAPH:
      case ATSPI_ROLE_DOCUMENT_TEXT:
        return hasState(accessible_, ATSPI_STATE_MULTI_LINE) ? QStringLiteral("AXTextArea") : QStringLiteral("AXTextField");
      case ATSPI_ROLE_TERMINAL:
        return QStringLiteral("AXTextArea");
      default:
        return std::nullopt;
    }
  }

  // Single-line fields carry no subrole here, so only password fields have one.
  std::optional<QString> subrole() override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    GError* error = nullptr;
    const AtspiRole read = atspi_accessible_get_role(accessible_, &error);
    // A role that did not come is no password field's role, as far as anyone can tell: the
    // inserter reads no role then either (role() is none), and writes nothing through the bus.
    if (failed(error)) return std::nullopt;
    if (read == ATSPI_ROLE_PASSWORD_TEXT) return TextInsertionRules::secureTextFieldSubrole;
    return std::nullopt;
  }

  bool isWebContent() override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    // An ancestor that could not be read may be a web page: such a field counts as one, and gets
    // nothing through the bus.
    GError* error = nullptr;
    AtspiAccessible* current = atspi_accessible_get_parent(accessible_, &error);
    if (failed(error)) {
      if (current) g_object_unref(current);
      return true;
    }
    for (int step = 0; step < webAncestorLimit && current; ++step) {
      const auto role = atspi_accessible_get_role(current, &error);
      if (failed(error) || role == ATSPI_ROLE_DOCUMENT_WEB) {
        g_object_unref(current);
        return true;
      }
      AtspiAccessible* parent = atspi_accessible_get_parent(current, &error);
      g_object_unref(current);
      current = parent;
      if (failed(error)) {
        if (current) g_object_unref(current);
        return true;
      }
    }
    if (current) g_object_unref(current);
    return false;
  }

  std::optional<qint64> processId() override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    GError* error = nullptr;
    const guint pid = atspi_accessible_get_process_id(accessible_, &error);
    if (failed(error) || pid == 0) return std::nullopt;
    return static_cast<qint64>(pid);
  }

  std::optional<QString> value() override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    return field_.value();
  }

  std::optional<TextRange> selectedRange() override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    return field_.selectedRange();
  }

  FieldWrite setSelectedRange(TextRange range) override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    return field_.setSelectedRange(range);
  }

  FieldWrite setSelectedText(const QString& replacement) override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    return field_.setSelectedText(replacement);
  }

 private:
  AtspiAccessible* accessible_;
  atspi::AtspiTextField field_;
};

bool isTextField(AtspiAccessible* accessible) {
  GError* error = nullptr;
  const AtspiRole role = atspi_accessible_get_role(accessible, &error);
  if (failed(error)) return false;
  switch (role) {
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_PASSWORD_TEXT:
    case ATSPI_ROLE_COMBO_BOX:
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_TERMINAL:
      return true;
    default:
      return false;
  }
}

AtspiAccessible* findFocused(AtspiAccessible* node, int& budget) {
  if (budget-- <= 0) return nullptr;
  if (hasState(node, ATSPI_STATE_FOCUSED) && isTextField(node)) return static_cast<AtspiAccessible*>(g_object_ref(node));
  GError* error = nullptr;
  const int children = atspi_accessible_get_child_count(node, &error);
  if (failed(error)) return nullptr;
  for (int i = 0; i < children && budget > 0; ++i) {
    GObjectRef<AtspiAccessible> child(atspi_accessible_get_child_at_index(node, i, &error));
    if (failed(error) || !child.get()) continue;
    if (auto* found = findFocused(child.get(), budget)) return found;
  }
  return nullptr;
}

class AtspiInsertion final : public AccessibilityInsertion {
 public:
  // The main thread (the settings' permission watch, the finish of a dictation) is told the last
  // answer; any other thread asks the bus.
  bool isTrusted() override {
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) return watch_.lastAnswer();
    return watch_.askNow();
  }

  std::shared_ptr<AccessibleElement> focusedElement() override {
    if (!atspi::ensureAtspiSession()) return nullptr;
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    GObjectRef<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop.get()) return nullptr;
    const auto self = static_cast<guint>(::getpid());
    GError* error = nullptr;
    const int applications = atspi_accessible_get_child_count(desktop.get(), &error);
    if (failed(error)) return nullptr;
    for (int i = 0; i < applications; ++i) {
      GObjectRef<AtspiAccessible> application(atspi_accessible_get_child_at_index(desktop.get(), i, &error));
      if (failed(error) || !application.get()) continue;
      // An application whose process did not come may be this one: it is passed over.
      const guint pid = atspi_accessible_get_process_id(application.get(), &error);
      if (failed(error) || pid == self) continue;
      int budget = searchLimit;
      if (auto* found = findFocused(application.get(), budget)) return std::make_shared<AtspiElement>(found);
    }
    return nullptr;
  }

 private:
  atspi::AtspiBusWatch watch_;
};

}  // namespace

std::unique_ptr<AccessibilityInsertion> makeAccessibilityInsertion() { return std::make_unique<AtspiInsertion>(); }

}  // namespace pellumar::platform
