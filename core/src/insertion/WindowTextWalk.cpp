#include "pellumar/core/insertion/WindowTextWalk.h"

#include <deque>

#include "base/Graphemes.h"

namespace pellumar::WindowTextWalk {

namespace {

const QString secureField = QStringLiteral("AXSecureTextField");

bool isRecipientLabel(const std::optional<QString>& description) {
  if (!description) return false;
  const QString label = description->toLower();
  return label == u"to:" || label == u"cc:" || label == u"to" || label == u"cc";
}

}  // namespace

QStringList collect(const AccessibleNode& window, const QString& title, qsizetype maximumNodes,
                    qsizetype maximumCharacters, const std::function<bool()>& isCut) {
  QStringList texts;
  if (!title.isEmpty()) texts.append(title);

  // The window itself is borrowed; the elements found below it are owned by the queue.
  std::deque<std::unique_ptr<AccessibleNode>> owned;
  std::deque<const AccessibleNode*> queue{&window};
  qsizetype budget = std::max<qsizetype>(0, maximumNodes);
  qsizetype characters = 0;
  while (!queue.empty() && budget > 0 && characters < maximumCharacters) {
    if (isCut && isCut()) break;
    --budget;
    const AccessibleNode* node = queue.front();
    queue.pop_front();
    const QString role = node->role();
    if (role == secureField || node->subrole() == secureField) continue;
    if (role == u"AXStaticText" || role == u"AXTextField") {
      const std::optional<QString> value = node->value();
      const QString text = (value ? *value : node->description().value_or(QString())).trimmed();
      const qsizetype length = graphemes::count(text);
      if (!text.isEmpty() && length <= longestText) {
        texts.append(isRecipientLabel(node->description()) ? QStringLiteral("To: ") + text : text);
        characters += length;
      }
    }
    for (auto& child : node->children(childrenPerElement)) {
      queue.push_back(child.get());
      owned.push_back(std::move(child));
    }
  }
  return texts;
}

}  // namespace pellumar::WindowTextWalk
