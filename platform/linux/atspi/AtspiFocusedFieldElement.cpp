#include "atspi/AtspiFocusedFieldElement.h"

namespace pellumar::platform {

namespace {

using Clock = std::chrono::steady_clock;

QString takeText(gchar* text) {
  QString result = QString::fromUtf8(text);
  g_free(text);
  return result;
}

// Embedded objects (links, images inside a paragraph) stand in a text as U+FFFC.
QString withoutObjectMarks(QString text) { return text.remove(QChar(0xFFFC)); }

}  // namespace

bool AtspiReadSession::failed(GError* error, Clock::time_point callStart) {
  if (error == nullptr) return false;
  if (Clock::now() - callStart >= timeout_ * 3 / 4) cut_ = true;
  g_error_free(error);
  return true;
}

AtspiFocusedFieldElement::AtspiFocusedFieldElement(AtspiAccessible* accessible, AtspiReadSession& session)
    : accessible_(accessible), session_(session) {}

AtspiFocusedFieldElement::~AtspiFocusedFieldElement() {
  if (accessible_) g_object_unref(accessible_);
}

std::optional<AtspiRole> AtspiFocusedFieldElement::atspiRole() const {
  if (!accessible_ || session_.isCut()) return std::nullopt;
  GError* error = nullptr;
  const auto start = Clock::now();
  const AtspiRole role = atspi_accessible_get_role(accessible_, &error);
  if (session_.failed(error, start)) return std::nullopt;
  return role;
}

bool AtspiFocusedFieldElement::hasState(AtspiStateType state) const {
  if (!accessible_ || session_.isCut()) return false;
  const auto start = Clock::now();
  AtspiStateSet* states = atspi_accessible_get_state_set(accessible_);
  if (!states) return false;
  const bool present = atspi_state_set_contains(states, state);
  const bool empty = atspi_state_set_is_empty(states);
  g_object_unref(states);
  // The state call reports no error: an empty set that took the full timeout went unanswered.
  if (empty) session_.failed(g_error_new_literal(g_quark_from_static_string("pellumar-atspi"), 0, "no state set"), start);
  return present;
}

std::optional<qint64> AtspiFocusedFieldElement::processId() const {
  if (!accessible_ || session_.isCut()) return std::nullopt;
  GError* error = nullptr;
  const auto start = Clock::now();
  const guint pid = atspi_accessible_get_process_id(accessible_, &error);
  if (session_.failed(error, start)) return std::nullopt;
  return static_cast<qint64>(pid);
}

std::optional<QString> AtspiFocusedFieldElement::name() const {
  if (!accessible_ || session_.isCut()) return std::nullopt;
  GError* error = nullptr;
  const auto start = Clock::now();
  gchar* name = atspi_accessible_get_name(accessible_, &error);
  if (session_.failed(error, start) || !name) {
    g_free(name);
    return std::nullopt;
  }
  return takeText(name);
}

std::optional<QString> AtspiFocusedFieldElement::localizedRoleName() const {
  if (!accessible_ || session_.isCut()) return std::nullopt;
  GError* error = nullptr;
  const auto start = Clock::now();
  gchar* name = atspi_accessible_get_localized_role_name(accessible_, &error);
  if (session_.failed(error, start) || !name) {
    g_free(name);
    return std::nullopt;
  }
  return takeText(name);
}

std::optional<QString> AtspiFocusedFieldElement::attribute(const char* key) const {
  if (!accessible_ || session_.isCut()) return std::nullopt;
  GError* error = nullptr;
  const auto start = Clock::now();
  GHashTable* attributes = atspi_accessible_get_attributes(accessible_, &error);
  if (session_.failed(error, start) || !attributes) {
    if (attributes) g_hash_table_unref(attributes);
    return std::nullopt;
  }
  std::optional<QString> value;
  if (const auto* found = static_cast<const gchar*>(g_hash_table_lookup(attributes, key))) {
    value = QString::fromUtf8(found);
  }
  g_hash_table_unref(attributes);
  return value;
}

std::optional<QString> AtspiFocusedFieldElement::documentLocation() const {
  if (!accessible_ || session_.isCut()) return std::nullopt;
  AtspiDocument* document = atspi_accessible_get_document_iface(accessible_);
  if (!document) return std::nullopt;
  std::optional<QString> location;
  for (const char* key : {"DocURL", "URI"}) {
    GError* error = nullptr;
    const auto start = Clock::now();
    gchar* value = atspi_document_get_document_attribute_value(document, const_cast<gchar*>(key), &error);
    if (session_.failed(error, start) || !value || !*value) {
      g_free(value);
      continue;
    }
    location = takeText(value);
    break;
  }
  g_object_unref(document);
  return location;
}

std::unique_ptr<AtspiFocusedFieldElement> AtspiFocusedFieldElement::parent() const {
  if (!accessible_ || session_.isCut()) return nullptr;
  GError* error = nullptr;
  const auto start = Clock::now();
  AtspiAccessible* parent = atspi_accessible_get_parent(accessible_, &error);
  if (session_.failed(error, start) || !parent) {
    if (parent) g_object_unref(parent);
    return nullptr;
  }
  return std::make_unique<AtspiFocusedFieldElement>(parent, session_);
}

std::vector<std::unique_ptr<AtspiFocusedFieldElement>> AtspiFocusedFieldElement::childElements(qsizetype maximum) const {
  std::vector<std::unique_ptr<AtspiFocusedFieldElement>> children;
  if (!accessible_ || session_.isCut()) return children;
  GError* error = nullptr;
  auto start = Clock::now();
  const gint count = atspi_accessible_get_child_count(accessible_, &error);
  if (session_.failed(error, start) || count <= 0) return children;
  const gint taken = static_cast<gint>(std::min<qsizetype>(count, maximum));
  for (gint i = 0; i < taken && !session_.isCut(); ++i) {
    error = nullptr;
    start = Clock::now();
    AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible_, i, &error);
    if (session_.failed(error, start) || !child) {
      if (child) g_object_unref(child);
      continue;
    }
    children.push_back(std::make_unique<AtspiFocusedFieldElement>(child, session_));
  }
  return children;
}

