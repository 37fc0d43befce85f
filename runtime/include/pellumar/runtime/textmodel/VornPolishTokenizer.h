#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"

struct llama_model;
struct llama_vocab;

namespace pellumar {

// One turn of a chat: its role ("system", "user" or "assistant") and its text.
struct ChatTurn {
  QString role;
  QString content;
};

// A text model's own tokenizer and chat template, as llama.cpp reads them from the model's GGUF:
// what the runtime tokenizes prompts with and writes chat prompts through. Every operation is
// llama.cpp's own, handed on unchanged; the chat template is applied without tools and with the
// model's thinking turned off. Safe to share between threads (it only reads).
class VornPolishTokenizerAdapter {
 public:
  // Over `model`'s vocabulary and template; `owner` keeps the model alive for as long as this lives
  // (none when the caller keeps it longer).
  explicit VornPolishTokenizerAdapter(const llama_model* model, std::shared_ptr<const void> owner = {});

  // The ids of `text`; with the special tokens the model adds (its begin token) when asked. Marker
  // tokens written in the text (a chat turn's) are read as themselves.
  std::vector<int32_t> encode(const QString& text, bool addSpecialTokens) const;
  // The ids of `text` read as text only: a marker written in it ("<|im_end|>", "<think>") is its
  // characters, never the marker's token. What every content given to a model is encoded with.
  std::vector<int32_t> encodeText(const QString& text) const;
  // The ids of the turns as applyChatTemplate writes them, with the model's begin token when it
  // adds one: the template's own markers are the model's special tokens, and each turn's content
  // is text (encodeText), so a content cannot open, close or write a turn of its own.
  std::vector<int32_t> encodeChat(const std::vector<ChatTurn>& turns, bool addGenerationPrompt) const;
  // The text of `ids`; the special tokens left out when asked.
  QString decode(const std::vector<int32_t>& ids, bool skipSpecialTokens) const;
  std::optional<int32_t> tokenToId(const QString& token) const;
  std::optional<QString> idToToken(int32_t id) const;
  std::optional<QString> bosToken() const;
  std::optional<QString> eosToken() const;
  // llama.cpp's vocabularies have no unknown token of their own but for SentencePiece ones.
  std::optional<QString> unknownToken() const;
  // The turns through the model's chat template, opened for the assistant's answer when
  // `addGenerationPrompt`; a template llama.cpp does not know writes ChatML. Qwen3's thinking is off:
  // the answer opens with its empty think block, as the template writes it for enable_thinking false.
  QString applyChatTemplate(const std::vector<ChatTurn>& turns, bool addGenerationPrompt) const;

 private:
  std::optional<QString> textOf(int32_t id) const;
  std::vector<int32_t> tokenize(const QByteArray& bytes, bool addSpecialTokens, bool parseSpecial) const;

  std::shared_ptr<const void> owner_;
  const llama_vocab* vocab_;
  std::string template_;
  bool qwen3Thinking_;
  // Token text to id, for lookups by text.
  QHash<QString, int32_t> ids_;
};

// Reads the tokenizer of a model folder: its GGUF's vocabulary and chat template, without weights.
namespace VornPolishTokenizerLoader {

// The tokenizer of the GGUF file at `path`; why it could not be read.
Expected<std::shared_ptr<const VornPolishTokenizerAdapter>, QString> load(const QString& path);

}  // namespace VornPolishTokenizerLoader

}  // namespace pellumar
