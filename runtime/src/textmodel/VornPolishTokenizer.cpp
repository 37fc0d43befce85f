#include "pellumar/runtime/textmodel/VornPolishTokenizer.h"

#include <llama.h>

#include <QFile>
#include <algorithm>

#include "textmodel/LlamaLog.h"
#include "textmodel/LlamaSession.h"

namespace pellumar {

namespace vornpolishtokenizer {

// llama.cpp's own chat formatting knows no Jinja: it recognises a template by what it contains and
// writes the turns itself. Qwen3's template turns its thinking off (enable_thinking false) by
// opening the answer with an empty think block, which the built-in formatting never writes, so the
// block is ours to add, or the model reasons aloud before it answers. Qwen3's is a ChatML template
// that knows think blocks.
bool isQwen3Template(const std::string& chatTemplate) {
  return chatTemplate.find("<|im_start|>") != std::string::npos && chatTemplate.find("<think>") != std::string::npos;
}

constexpr const char* emptyThinkBlock = "<think>\n\n</think>\n\n";

int32_t applyTemplate(const char* chatTemplate, const std::vector<llama_chat_message>& messages, bool open,
                      std::string& formatted) {
  int32_t length = llama_chat_apply_template(chatTemplate, messages.data(), messages.size(), open, formatted.data(),
                                             static_cast<int32_t>(formatted.size()));
  if (length > static_cast<int32_t>(formatted.size())) {
    formatted.resize(static_cast<size_t>(length));
    length = llama_chat_apply_template(chatTemplate, messages.data(), messages.size(), open, formatted.data(),
                                       static_cast<int32_t>(formatted.size()));
  }
  return length;
}

struct ModelFree {
  void operator()(const llama_model* model) const { llama_model_free(const_cast<llama_model*>(model)); }
};

}  // namespace vornpolishtokenizer

VornPolishTokenizerAdapter::VornPolishTokenizerAdapter(const llama_model* model, std::shared_ptr<const void> owner)
    : owner_(std::move(owner)), vocab_(llama_model_get_vocab(model)) {
  const char* chatTemplate = llama_model_chat_template(model, nullptr);
  // A model without a template of its own gets llama.cpp's default, ChatML.
  template_ = chatTemplate ? chatTemplate : "chatml";
  qwen3Thinking_ = vornpolishtokenizer::isQwen3Template(template_);
  const int32_t count = llama_vocab_n_tokens(vocab_);
  ids_.reserve(count);
  for (int32_t id = 0; id < count; ++id) ids_.insert(QString::fromUtf8(llama_vocab_get_text(vocab_, id)), id);
}

std::vector<int32_t> VornPolishTokenizerAdapter::tokenize(const QByteArray& bytes, bool addSpecialTokens,
                                                         bool parseSpecial) const {
  const int32_t needed = -llama_tokenize(vocab_, bytes.constData(), static_cast<int32_t>(bytes.size()), nullptr, 0,
                                         addSpecialTokens, parseSpecial);
  if (needed <= 0) return {};
  std::vector<int32_t> tokens(static_cast<size_t>(needed));
  const int32_t written = llama_tokenize(vocab_, bytes.constData(), static_cast<int32_t>(bytes.size()), tokens.data(),
                                         needed, addSpecialTokens, parseSpecial);
  tokens.resize(static_cast<size_t>(std::max(written, 0)));
  return tokens;
}

std::vector<int32_t> VornPolishTokenizerAdapter::encode(const QString& text, bool addSpecialTokens) const {
  return tokenize(text.toUtf8(), addSpecialTokens, true);
}

std::vector<int32_t> VornPolishTokenizerAdapter::encodeText(const QString& text) const {
  // With special-token parsing off llama.cpp still reads the vocabulary's user-defined added tokens
  // (Qwen3's "<think>" and "</think>") as themselves wherever their text appears. Every such marker
  // opens with "<", so the text is tokenised in pieces that each end just after a "<": no piece
  // holds a whole marker, and the marker's characters stay characters.
  const QByteArray bytes = text.toUtf8();
  std::vector<int32_t> tokens;
  qsizetype start = 0;
  while (start < bytes.size()) {
    const qsizetype open = bytes.indexOf('<', start);
    const qsizetype end = open < 0 ? bytes.size() : open + 1;
    const std::vector<int32_t> piece = tokenize(bytes.mid(start, end - start), false, false);
    tokens.insert(tokens.end(), piece.begin(), piece.end());
    start = end;
  }
  return tokens;
}

std::vector<int32_t> VornPolishTokenizerAdapter::encodeChat(const std::vector<ChatTurn>& turns,
                                                           bool addGenerationPrompt) const {
  // The template is written over place-holders in place of the contents, so that what is frame
  // and what is content is known by position; each place-holder is then replaced by its content's
  // text tokens. The place-holder is one that no content holds.
  QString holder = QChar(0x1F) + QStringLiteral("pellumar-content-");
  const auto anyHolds = [&turns](const QString& text) {
    return std::any_of(turns.begin(), turns.end(), [&text](const ChatTurn& turn) { return turn.content.contains(text); });
  };
  while (anyHolds(holder)) holder += QLatin1Char('#');
  std::vector<ChatTurn> framed = turns;
  for (size_t index = 0; index < framed.size(); ++index)
    framed[index].content = holder + QString::number(index) + QChar(0x1F);
  const QString frame = applyChatTemplate(framed, addGenerationPrompt);

  std::vector<int32_t> tokens;
  qsizetype at = 0;
  bool first = true;
  const auto appendFrame = [&](const QString& piece) {
    // The begin token, when the model adds one, opens the whole prompt, once.
    const std::vector<int32_t> ids = tokenize(piece.toUtf8(), first, true);
    tokens.insert(tokens.end(), ids.begin(), ids.end());
    first = false;
  };
  for (size_t index = 0; index < turns.size(); ++index) {
    const QString marker = holder + QString::number(index) + QChar(0x1F);
    const qsizetype found = frame.indexOf(marker, at);
    // A template that leaves a turn out (or repeats it) writes only what it wrote.
    if (found < 0) continue;
    appendFrame(frame.mid(at, found - at));
    const std::vector<int32_t> content = encodeText(turns[index].content);
    tokens.insert(tokens.end(), content.begin(), content.end());
    at = found + marker.size();
  }
  appendFrame(frame.mid(at));
  return tokens;
}

QString VornPolishTokenizerAdapter::decode(const std::vector<int32_t>& ids, bool skipSpecialTokens) const {
  std::string text(ids.size() * 8 + 16, '\0');
  int32_t length = llama_detokenize(vocab_, ids.data(), static_cast<int32_t>(ids.size()), text.data(),
                                    static_cast<int32_t>(text.size()), skipSpecialTokens, !skipSpecialTokens);
  if (length < 0) {
    text.resize(static_cast<size_t>(-length));
    length = llama_detokenize(vocab_, ids.data(), static_cast<int32_t>(ids.size()), text.data(),
                              static_cast<int32_t>(text.size()), skipSpecialTokens, !skipSpecialTokens);
  }
  return QString::fromUtf8(text.data(), std::max(length, 0));
}

std::optional<int32_t> VornPolishTokenizerAdapter::tokenToId(const QString& token) const {
  const auto found = ids_.constFind(token);
  if (found == ids_.constEnd()) return std::nullopt;
  return *found;
}

std::optional<QString> VornPolishTokenizerAdapter::textOf(int32_t id) const {
  if (id < 0 || id >= llama_vocab_n_tokens(vocab_)) return std::nullopt;
  return QString::fromUtf8(llama_vocab_get_text(vocab_, id));
}

std::optional<QString> VornPolishTokenizerAdapter::idToToken(int32_t id) const { return textOf(id); }
std::optional<QString> VornPolishTokenizerAdapter::bosToken() const { return textOf(llama_vocab_bos(vocab_)); }
std::optional<QString> VornPolishTokenizerAdapter::eosToken() const { return textOf(llama_vocab_eos(vocab_)); }

std::optional<QString> VornPolishTokenizerAdapter::unknownToken() const {
  if (llama_vocab_type(vocab_) != LLAMA_VOCAB_TYPE_SPM) return std::nullopt;
  return tokenToId(QStringLiteral("<unk>")) ? std::optional<QString>(QStringLiteral("<unk>")) : std::nullopt;
}

QString VornPolishTokenizerAdapter::applyChatTemplate(const std::vector<ChatTurn>& turns, bool addGenerationPrompt) const {
  std::vector<QByteArray> roles;
  std::vector<QByteArray> contents;
  size_t total = 0;
  for (const ChatTurn& turn : turns) {
    roles.push_back(turn.role.toUtf8());
    contents.push_back(turn.content.toUtf8());
    total += static_cast<size_t>(contents.back().size());
  }
  std::vector<llama_chat_message> messages;
  for (size_t index = 0; index < turns.size(); ++index) {
    messages.push_back({roles[index].constData(), contents[index].constData()});
  }
  std::string formatted(2 * total + 256, '\0');
  int32_t length = vornpolishtokenizer::applyTemplate(template_.c_str(), messages, addGenerationPrompt, formatted);
  if (length < 0) {
    // A template llama.cpp does not recognise: the turns in ChatML, which most chat models read.
    LlamaLog::warn(QStringLiteral("the text model's chat template is not one llama.cpp knows; using ChatML"));
    length = vornpolishtokenizer::applyTemplate("chatml", messages, addGenerationPrompt, formatted);
  }
  formatted.resize(static_cast<size_t>(std::max(length, 0)));
  if (qwen3Thinking_ && addGenerationPrompt) formatted += vornpolishtokenizer::emptyThinkBlock;
  return QString::fromStdString(formatted);
}

namespace VornPolishTokenizerLoader {

Expected<std::shared_ptr<const VornPolishTokenizerAdapter>, QString> load(const QString& path) {
  LlamaSession::initialiseBackend();
  llama_model_params parameters = llama_model_default_params();
  parameters.n_gpu_layers = 0;
  parameters.vocab_only = true;
  llama_model* model = llama_model_load_from_file(QFile::encodeName(path).constData(), parameters);
  if (!model) return unexpected(QStringLiteral("llama.cpp could not read the tokenizer of %1").arg(path));
  std::shared_ptr<const llama_model> owner(model, vornpolishtokenizer::ModelFree{});
  return std::make_shared<const VornPolishTokenizerAdapter>(model, owner);
}

}  // namespace VornPolishTokenizerLoader

}  // namespace pellumar
