#include "pellumar/platform/insertion/AccessibilityInsertion.h"

#include <QCoreApplication>
#include <QThread>
#include <vector>

#include "atspi/AtspiBusWatch.h"
#include "atspi/AtspiSession.h"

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

// AT-SPI counts characters (code points); the inserter counts UTF-16 code units.
qsizetype toUtf16(const QString& text, int characters) {
  qsizetype units = 0;
  for (int seen = 0; seen < characters && units < text.size(); ++seen) {
    units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
  }
  return units;
}

int toCharacters(const QString& text, qsizetype units) {
  int characters = 0;
  for (qsizetype at = 0; at < units && at < text.size(); ++characters) {
    at += (text.at(at).isHighSurrogate() && at + 1 < text.size()) ? 2 : 1;
  }
  return characters;
}

class AtspiElement final : public AccessibleElement {
 public:
  explicit AtspiElement(AtspiAccessible* accessible) : accessible_(accessible) {}
  ~AtspiElement() override { atspi::unrefWithoutWaiting(accessible_); }

  std::optional<QString> role() override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    switch (atspi_accessible_get_role(accessible_, nullptr)) {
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
    if (atspi_accessible_get_role(accessible_, nullptr) == ATSPI_ROLE_PASSWORD_TEXT) {
      return TextInsertionRules::secureTextFieldSubrole;
    }
    return std::nullopt;
  }

  bool isWebContent() override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    AtspiAccessible* current = atspi_accessible_get_parent(accessible_, nullptr);
    for (int step = 0; step < webAncestorLimit && current; ++step) {
      const auto role = atspi_accessible_get_role(current, nullptr);
      if (role == ATSPI_ROLE_DOCUMENT_WEB) {
        g_object_unref(current);
        return true;
      }
      AtspiAccessible* parent = atspi_accessible_get_parent(current, nullptr);
      g_object_unref(current);
      current = parent;
    }
    if (current) g_object_unref(current);
    return false;
  }

  std::optional<qint64> processId() override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    const guint pid = atspi_accessible_get_process_id(accessible_, nullptr);
    if (pid == 0) return std::nullopt;
    return static_cast<qint64>(pid);
  }

  std::optional<QString> value() override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    GObjectRef<AtspiText> text(atspi_accessible_get_text_iface(accessible_));
    if (!text.get()) return std::nullopt;
    GError* error = nullptr;
    gchar* content = atspi_text_get_text(text.get(), 0, -1, &error);
    if (error) {
      g_error_free(error);
      return std::nullopt;
    }
    QString result = QString::fromUtf8(content ? content : "");
    g_free(content);
    return result;
  }

  std::optional<TextRange> selectedRange() override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    GObjectRef<AtspiText> text(atspi_accessible_get_text_iface(accessible_));
    const auto content = value();
    if (!text.get() || !content) return std::nullopt;
    GError* error = nullptr;
    if (atspi_text_get_n_selections(text.get(), nullptr) > 0) {
      AtspiRange* range = atspi_text_get_selection(text.get(), 0, &error);
      if (range && !error) {
        const qsizetype start = toUtf16(*content, range->start_offset);
        const qsizetype end = toUtf16(*content, range->end_offset);
        g_free(range);
        return TextRange{start, end - start};
      }
      if (error) g_error_free(error);
      g_free(range);
      error = nullptr;
    }
    const int caret = atspi_text_get_caret_offset(text.get(), &error);
    if (error || caret < 0) {
      if (error) g_error_free(error);
      return std::nullopt;
    }
    return TextRange{toUtf16(*content, caret), 0};
  }

  bool setSelectedRange(TextRange range) override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    GObjectRef<AtspiText> text(atspi_accessible_get_text_iface(accessible_));
    const auto content = value();
    if (!text.get() || !content) return false;
    const int start = toCharacters(*content, range.location);
    const int end = toCharacters(*content, range.location + range.length);
    GError* error = nullptr;
    bool done = false;
    if (range.length == 0) {
      if (atspi_text_get_n_selections(text.get(), nullptr) > 0) atspi_text_remove_selection(text.get(), 0, nullptr);
      done = atspi_text_set_caret_offset(text.get(), start, &error);
    } else if (atspi_text_get_n_selections(text.get(), nullptr) > 0) {
      done = atspi_text_set_selection(text.get(), 0, start, end, &error);
    } else {
      done = atspi_text_add_selection(text.get(), start, end, &error);
    }
    if (error) {
      g_error_free(error);
      done = false;
    }
    // Fields that keep no selection of their own still get the replacement in the right place.
    chosen_ = range;
    return done;
  }

  bool setSelectedText(const QString& replacement) override {
    const auto held = atspi::lockAtspi(atspi::insertionTimeout);
    GObjectRef<AtspiEditableText> editable(atspi_accessible_get_editable_text_iface(accessible_));
    const auto content = value();
    if (!editable.get() || !content) return false;
    auto range = chosen_ ? chosen_ : selectedRange();
    chosen_.reset();
    if (!range) return false;
    const int start = toCharacters(*content, range->location);
    const int end = toCharacters(*content, range->location + range->length);
    GError* error = nullptr;
    if (end > start && !atspi_editable_text_delete_text(editable.get(), start, end, &error)) {
      if (error) g_error_free(error);
      return false;
    }
    const QByteArray utf8 = replacement.toUtf8();
    const bool inserted = atspi_editable_text_insert_text(editable.get(), start, utf8.constData(),
                                                          static_cast<gint>(utf8.size()), &error);
    if (error) {
      g_error_free(error);
      return false;
    }
    return inserted;
  }

 private:
  AtspiAccessible* accessible_;
  std::optional<TextRange> chosen_;
};

bool isTextField(AtspiAccessible* accessible) {
  switch (atspi_accessible_get_role(accessible, nullptr)) {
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
  const int children = atspi_accessible_get_child_count(node, nullptr);
  for (int i = 0; i < children && budget > 0; ++i) {
    GObjectRef<AtspiAccessible> child(atspi_accessible_get_child_at_index(node, i, nullptr));
    if (!child.get()) continue;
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
    const int applications = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (int i = 0; i < applications; ++i) {
      GObjectRef<AtspiAccessible> application(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
      if (!application.get() || atspi_accessible_get_process_id(application.get(), nullptr) == self) continue;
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