QString AtspiFocusedFieldElement::role() const {
  const std::optional<AtspiRole> role = atspiRole();
  if (!role) return {};
  switch (*role) {
    case ATSPI_ROLE_PASSWORD_TEXT:
      return QStringLiteral("AXSecureTextField");
    case ATSPI_ROLE_ENTRY:
      return QStringLiteral("AXTextField");
    case ATSPI_ROLE_TEXT:
      // Toolkits mark multi-line text; a text without the mark is a single line (Qt marks
      // neither on a line edit).
      return hasState(ATSPI_STATE_MULTI_LINE) ? QStringLiteral("AXTextArea") : QStringLiteral("AXTextField");
    case ATSPI_ROLE_TERMINAL:
    case ATSPI_ROLE_DOCUMENT_TEXT:
      return QStringLiteral("AXTextArea");
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_HEADING:
    case ATSPI_ROLE_CAPTION:
      return QStringLiteral("AXStaticText");
    case ATSPI_ROLE_DOCUMENT_WEB:
      return QStringLiteral("AXWebArea");
    default: {
      gchar* name = atspi_role_get_name(*role);
      return name ? takeText(name) : QString();
    }
  }
}

QString AtspiFocusedFieldElement::subrole() const {
  if (atspiRole() == ATSPI_ROLE_PASSWORD_TEXT) return QStringLiteral("AXSecureTextField");
  const QString xmlRoles = attribute("xml-roles").value_or(QString());
  if (xmlRoles.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QStringLiteral("searchbox"))) {
    return QStringLiteral("AXSearchField");
  }
  return {};
}

std::optional<QString> AtspiFocusedFieldElement::value() const {
  const std::optional<TextState> state = textState();
  if (state && state->characterCount > 0) {
    if (std::optional<QString> content = text(0, state->characterCount)) return withoutObjectMarks(*content);
  }
  // A label tells its text as its name.
  const std::optional<AtspiRole> role = atspiRole();
  if (role == ATSPI_ROLE_LABEL || role == ATSPI_ROLE_STATIC || role == ATSPI_ROLE_HEADING) return name();
  return std::nullopt;
}

std::optional<QString> AtspiFocusedFieldElement::description() const {
  // A field's label is its accessible name; a label's name is its text, so its description.
  const std::optional<AtspiRole> role = atspiRole();
  if (role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_TEXT) {
    if (std::optional<QString> label = name(); label && !label->isEmpty()) return label;
  }
  if (!accessible_ || session_.isCut()) return std::nullopt;
  GError* error = nullptr;
  const auto start = Clock::now();
  gchar* description = atspi_accessible_get_description(accessible_, &error);
  if (session_.failed(error, start) || !description || !*description) {
    g_free(description);
    return std::nullopt;
  }
  return takeText(description);
}

std::vector<std::unique_ptr<AccessibleNode>> AtspiFocusedFieldElement::children(qsizetype maximum) const {
  std::vector<std::unique_ptr<AccessibleNode>> nodes;
  for (auto& child : childElements(maximum)) nodes.push_back(std::move(child));
  return nodes;
}

std::optional<AtspiFocusedFieldElement::TextState> AtspiFocusedFieldElement::textState() const {
  if (!accessible_ || session_.isCut()) return std::nullopt;
  AtspiText* textInterface = atspi_accessible_get_text_iface(accessible_);
  if (!textInterface) return std::nullopt;
  TextState state;
  GError* error = nullptr;
  auto start = Clock::now();
  state.characterCount = atspi_text_get_character_count(textInterface, &error);
  bool ok = !session_.failed(error, start);
  if (ok) {
    error = nullptr;
    start = Clock::now();
    state.caret = atspi_text_get_caret_offset(textInterface, &error);
    ok = !session_.failed(error, start);
  }
  if (ok) {
    error = nullptr;
    start = Clock::now();
    const gint selections = atspi_text_get_n_selections(textInterface, &error);
    if (!session_.failed(error, start) && selections > 0) {
      error = nullptr;
      start = Clock::now();
      AtspiRange* range = atspi_text_get_selection(textInterface, 0, &error);
      if (!session_.failed(error, start) && range && range->end_offset > range->start_offset) {
        state.selection = std::make_pair(qsizetype(range->start_offset), qsizetype(range->end_offset));
      }
      g_free(range);
    }
  }
  g_object_unref(textInterface);
  if (!ok) return std::nullopt;
  return state;
}

std::optional<QString> AtspiFocusedFieldElement::text(qsizetype start, qsizetype end) const {
  if (!accessible_ || session_.isCut()) return std::nullopt;
  AtspiText* textInterface = atspi_accessible_get_text_iface(accessible_);
  if (!textInterface) return std::nullopt;
  GError* error = nullptr;
  const auto callStart = Clock::now();
  gchar* content = atspi_text_get_text(textInterface, static_cast<gint>(start), static_cast<gint>(end), &error);
  g_object_unref(textInterface);
  if (session_.failed(error, callStart) || !content) {
    g_free(content);
    return std::nullopt;
  }
  return takeText(content);
}

}  // namespace pellumar::platform
