#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/LocalIntelligenceError.h"
#include "pellumar/core/text/models/LocalTextModelRunner.h"
#include "pellumar/runtime/textmodel/VornPolishTokenizer.h"

struct llama_adapter_lora;
struct llama_context;
struct llama_model;

namespace pellumar {

// One loaded text model and its context, as llama.cpp keeps them. Not thread-safe: its owner runs
// one generation at a time.
class LlamaSession {
 public:
  // Routes llama.cpp's log and starts its backend, once for the process.
  static void initialiseBackend();
  // Loads the GGUF at `path`; answers why it could not.
  static Expected<std::unique_ptr<LlamaSession>, QString> load(const QString& path, int threadCount);
  ~LlamaSession();
  LlamaSession(const LlamaSession&) = delete;
  LlamaSession& operator=(const LlamaSession&) = delete;

  // Applies the low-rank adapter (a GGUF LoRA file made for this model) at `path` to every answer
  // from now on; answers why it could not.
  Expected<Done, QString> applyAdapter(const QString& path);

  // The request's prompt as the model reads it: its chat template over the instructions (as the
  // system message, when there are any) and the prompt (the user's), opened for the assistant.
  std::string chatPrompt(const TextGenerationRequest& request) const;
  // The ids of that prompt as the model is given them: the frame's markers as its special tokens,
  // the instructions and the prompt as text only.
  std::vector<int32_t> promptTokens(const TextGenerationRequest& request) const;
  // A generated answer, and whether it reached the request's token limit before the model ended
  // it (an end-of-generation token): then it is the start of an answer only.
  struct Answer {
    QString text;
    bool reachedTokenLimit = false;
    // The prompt's tokens and the answer's, for the runtime's log of each answer.
    int promptTokens = 0;
    int answerTokens = 0;
  };
  // The most positions a context is ever made with, prompt and answer together: a context's
  // memory grows with it (about 110 KiB a position for Qwen3 1.7B, so some 0.9 GB here), and the
  // application's prompts (a dictation, a bounded selection) are far shorter.
  static constexpr int mostContextTokens = 8192;
  // The positions a prompt and its answer may take for this model: its trained context, within
  // the cap above. A longer request is refused with `promptTooLong` before a context is made.
  int contextBound() const;
  // The positions of the context made so far (0 before the first generation).
  int contextLength() const { return contextLength_; }
  // The greedy answer to `request`, stopped within a token once `stop` is stopped.
  Expected<Answer, LocalIntelligenceError> generate(const TextGenerationRequest& request, std::stop_token stop);

 private:
  LlamaSession(llama_model* model, int threadCount);
  // A context of at least `tokens` positions (kept from one generation to the next, grown when a
  // longer one comes); false when llama.cpp cannot make one.
  bool ensureContext(int tokens);

  llama_model* model_;
  // Owned by the model, which frees it with itself.
  llama_adapter_lora* adapter_ = nullptr;
  llama_context* context_ = nullptr;
  int contextLength_ = 0;
  int threadCount_;
  // The model's own tokenizer and chat template.
  VornPolishTokenizerAdapter tokenizer_;
  // What the abort callback of the running decode reads.
  std::stop_token decoding_;
};

}  // namespace pellumar
