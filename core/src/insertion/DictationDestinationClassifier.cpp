#include "pellumar/core/insertion/DictationDestinationClassifier.h"

#include <QLatin1StringView>
#include <QList>
#include <algorithm>
#include <array>
#include "text/TextTrimming.h"

namespace pellumar::DictationDestinationClassifier {

namespace {

constexpr std::array agentPlaceholders = {
    "plan, search, build", "ask claude", "ask codex", "message claude", "ask cursor",
    "add a follow-up", "describe a task", "ask copilot", "implement a feature",
};

// The input markers that terminal-based coding agents draw before their prompt line.
const std::array<QString, 4> agentLineMarkers = {
    QStringLiteral("\u2502 >"), QStringLiteral("\u2502 \u203A"), QStringLiteral("\u258C"), QStringLiteral("\u203A"),
};

// The pieces between line feeds. A line feed right after a carriage return is part of a CR LF
// pair, which counts as one character of its own and does not split.
QList<QStringView> lines(QStringView text) {
  QList<QStringView> pieces;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('\n') && !(i > 0 && text.at(i - 1) == QLatin1Char('\r'))) {
      pieces.append(text.mid(start, i - start));
      start = i + 1;
    }
  }
  pieces.append(text.mid(start));
  return pieces;
}

bool boxDrawnAbove(const QString& recent) {
  QList<QStringView> nonEmpty;
  for (QStringView line : lines(recent)) {
    if (!line.isEmpty()) nonEmpty.append(line);
  }
  const qsizetype from = std::max<qsizetype>(0, nonEmpty.size() - 4);
  for (qsizetype i = from; i < nonEmpty.size(); ++i) {
    if (nonEmpty[i].contains(QStringLiteral("\u256D\u2500")) ||
        nonEmpty[i].contains(QStringLiteral("\u2500\u2500\u2500\u2500"))) {
      return true;
    }
  }
  return false;
}

}  // namespace

QString lastPromptLine(const QString& text) { return lines(text).last().toString(); }

bool isAgentPrompt(const QString& lastLine, const QString& recent, const QString& placeholder) {
  for (const char* phrase : agentPlaceholders) {
    if (placeholder.contains(QLatin1StringView(phrase))) return true;
  }
  const QStringView line = text::trimmedOfSpaces(lastLine);
  for (const QString& marker : agentLineMarkers) {
    if (line.startsWith(marker)) return true;
  }
  return line.startsWith(QLatin1Char('>')) && boxDrawnAbove(recent);
}

DictationDestination classify(const FocusedFieldTraits& field, DictationHostKind host) {
  QStringList classes;
  for (const QString& domClass : field.domClasses) classes.append(domClass.toLower());
  const QString placeholder = field.placeholder.value_or(QString()).toLower();
  const QString roleDescription = field.roleDescription.value_or(QString()).toLower();
  const auto anyClass = [&](auto&& test) {
    return std::any_of(classes.cbegin(), classes.cend(), test);
  };
  const bool searchField = field.subrole == QStringLiteral("AXSearchField");

  if (isAgentPrompt(lastPromptLine(field.textBeforeCursor), field.textBeforeCursor, placeholder)) {
    return DictationDestination::agentPrompt;
  }
  if (anyClass([](const QString& c) { return c.contains(QLatin1StringView("xterm")); })) {
    return DictationDestination::terminal;
  }
  if (roleDescription.contains(QLatin1StringView("terminal")) || roleDescription.contains(QLatin1StringView("shell"))) {
    return DictationDestination::terminal;
  }
  if (anyClass([](const QString& c) {
        return c.contains(QLatin1StringView("monaco")) || c.startsWith(QLatin1StringView("cm-")) ||
               c.contains(QLatin1StringView("codemirror")) || c.startsWith(QLatin1StringView("ace_"));
      })) {
    return DictationDestination::codeEditor;
  }
  if (roleDescription.contains(QLatin1StringView("source editor"))) return DictationDestination::codeEditor;
  if (host == DictationHostKind::agentApp && !searchField) return DictationDestination::agentPrompt;
  if (!placeholder.isEmpty() || searchField || !classes.isEmpty()) return DictationDestination::prose;
  switch (host) {
    case DictationHostKind::terminal:
      return DictationDestination::terminal;
    case DictationHostKind::codeEditor:
      return field.role == QStringLiteral("AXTextField") ? DictationDestination::prose : DictationDestination::codeEditor;
    case DictationHostKind::agentApp:
    case DictationHostKind::other:
      break;
  }
  return DictationDestination::prose;
}

}  // namespace pellumar::DictationDestinationClassifier
