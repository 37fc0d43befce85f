#include <atspi/atspi.h>

#include "pellumar/platform/accessibility/AtspiFocusedFieldReader.h"

#include <deque>

#include "atspi/AtspiFocusedFieldElement.h"
#include "atspi/AtspiReaderConnection.h"
#include "pellumar/core/insertion/DocumentLocation.h"
#include "pellumar/core/insertion/TextBeforeCaret.h"
#include "pellumar/core/insertion/WindowTextWalk.h"

namespace pellumar::platform {

namespace {

using Element = std::unique_ptr<AtspiFocusedFieldElement>;

// Bounds of the search for the focused element: AT-SPI has no "focused element" to ask for, so
// the target's windows are searched for the element that holds the focused state.
constexpr qsizetype focusSearchNodes = 4000;
constexpr qsizetype focusSearchChildren = 200;
constexpr int windowSearchDepth = 64;

class AtspiFocusedFieldReader final : public FocusedFieldReader {
 public:
  explicit AtspiFocusedFieldReader(std::chrono::milliseconds timeout) : connection_(timeout) {}

  FocusedFieldSnapshot read(std::optional<qint64> processId) override {
    if (!connection_.available()) return FocusedFieldSnapshot::empty();
    const auto held = connection_.lock();
    AtspiReadSession session(connection_.timeout());
    const Element focused = focusedElement(session, processId);
    if (!focused) return FocusedFieldSnapshot::empty();
    FocusedFieldSnapshot snapshot = describe(*focused);
    return session.isCut() ? FocusedFieldSnapshot::empty() : snapshot;
  }

  WindowContext readWindowContext(std::optional<qint64> processId, qsizetype maximumNodes,
                                  qsizetype maximumCharacters) override {
    if (!connection_.available()) return {};
    const auto held = connection_.lock();
    AtspiReadSession session(connection_.timeout());
    const Element focused = focusedElement(session, processId);
    if (!focused) return {};
    const Element window = windowOf(*focused);
    if (!window) return {};
    WindowContext context;
    if (const std::optional<QString> location = window->documentLocation()) {
      context.documentUrl = DocumentLocation::fromAttribute(*location);
    }
    context.texts = WindowTextWalk::collect(*window, window->name().value_or(QString()), maximumNodes,
                                            maximumCharacters, [&session] { return session.isCut(); });
    return context;
  }

 private:
  // The applications on the desktop that may hold the focus: the one with that process id, or
  // every application when none is given.
  static std::vector<Element> applications(AtspiReadSession& session, std::optional<qint64> processId) {
    const AtspiFocusedFieldElement desktop(atspi_get_desktop(0), session);
    std::vector<Element> found;
    for (Element& application : desktop.childElements(focusSearchChildren)) {
      if (!processId || application->processId() == processId) found.push_back(std::move(application));
      if (processId && !found.empty()) break;
    }
    return found;
  }

  static Element focusedElement(AtspiReadSession& session, std::optional<qint64> processId) {
    // Active windows first: with a window manager only the active one holds the focus; without
    // one, every window of the target is searched.
    std::vector<Element> active;
    std::vector<Element> others;
    for (Element& application : applications(session, processId)) {
      for (Element& window : application->childElements(focusSearchChildren)) {
        (window->hasState(ATSPI_STATE_ACTIVE) ? active : others).push_back(std::move(window));
      }
    }
    if (!processId && !active.empty()) others.clear();
    qsizetype budget = focusSearchNodes;
    for (auto* windows : {&active, &others}) {
      std::deque<Element> queue;
      for (Element& window : *windows) queue.push_back(std::move(window));
      while (!queue.empty() && budget-- > 0 && !session.isCut()) {
        Element element = std::move(queue.front());
        queue.pop_front();
        if (element->hasState(ATSPI_STATE_FOCUSED)) return element;
        for (Element& child : element->childElements(focusSearchChildren)) queue.push_back(std::move(child));
      }
    }
    return nullptr;
  }

  // The top-level window that holds an element: its ancestor right below the application (a
  // toolkit may call it a frame, a dialog or a mere filler).
  static Element windowOf(const AtspiFocusedFieldElement& element) {
    Element current = element.parent();
    if (!current || current->atspiRole() == ATSPI_ROLE_APPLICATION) return nullptr;
    for (int depth = 0; depth < windowSearchDepth; ++depth) {
      Element above = current->parent();
      if (!above || above->atspiRole() == ATSPI_ROLE_APPLICATION) return current;
      current = std::move(above);
    }
    return nullptr;
  }

  static FocusedFieldSnapshot describe(const AtspiFocusedFieldElement& field) {
    const std::optional<AtspiRole> role = field.atspiRole();
    // Nothing of a password field is kept, not even its traits.
    if (role == ATSPI_ROLE_PASSWORD_TEXT) return FocusedFieldSnapshot::empty();
    FocusedFieldSnapshot snapshot;
    FocusedFieldTraits& traits = snapshot.traits;
    const QString roleName = field.role();
    if (!roleName.isEmpty()) traits.role = roleName;
    const QString subrole = field.subrole();
    if (subrole == u"AXSecureTextField") return FocusedFieldSnapshot::empty();
    if (!subrole.isEmpty()) traits.subrole = subrole;
    traits.roleDescription = field.localizedRoleName();
    traits.placeholder = field.attribute("placeholder-text");
    if (const std::optional<QString> classes = field.attribute("class")) {
      traits.domClasses = classes->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    if (const auto state = field.textState()) {
      // The text before the selection's start (the caret when nothing is selected), counted in
      // characters by AT-SPI: read a window of as many characters as the snapshot keeps UTF-16
      // units (never fewer units than that), then cut it to the units.
      const qsizetype caret = std::clamp<qsizetype>(state->selection ? state->selection->first : state->caret, 0,
                                                    state->characterCount);
      const qsizetype from = std::max<qsizetype>(0, caret - FocusedFieldSnapshot::contextLimit);
      const QString before = field.text(from, caret).value_or(QString());
      traits.textBeforeCursor = TextBeforeCaret::window(before, before.size(), FocusedFieldSnapshot::contextLimit);
      if (state->selection) {
        snapshot.selectedText = field.text(state->selection->first, state->selection->second).value_or(QString());
      }
    }
    if (const Element window = windowOf(field)) snapshot.windowTitle = window->name().value_or(QString());
    return snapshot;
  }

  AtspiReaderConnection connection_;
};

}  // namespace

std::unique_ptr<FocusedFieldReader> createAtspiFocusedFieldReader(std::chrono::milliseconds timeout) {
  return std::make_unique<AtspiFocusedFieldReader>(timeout);
}

}  // namespace pellumar::platform
