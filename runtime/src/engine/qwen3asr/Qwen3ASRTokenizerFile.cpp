/*
 * Derives one tokenizer document from the model folder's vocabulary, merge rules and tokenizer
 * configuration, and keeps it on disk beside them. Control runs from ensure to make, which reads
 * the three inputs in turn, hands them to document for assembly and serialises the result. The
 * first failure ends the run before anything is written, and travels up as a Failure holding
 * either a wrong-shape error or a file system error. Nothing is held between calls, so each ensure
 * reads the inputs again and compares the fresh bytes with the stored ones.
 */
#include "pellumar/runtime/engine/qwen3asr/Qwen3ASRTokenizerFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>
#include <algorithm>
#include <vector>

#include "pellumar/core/base/FolderFileReplace.h"
#include "pellumar/core/base/BoundedFileRead.h"

namespace pellumar {

QString TokenizerFileError::description() const {
  return QStringLiteral("Qwen3-ASR's ") + fileName + QStringLiteral(" could not be read.");
}

namespace Qwen3ASRTokenizerFile {

namespace TokenizerInputs {

const QString vocabName = QStringLiteral("vocab.json");
const QString mergesName = QStringLiteral("merges.txt");
const QString configName = QStringLiteral("tokenizer_config.json");

// Far above the pinned files (under 3 MB each), far below what would hurt: a wrong file in the
// folder is refused rather than read whole.
constexpr qint64 largestInput = 64LL * 1024 * 1024;

// The split step of the pre-tokenizer: contractions, letter runs with one leading non-letter,
// single digits, punctuation runs, line breaks and other white space.
const QString splitPattern =
    QStringLiteral(R"((?i:'s|'t|'re|'ve|'m|'ll|'d)|[^\r\n\p{L}\p{N}]?\p{L}+|\p{N}| ?[^\s\p{L}\p{N}]+[\r\n]*|\s*[\r\n]+|\s+(?!\S)|\s+)");

// For input that was read but has the wrong shape. The result names only the file, so a bad merge
// line and a bad token entry differ in the message by file name alone.
Unexpected<Failure> malformed(const QString& name) { return unexpected(Failure(TokenizerFileError::malformed(name))); }

Expected<QByteArray, Failure> read(const QString& folder, const QString& name) {
  auto bytes = readBoundedRegularFile(QDir(folder).filePath(name), largestInput);
  if (!bytes) return unexpected(Failure(bytes.error()));
  return std::move(bytes).value();
}

// The top-level object of a JSON input; not JSON at all is the parser's error, anything but an
// object the file's wrong shape.
Expected<QJsonObject, Failure> readObject(const QString& folder, const QString& name) {
  auto bytes = read(folder, name);
  if (!bytes) return unexpected(bytes.error());
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
  // Checked before the shape, because a failed parse also leaves a document that is not an object
  // and the parser's message would be lost. A file holding just [] parses, and is refused by the
  // next check instead.
  if (error.error != QJsonParseError::NoError) {
    return unexpected(Failure(FileSystemError{FileSystemError::Kind::invalidContent, error.errorString()}));
  }
  if (!document.isObject()) return malformed(name);
  return document.object();
}

// One rule's two strings: the line split at its first space after any leading spaces, the second
// being the rest of the line. A line that gives fewer than two non-empty pieces is no rule.
std::optional<std::pair<QString, QString>> mergeRule(const QString& line) {
  qsizetype start = 0;
  while (start < line.size() && line[start] == u' ') ++start;
  // The scan stopped at a non-space or at the end, so a space found here always leaves a non-empty
  // first piece. A line of spaces only finds none. For "  a b c", start is 2 and space is 3,
  // giving "a" and "b c".
  const qsizetype space = line.indexOf(u' ', start);
  if (space < 0) return std::nullopt;
  const QString rest = line.sliced(space + 1);
  // "a " ends at its separator: there is a first piece but no second.
  if (rest.isEmpty()) return std::nullopt;
  return std::make_pair(line.sliced(start, space - start), rest);
}

Expected<QJsonArray, Failure> readMerges(const QString& folder) {
  auto bytes = read(folder, mergesName);
  if (!bytes) return unexpected(bytes.error());
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoding runs on conversion to QString, so hasError means something only after this line.
  // Being stateless, the decoder also counts a character cut off at the end of the file as an
  // error.
  const QString text = utf8(*bytes);
  if (utf8.hasError()) {
    return unexpected(Failure(FileSystemError{FileSystemError::Kind::invalidContent,
                                              QStringLiteral("the file is not UTF-8 text")}));
  }
  QJsonArray merges;
  // Empty parts are skipped because the final line break would otherwise yield an empty line,
  // which is no rule and would fail the whole file. File order is kept: in BPE an earlier merge
  // has priority over a later one.
  for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
    // Must come before the rule is parsed: "#version: 0.2" would pass as a merge of "#version:"
    // and "0.2". Other lines starting with # are treated as rules.
    if (line.startsWith(QLatin1String("#version"))) continue;
    const auto rule = mergeRule(line);
    if (!rule) return malformed(mergesName);
    merges.append(QJsonArray{rule->first, rule->second});
  }
  return merges;
}

// A decimal id: an optional sign, then digits only, within 64 bits.
std::optional<qint64> decimalID(const QString& key) {
  const qsizetype digitsFrom = (key.startsWith(u'+') || key.startsWith(u'-')) ? 1 : 0;
  // Refuses an empty key and a lone sign.
  if (key.size() == digitsFrom) return std::nullopt;
  // Checked by hand because toLongLong ignores surrounding white space, so " 12" would otherwise
  // count as an id.
  for (qsizetype i = digitsFrom; i < key.size(); ++i) {
    if (key[i] < u'0' || key[i] > u'9') return std::nullopt;
  }
  bool ok = false;
  const qint64 id = key.toLongLong(&ok);
  // Digits alone can still overflow: 9223372036854775808 is one past the largest value.
  if (!ok) return std::nullopt;
  return id;
}

// A missing flag, or one that is not a JSON boolean, such as 1 or "true", reads as false. Unlike a
// bad id or content, it does not fail the file.
bool flag(const QJsonObject& entry, const char* name) {
  const QJsonValue value = entry.value(QLatin1String(name));
  return value.isBool() && value.toBool();
}

Expected<QJsonArray, Failure> readAddedTokens(const QString& folder) {
  auto config = readObject(folder, configName);
  if (!config) return unexpected(config.error());
  const QJsonValue decoder = config->value(QLatin1String("added_tokens_decoder"));
  // A missing member fails here too, while an empty object is accepted and gives no added tokens.
  if (!decoder.isObject()) return malformed(configName);
  std::vector<std::pair<qint64, QJsonObject>> tokens;
  const QJsonObject members = decoder.toObject();
  for (auto member = members.begin(); member != members.end(); ++member) {
    if (!member.value().isObject()) return malformed(configName);
    const QJsonObject entry = member.value().toObject();
    const auto id = decimalID(member.key());
    const QJsonValue content = entry.value(QLatin1String("content"));
    if (!id || !content.isString()) return malformed(configName);
    tokens.emplace_back(*id, QJsonObject{{QStringLiteral("id"), *id},
                                         {QStringLiteral("content"), content},
                                         {QStringLiteral("single_word"), flag(entry, "single_word")},
                                         {QStringLiteral("lstrip"), flag(entry, "lstrip")},
                                         {QStringLiteral("rstrip"), flag(entry, "rstrip")},
                                         {QStringLiteral("normalized"), flag(entry, "normalized")},
                                         {QStringLiteral("special"), flag(entry, "special")}});
  }
  // The members arrive in text order of their keys, where "100" comes before "99", so they are
  // sorted again by number. Keys such as "07" and "7" give the same id; both stay, in their key
  // order.
  std::stable_sort(tokens.begin(), tokens.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QJsonArray sorted;
  for (auto& [id, token] : tokens) sorted.append(std::move(token));
  return sorted;
}

// One slot of a post-processing template: which input sequence goes there and the type id its
// tokens get.
QJsonObject sequence(const char* id, int typeID) {
  return QJsonObject{{QStringLiteral("Sequence"),
                      QJsonObject{{QStringLiteral("id"), QLatin1String(id)}, {QStringLiteral("type_id"), typeID}}}};
}

// Serves both as the second pre-tokenizing step and as the decoder. The pre-tokenizer passes
// useRegex as false because the split step has already cut the text, and the built-in pattern
// would cut it again.
QJsonObject byteLevel(bool addPrefixSpace, bool useRegex) {
  return QJsonObject{{QStringLiteral("type"), QStringLiteral("ByteLevel")},
                     {QStringLiteral("add_prefix_space"), addPrefixSpace},
                     {QStringLiteral("trim_offsets"), true},
                     {QStringLiteral("use_regex"), useRegex}};
}

QJsonObject document(QJsonObject vocabulary, QJsonArray merges, QJsonArray addedTokens) {
  // Isolated makes each match a piece of its own: "it's 42" becomes "it", "'s", " ", "4" and "2".
  // This step has to precede the byte-level one, since its letter and digit classes need the real
  // characters, not the symbols that stand for bytes.
  const QJsonObject split{{QStringLiteral("type"), QStringLiteral("Split")},
                          {QStringLiteral("pattern"), QJsonObject{{QStringLiteral("Regex"), splitPattern}}},
                          {QStringLiteral("behavior"), QStringLiteral("Isolated")},
                          {QStringLiteral("invert"), false}};
  const QJsonObject model{{QStringLiteral("type"), QStringLiteral("BPE")},
                          {QStringLiteral("dropout"), QJsonValue::Null},
                          {QStringLiteral("unk_token"), QJsonValue::Null},
                          {QStringLiteral("continuing_subword_prefix"), QString()},
                          {QStringLiteral("end_of_word_suffix"), QString()},
                          {QStringLiteral("fuse_unk"), false},
                          {QStringLiteral("byte_fallback"), false},
                          {QStringLiteral("ignore_merges"), false},
                          {QStringLiteral("vocab"), std::move(vocabulary)},
                          {QStringLiteral("merges"), std::move(merges)}};
  return QJsonObject{
      {QStringLiteral("version"), QStringLiteral("1.0")},
      {QStringLiteral("truncation"), QJsonValue::Null},
      {QStringLiteral("padding"), QJsonValue::Null},
      {QStringLiteral("added_tokens"), std::move(addedTokens)},
      {QStringLiteral("normalizer"), QJsonObject{{QStringLiteral("type"), QStringLiteral("NFC")}}},
      {QStringLiteral("pre_tokenizer"),
       QJsonObject{{QStringLiteral("type"), QStringLiteral("Sequence")},
                   {QStringLiteral("pretokenizers"), QJsonArray{split, byteLevel(false, false)}}}},
      {QStringLiteral("post_processor"),
       QJsonObject{{QStringLiteral("type"), QStringLiteral("TemplateProcessing")},
                   {QStringLiteral("single"), QJsonArray{sequence("A", 0)}},
                   {QStringLiteral("pair"), QJsonArray{sequence("A", 0), sequence("B", 1)}},
                   {QStringLiteral("special_tokens"), QJsonObject{}}}},
      {QStringLiteral("decoder"), byteLevel(true, true)},
      {QStringLiteral("model"), model},
  };
}

}  // namespace TokenizerInputs

QString description(const Failure& failure) {
  if (const auto* error = std::get_if<TokenizerFileError>(&failure)) return error->description();
  return std::get<FileSystemError>(failure).message;
}

// Touches no file but the inputs, and equal inputs give equal bytes, which the comparison in
// ensure relies on. When several inputs are bad, the one read first is reported: vocabulary, then
// merges, then configuration.
Expected<QByteArray, Failure> make(const QString& folder) {
  using namespace TokenizerInputs;
  auto vocabulary = readObject(folder, vocabName);
  if (!vocabulary) return unexpected(vocabulary.error());
  auto merges = readMerges(folder);
  if (!merges) return unexpected(merges.error());
  auto addedTokens = readAddedTokens(folder);
  if (!addedTokens) return unexpected(addedTokens.error());
  // Qt keeps the members of a JSON object ordered by key, so the compact text has sorted keys.
  return QJsonDocument(document(std::move(vocabulary).value(), std::move(merges).value(), std::move(addedTokens).value()))
      .toJson(QJsonDocument::Compact);
}

// The engine's load calls this after verifying the pinned files and before the runtime reads the
// folder. Success means the stored file matched or has just been replaced.
Status<Failure> ensure(const QString& folder) {
  auto bytes = make(folder);
  if (!bytes) return unexpected(bytes.error());
  const QString path = QDir(folder).filePath(filename);
  // Kept only when it is a regular file of these bytes; a link, a FIFO or anything else there is
  // replaced by a file of our own, never written through nor waited on.
  if (!QFileInfo(path).isSymLink()) {
    auto existing = readBoundedRegularFile(path, TokenizerInputs::largestInput);
    // Failing to read the existing file is no error: a missing or oversized one simply falls
    // through to the replacement. The comparison is byte for byte, so the same JSON with other
    // spacing is replaced as well.
    if (existing && *existing == *bytes) return Done{};
  }
  auto written = replaceFileInFolder(folder, filename, *bytes);
  if (!written) return unexpected(Failure(written.error()));
  return Done{};
}

}  // namespace Qwen3ASRTokenizerFile

}  // namespace pellumar
