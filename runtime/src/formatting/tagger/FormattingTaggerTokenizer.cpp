/*
 * Reads a JSON tokenizer description and turns text into vocabulary ids by merging pairs of
 * symbols. parse fills the tables and the lists of steps, and refuses a normaliser, pre-tokeniser
 * or model type it does not handle, since passing over one would quietly change the ids. encode
 * then takes text through normalised and preTokenised and hands the pieces in order to
 * encodePiece, which appends to one list. The encoding methods are const and work from what parse
 * stored, so one text does not affect the next.
 */
#include "pellumar/runtime/formatting/tagger/FormattingTaggerTokenizer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <limits>

namespace pellumar {

namespace TaggerTokenizerReading {

// The byte-level alphabet: every byte as one printable character, so that pieces never hold
// spaces or control characters (printable ASCII and most of Latin-1 stand for themselves).
const std::array<char32_t, 256>& byteCharacters() {
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> characters{};
    // Bytes that cannot stand for themselves take the code points from 256 up, in byte order, so
    // no two bytes share a character. The space, byte 32, is the 33rd of them and becomes 256 + 32
    // = 288.
    char32_t next = 256;
    for (int b = 0; b < 256; ++b) {
      const bool itself = (b >= 33 && b <= 126) || (b >= 161 && b <= 172) || (b >= 174 && b <= 255);
      characters[static_cast<std::size_t>(b)] = itself ? static_cast<char32_t>(b) : next++;
    }
    return characters;
  }();
  return table;
}

// Works on the UTF-8 bytes, so one character can become several: "é" is the bytes C3 A9 and comes
// out as "Ã©".
QString byteLevelText(const QString& text) {
  QString mapped;
  for (const char byte : text.toUtf8()) {
    // Where char is signed, bytes above 127 are negative, so the cast is needed to index the
    // table.
    const char32_t c = byteCharacters()[static_cast<unsigned char>(byte)];
    mapped += QString::fromUcs4(&c, 1);
  }
  return mapped;
}

// GPT-2's pattern, which a byte-level pre-tokeniser applies when it splits by itself.
const QString byteLevelPattern = QStringLiteral(R"('s|'t|'re|'ve|'m|'ll|'d| ?\p{L}+| ?\p{N}+| ?[^\s\p{L}\p{N}]+|\s+(?!\S)|\s+)");

// A "Regex" entry wins over a "String" one, and a plain string is escaped so that its punctuation
// matches literally. A value that is no object reads as an empty one and ends in the error.
Expected<QRegularExpression, QString> pattern(const QJsonValue& value) {
  const QJsonObject object = value.toObject();
  QString source;
  if (object.contains(QStringLiteral("Regex"))) source = object.value(QStringLiteral("Regex")).toString();
  else if (object.contains(QStringLiteral("String")))
    source = QRegularExpression::escape(object.value(QStringLiteral("String")).toString());
  else return unexpected(QStringLiteral("a pattern is neither a string nor a regular expression"));
  QRegularExpression expression(source, QRegularExpression::UseUnicodePropertiesOption);
  if (!expression.isValid()) return unexpected(QStringLiteral("the pattern ") + source + " does not compile");
  return expression;
}

// The pieces of `text` around and at the matches of `expression`, as a splitting behaviour gives.
std::vector<QString> split(const QString& text, const QRegularExpression& expression, const QString& behaviour,
                           bool invert) {
  struct Part {
    QString text;
    bool match;
  };
  // First the text is cut into matches and the gaps between them, then the behaviour decides what
  // is joined. Splitting "a, b" at "," gives the parts "a", "," and " b". Removed leaves "a" and "
  // b", MergedWithPrevious gives "a," and " b", MergedWithNext gives "a" and ", b", and Isolated
  // keeps all three.
  std::vector<Part> parts;
  qsizetype at = 0;
  auto matches = expression.globalMatch(text);
  while (matches.hasNext()) {
    const auto match = matches.next();
    // An empty match adds no part and leaves `at` alone, so the text around it stays in one gap.
    if (match.capturedLength() == 0) continue;
    // With invert the roles swap: gaps count as matches and matches as ordinary text, so Removed
    // then keeps only what the expression matched.
    if (match.capturedStart() > at) parts.push_back({text.mid(at, match.capturedStart() - at), invert});
    parts.push_back({match.captured(), !invert});
    at = match.capturedEnd();
  }
  if (at < text.size()) parts.push_back({text.mid(at), invert});

  std::vector<QString> pieces;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto& part = parts[i];
    if (behaviour == QLatin1String("Removed")) {
      if (!part.match) pieces.push_back(part.text);
    } else if (behaviour == QLatin1String("MergedWithPrevious")) {
      if (part.match && !pieces.empty()) pieces.back() += part.text;
      else pieces.push_back(part.text);
    } else if (behaviour == QLatin1String("MergedWithNext")) {
      if (!pieces.empty() && i > 0 && parts[i - 1].match && !part.match) pieces.back() += part.text;
      else pieces.push_back(part.text);
    } else {
      pieces.push_back(part.text);  // isolated
    }
  }
  return pieces;
}

