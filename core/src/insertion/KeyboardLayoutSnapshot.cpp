#include "pellumar/core/insertion/KeyboardLayoutSnapshot.h"

#include <QList>

#include "base/Graphemes.h"

namespace pellumar {

const KeyboardLayoutSnapshot& KeyboardLayoutSnapshot::us() {
  static const KeyboardLayoutSnapshot snapshot{
      {}, {{QStringLiteral("a"), 0}, {QStringLiteral("c"), 8}, {QStringLiteral("v"), 9}, {QStringLiteral("z"), 6}}, {}};
  return snapshot;
}

namespace KeyboardLayoutSnapshots {

namespace {

// A control character anywhere, or nothing but white space, is no printable result.
std::optional<QString> printable(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  bool onlySpace = true;
  for (const uint scalar : text->toUcs4()) {
    if (QChar::category(scalar) == QChar::Other_Control) return std::nullopt;
    if (!QChar::isSpace(scalar)) onlySpace = false;
  }
  if (onlySpace) return std::nullopt;
  return text;
}

}  // namespace

const std::vector<quint16>& typingKeys() {
  static const std::vector<quint16> keys = [] {
    std::vector<quint16> result;
    for (quint16 code = 0; code <= 50; ++code) {
      if (code != 36 && code != 48 && code != 49) result.push_back(code);
    }
    return result;
  }();
  return keys;
}

KeyboardLayoutSnapshot build(const Translate& translate) {
  KeyboardLayoutSnapshot snapshot;
  struct StrokeLayer {
    Layer layer;
    bool shift;
    bool option;
  };
  for (const auto& [layer, shift, option] : {StrokeLayer{Layer::plain, false, false}, StrokeLayer{Layer::shift, true, false},
                                             StrokeLayer{Layer::option, false, true},
                                             StrokeLayer{Layer::shiftOption, true, true}}) {
    for (const auto code : typingKeys()) {
      const auto text = printable(translate(code, layer));
      if (!text || graphemes::split(*text).size() != 1) continue;
      snapshot.keyStrokes.try_emplace(*text, KeyStroke{code, shift, option});
    }
  }
  for (const auto code : typingKeys()) {
    if (const auto text = printable(translate(code, Layer::plain))) snapshot.labels[code] = label(*text);
    const auto command = printable(translate(code, Layer::command));
    if (!command) continue;
    const auto characters = graphemes::split(command->toLower());
    if (graphemes::split(*command).size() != 1 || characters.empty()) continue;
    snapshot.commandKeys.try_emplace(characters.front(), code);
  }
  return snapshot;
}

QString label(const QString& text) {
  const QString upper = text.toUpper();
  return graphemes::split(upper).size() == graphemes::split(text).size() ? upper : text;
}

}  // namespace KeyboardLayoutSnapshots

}  // namespace pellumar