// The separator keeps different pairs apart: without it "ab" + "c" and "a" + "bc" would share one
// key and one rank. parse and encodePiece must both build their keys here.
QString mergeKey(const QString& left, const QString& right) { return left + QChar(0x1F) + right; }

}  // namespace TaggerTokenizerReading

namespace R = TaggerTokenizerReading;

Expected<FormattingTaggerTokenizer, QString> FormattingTaggerTokenizer::parse(const QByteArray& json) {
  QJsonParseError error{};
  const auto document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return unexpected(QStringLiteral("The tokenizer is not a JSON object: ") + error.errorString());
  const QJsonObject root = document.object();
  FormattingTaggerTokenizer tokenizer;

  // Normalisers, flattened.
  std::vector<QJsonObject> pending;
  // A missing or null normalizer leaves the list empty, and normalised then returns the text
  // unchanged.
  if (root.value(QStringLiteral("normalizer")).isObject()) pending.push_back(root.value(QStringLiteral("normalizer")).toObject());
  for (std::size_t i = 0; i < pending.size(); ++i) {
    // A copy, not a reference: the push_back below can reallocate `pending` while `n` is still
    // being read.
    const QJsonObject n = pending[i];
    const QString type = n.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("Sequence")) {
      for (const auto& inner : n.value(QStringLiteral("normalizers")).toArray()) pending.push_back(inner.toObject());
    } else if (type == QLatin1String("Replace")) {
      const QJsonObject p = n.value(QStringLiteral("pattern")).toObject();
      // Only literal replacements are taken, because normalised passes the pattern to
      // QString::replace as plain text.
      if (!p.contains(QStringLiteral("String")))
        return unexpected(QStringLiteral("The tokenizer replaces by a pattern this reader does not handle"));
      tokenizer.normalisers_.push_back(
          {Normaliser::Kind::replace, p.value(QStringLiteral("String")).toString(), n.value(QStringLiteral("content")).toString()});
    } else if (type == QLatin1String("Prepend")) {
      tokenizer.normalisers_.push_back({Normaliser::Kind::prepend, {}, n.value(QStringLiteral("prepend")).toString()});
    } else if (type == QLatin1String("NFC")) {
      tokenizer.normalisers_.push_back({Normaliser::Kind::nfc, {}, {}});
    } else if (type == QLatin1String("NFKC")) {
      tokenizer.normalisers_.push_back({Normaliser::Kind::nfkc, {}, {}});
    } else if (type == QLatin1String("NFD")) {
      tokenizer.normalisers_.push_back({Normaliser::Kind::nfd, {}, {}});
    } else if (type == QLatin1String("Lowercase")) {
      tokenizer.normalisers_.push_back({Normaliser::Kind::lowercase, {}, {}});
    } else {
      return unexpected(QStringLiteral("The tokenizer's normalizer \"") + type + "\" is not handled");
    }
  }

  // Pre-tokenisers, flattened in order.
  pending.clear();
  if (root.value(QStringLiteral("pre_tokenizer")).isObject())
    pending.push_back(root.value(QStringLiteral("pre_tokenizer")).toObject());
  std::vector<QJsonObject> flat;
  while (!pending.empty()) {
    const QJsonObject p = pending.front();
    pending.erase(pending.begin());
    if (p.value(QStringLiteral("type")).toString() == QLatin1String("Sequence")) {
      std::vector<QJsonObject> inner;
      for (const auto& each : p.value(QStringLiteral("pretokenizers")).toArray()) inner.push_back(each.toObject());
      // The inner steps go to the front, so they run where their sequence stood: a sequence of A
      // and B followed by C flattens to A, B, C, however deeply sequences are nested.
      pending.insert(pending.begin(), inner.begin(), inner.end());
    } else {
      flat.push_back(p);
    }
  }
  for (const auto& p : flat) {
    const QString type = p.value(QStringLiteral("type")).toString();
    PreTokeniser step{};
    if (type == QLatin1String("ByteLevel")) {
      step.kind = PreTokeniser::Kind::byteLevel;
      step.addPrefixSpace = p.value(QStringLiteral("add_prefix_space")).toBool(false);
      // The two defaults differ: a missing use_regex means that the step splits by itself, a
      // missing add_prefix_space that no space is added.
      step.useRegex = p.value(QStringLiteral("use_regex")).toBool(true);
      step.pattern = QRegularExpression(R::byteLevelPattern, QRegularExpression::UseUnicodePropertiesOption);
      tokenizer.byteLevel_ = true;
    } else if (type == QLatin1String("Metaspace")) {
      step.kind = PreTokeniser::Kind::metaspace;
      step.replacement = p.value(QStringLiteral("replacement")).toString(QStringLiteral("\u2581"));
      const QString scheme = p.value(QStringLiteral("prepend_scheme")).toString();
      // The older add_prefix_space flag counts only when no prepend_scheme is given. With neither
      // present the prefix is always added, with the flag false it is not, and a scheme of "first"
      // or "never" overrides the flag.
      const bool legacyPrefix = p.value(QStringLiteral("add_prefix_space")).toBool(scheme.isEmpty());
      step.prependAlways = scheme == QLatin1String("always") || (scheme.isEmpty() && legacyPrefix);
      step.prependFirst = scheme == QLatin1String("first");
      step.splitPieces = p.value(QStringLiteral("split")).toBool(true);
    } else if (type == QLatin1String("Split")) {
      step.kind = PreTokeniser::Kind::split;
      auto expression = R::pattern(p.value(QStringLiteral("pattern")));
      if (!expression) return unexpected(QStringLiteral("The tokenizer's split: ") + expression.error());
      step.pattern = *expression;
      // For a split step `replacement` holds the name of the behaviour, which preTokenised passes
      // on to split.
      step.replacement = p.value(QStringLiteral("behavior")).toString(QStringLiteral("Isolated"));
      step.invert = p.value(QStringLiteral("invert")).toBool(false);
      static const QStringList behaviours{QStringLiteral("Isolated"), QStringLiteral("Removed"),
                                          QStringLiteral("MergedWithPrevious"), QStringLiteral("MergedWithNext")};
      // Checked here because split treats a name it does not know as Isolated and reports nothing.
      if (!behaviours.contains(step.replacement))
        return unexpected(QStringLiteral("The tokenizer's split behaviour \"") + step.replacement + "\" is not handled");
    } else {
      return unexpected(QStringLiteral("The tokenizer's pre-tokenizer \"") + type + "\" is not handled");
    }
    tokenizer.preTokenisers_.push_back(step);
  }

  const QJsonObject model = root.value(QStringLiteral("model")).toObject();
  const QString modelType = model.value(QStringLiteral("type")).toString(QStringLiteral("BPE"));
  if (modelType != QLatin1String("BPE"))
    return unexpected(QStringLiteral("The tokenizer's model \"") + modelType + "\" is not handled");
  const QJsonObject vocabulary = model.value(QStringLiteral("vocab")).toObject();
  if (vocabulary.isEmpty()) return unexpected(QStringLiteral("The tokenizer has no vocabulary"));
  for (auto it = vocabulary.begin(); it != vocabulary.end(); ++it) {
    if (!it.value().isDouble()) return unexpected(QStringLiteral("The tokenizer's vocabulary entry ") + it.key() + " is not an id");
    tokenizer.vocabulary_.insert(it.key(), it.value().toInt());
  }
  // A merge's rank is its place in the list, and encodePiece joins lower ranks first, so the order
  // of the entries must be kept.
  int rank = 0;
  for (const auto& merge : model.value(QStringLiteral("merges")).toArray()) {
    QString left, right;
    if (merge.isArray() && merge.toArray().size() == 2) {
      left = merge.toArray().at(0).toString();
      right = merge.toArray().at(1).toString();
    } else {
      const QString text = merge.toString();
      // Searching from the second character keeps the left part from being empty. An entry that is
      // neither a pair nor a string reads as empty text, finds no space and is refused as well.
      const qsizetype space = text.indexOf(u' ', 1);
      if (space < 0) return unexpected(QStringLiteral("The tokenizer's merge \"") + text + "\" has no two parts");
      left = text.left(space);
      right = text.mid(space + 1);
    }
    tokenizer.mergeRanks_.insert(R::mergeKey(left, right), rank++);
  }
  tokenizer.byteFallback_ = model.value(QStringLiteral("byte_fallback")).toBool(false);
  tokenizer.ignoreMerges_ = model.value(QStringLiteral("ignore_merges")).toBool(false);
  const QString unknown = model.value(QStringLiteral("unk_token")).toString();
  // An unknown token that is not in the vocabulary gives -1, which encodePiece takes to mean that
  // there is none.
  if (!unknown.isEmpty()) tokenizer.unknownID_ = tokenizer.vocabulary_.value(unknown, -1);
  return tokenizer;
}

// The steps run in list order, each on the result of the one before. Prepend passes over empty
// text, so it does not create content from nothing.
QString FormattingTaggerTokenizer::normalised(QString text) const {
  for (const auto& n : normalisers_) {
    switch (n.kind) {
      case Normaliser::Kind::replace: text.replace(n.pattern, n.content); break;
      case Normaliser::Kind::prepend: if (!text.isEmpty()) text.prepend(n.content); break;
      case Normaliser::Kind::nfc: text = text.normalized(QString::NormalizationForm_C); break;
      case Normaliser::Kind::nfkc: text = text.normalized(QString::NormalizationForm_KC); break;
      case Normaliser::Kind::nfd: text = text.normalized(QString::NormalizationForm_D); break;
      case Normaliser::Kind::lowercase: text = text.toLower(); break;
    }
  }
  return text;
}

// Each step cuts up the pieces left by the step before it, and their order in the text is kept.
// Without steps the whole text is one piece.
std::vector<QString> FormattingTaggerTokenizer::preTokenised(const QString& text) const {
  std::vector<QString> pieces{text};
  for (const auto& step : preTokenisers_) {
    std::vector<QString> next;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      QString piece = pieces[i];
      switch (step.kind) {
        case PreTokeniser::Kind::byteLevel: {
          // Only the first piece that reaches this step can gain a space, so that the opening word
          // looks like a word inside a sentence.
          if (step.addPrefixSpace && i == 0 && !piece.startsWith(u' ')) piece.prepend(u' ');
          const auto parts = step.useRegex ? R::split(piece, step.pattern, QStringLiteral("Isolated"), false)
                                           : std::vector<QString>{piece};
          // Mapping comes after the split because the expression looks for real spaces and
          // letters. "Hi there" splits into "Hi" and " there", and only then does the space become
          // its printable character.
          for (const auto& part : parts) next.push_back(R::byteLevelText(part));
          break;
        }
        case PreTokeniser::Kind::metaspace: {
          piece.replace(u' ', step.replacement);
          if ((step.prependAlways || (step.prependFirst && i == 0)) && !piece.startsWith(step.replacement))
            piece.prepend(step.replacement);
          if (!step.splitPieces) {
            next.push_back(piece);
            break;
          }
          qsizetype start = 0;
          // The search starts past the first character, so a leading marker stays with its word:
          // "▁a▁b" is cut at 2 into "▁a" and "▁b". Not finding another gives -1, which ends the
          // loop.
          for (qsizetype at = piece.indexOf(step.replacement, 1); at > 0; at = piece.indexOf(step.replacement, at + 1)) {
            next.push_back(piece.mid(start, at - start));
            start = at;
          }
          next.push_back(piece.mid(start));
          break;
        }
        case PreTokeniser::Kind::split:
          for (auto& part : R::split(piece, step.pattern, step.replacement, step.invert)) next.push_back(std::move(part));
          break;
      }
    }
    pieces = std::move(next);
  }
  return pieces;
}

void FormattingTaggerTokenizer::encodePiece(const QString& piece, std::vector<int>& ids) const {
  if (piece.isEmpty()) return;
  // With ignoreMerges_ a piece that is a vocabulary entry as a whole is taken at once; other
  // pieces still go through the merges.
  if (ignoreMerges_ && vocabulary_.contains(piece)) {
    ids.push_back(vocabulary_.value(piece));
    return;
  }
  std::vector<QString> symbols;
  for (qsizetype i = 0; i < piece.size(); ++i) {
    // A surrogate pair is kept as one symbol, since half of it is no character and could not be
    // turned into UTF-8 for the byte fallback.
    const qsizetype length = piece.at(i).isHighSurrogate() && i + 1 < piece.size() ? 2 : 1;
    symbols.push_back(piece.mid(i, length));
    i += length - 1;
  }
  // Join the adjacent pair of the lowest rank until no pair has one.
  while (symbols.size() > 1) {
    // The pairs are scanned again after each join, as the new symbol forms new pairs. With the
    // merges "l o" and "lo w", "low" goes from l, o, w to lo, w and then to low.
    int best = std::numeric_limits<int>::max();
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < symbols.size(); ++i) {
      const auto found = mergeRanks_.constFind(R::mergeKey(symbols[i], symbols[i + 1]));
      // The strict comparison lets the leftmost of equal pairs win: "aaa" with the merge "a a"
      // becomes "aa", "a".
      if (found != mergeRanks_.constEnd() && *found < best) {
        best = *found;
        at = i;
      }
    }
    if (best == std::numeric_limits<int>::max()) break;
    symbols[at] += symbols[at + 1];
    symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(at) + 1);
  }
  for (const auto& symbol : symbols) {
    const auto found = vocabulary_.constFind(symbol);
    if (found != vocabulary_.constEnd()) {
      ids.push_back(*found);
      continue;
    }
    if (byteFallback_) {
      std::vector<int> bytes;
      for (const char byte : symbol.toUtf8()) {
        // Two upper-case digits are needed to match the vocabulary's spelling: a line feed, byte
        // 10, is looked up as "<0x0A>".
        const QString hex = QString::number(static_cast<unsigned char>(byte), 16).toUpper().rightJustified(2, u'0');
        const auto id = vocabulary_.constFind(QStringLiteral("<0x") + hex + u'>');
        if (id == vocabulary_.constEnd()) {
          // The fallback is all or nothing: if one byte has no entry, those already found are
          // dropped and the symbol is treated as unknown.
          bytes.clear();
          break;
        }
        bytes.push_back(*id);
      }
      if (!bytes.empty()) {
        ids.insert(ids.end(), bytes.begin(), bytes.end());
        continue;
      }
    }
    // Each symbol that could not be resolved gives its own unknown id. Without an unknown token it
    // adds nothing, so the ids need not cover the whole text.
    if (unknownID_ >= 0) ids.push_back(unknownID_);
  }
}

std::vector<int> FormattingTaggerTokenizer::encode(const QString& text) const {
  std::vector<int> ids;
  // Normalising must come first, as the pre-tokenisers split on what it produces. Merges happen
  // within a piece and never across two.
  for (const auto& piece : preTokenised(normalised(text))) encodePiece(piece, ids);
  return ids;
}

}  // namespace pellumar
