#include "textmodel/LlamaSession.h"

#include <llama.h>

#include <QFile>
#include <algorithm>
#include <mutex>

#include "textmodel/LlamaLog.h"

namespace pellumar {

namespace llamasession {

struct SamplerFree {
  void operator()(llama_sampler* sampler) const { llama_sampler_free(sampler); }
};
using Sampler = std::unique_ptr<llama_sampler, SamplerFree>;

bool abortDecode(void* session) { return static_cast<const std::stop_token*>(session)->stop_requested(); }

// Contexts grow in steps of this many positions, so that prompts of about the same length reuse one.
constexpr int contextStep = 512;

}  // namespace llamasession

void LlamaSession::initialiseBackend() {
  static std::once_flag backend;
  std::call_once(backend, [] {
    LlamaLog::route();
    llama_backend_init();
  });
}

Expected<std::unique_ptr<LlamaSession>, QString> LlamaSession::load(const QString& path, int threadCount) {
  initialiseBackend();
  llama_model_params parameters = llama_model_default_params();
  parameters.n_gpu_layers = 0;
  llama_model* model = llama_model_load_from_file(QFile::encodeName(path).constData(), parameters);
  if (!model) return unexpected(QStringLiteral("llama.cpp could not load the text model file %1").arg(path));
  return std::unique_ptr<LlamaSession>(new LlamaSession(model, threadCount));
}

LlamaSession::LlamaSession(llama_model* model, int threadCount)
    : model_(model), threadCount_(threadCount), tokenizer_(model) {}

LlamaSession::~LlamaSession() {
  if (context_) llama_free(context_);
  llama_model_free(model_);
}

Expected<Done, QString> LlamaSession::applyAdapter(const QString& path) {
  llama_adapter_lora* adapter = llama_adapter_lora_init(model_, QFile::encodeName(path).constData());
  if (!adapter) return unexpected(QStringLiteral("llama.cpp could not load the adapter file %1").arg(path));
  adapter_ = adapter;
  if (context_) {
    float scale = 1.0f;
    if (llama_set_adapters_lora(context_, &adapter_, 1, &scale) != 0) {
      return unexpected(QStringLiteral("llama.cpp could not apply the adapter file %1").arg(path));
    }
  }
  return Done{};
}

std::string LlamaSession::chatPrompt(const TextGenerationRequest& request) const {
  std::vector<ChatTurn> turns;
  if (!request.instructions.isEmpty()) turns.push_back({QStringLiteral("system"), request.instructions});
  turns.push_back({QStringLiteral("user"), request.prompt});
  return tokenizer_.applyChatTemplate(turns, true).toStdString();
}

std::vector<int32_t> LlamaSession::promptTokens(const TextGenerationRequest& request) const {
  std::vector<ChatTurn> turns;
  if (!request.instructions.isEmpty()) turns.push_back({QStringLiteral("system"), request.instructions});
  turns.push_back({QStringLiteral("user"), request.prompt});
  // The template's turn markers are the model's special tokens; the instructions and the prompt
  // (which carry the user's dictation, selection and context) are text, markers and all.
  return tokenizer_.encodeChat(turns, true);
}

int LlamaSession::contextBound() const {
  const int32_t trained = llama_model_n_ctx_train(model_);
  // A model that names no trained context is held to the cap alone.
  return trained > 0 ? std::min<int>(trained, mostContextTokens) : mostContextTokens;
}

bool LlamaSession::ensureContext(int tokens) {
  if (context_ && contextLength_ >= tokens) return true;
  if (context_) {
    llama_free(context_);
    context_ = nullptr;
  }
  // Rounded up to the step, but never past the bound the request was checked against.
  const int length = std::min(
      (tokens + llamasession::contextStep - 1) / llamasession::contextStep * llamasession::contextStep, contextBound());
  llama_context_params parameters = llama_context_default_params();
  parameters.n_ctx = static_cast<uint32_t>(length);
  // The whole prompt goes in one decode.
  parameters.n_batch = static_cast<uint32_t>(length);
  parameters.n_threads = threadCount_;
  parameters.n_threads_batch = threadCount_;
  parameters.no_perf = true;
  context_ = llama_init_from_model(model_, parameters);
  if (!context_) {
    contextLength_ = 0;
    return false;
  }
  contextLength_ = length;
  if (adapter_) {
    float scale = 1.0f;
    if (llama_set_adapters_lora(context_, &adapter_, 1, &scale) != 0) {
      llama_free(context_);
      context_ = nullptr;
      contextLength_ = 0;
      return false;
    }
  }
  llama_set_abort_callback(context_, llamasession::abortDecode, &decoding_);
  return true;
}

Expected<LlamaSession::Answer, LocalIntelligenceError> LlamaSession::generate(const TextGenerationRequest& request,
                                                                              std::stop_token stop) {
  if (stop.stop_requested()) return unexpected(LocalIntelligenceError::timedOut());
  if (request.maximumResponseTokens <= 0) return unexpected(LocalIntelligenceError::emptyResponse());
  const llama_vocab* vocab = llama_model_get_vocab(model_);
  std::vector<llama_token> tokens = promptTokens(request);
  const int32_t needed = static_cast<int32_t>(tokens.size());
  if (needed <= 0) return unexpected(LocalIntelligenceError::emptyResponse());
  // Past the trained context the model's answer is nonsense, and past the cap its context would
  // hold gigabytes: such a request is refused before any context is made for it.
  if (static_cast<qint64>(needed) + request.maximumResponseTokens > contextBound()) {
    LlamaLog::warn(QStringLiteral("a prompt of %1 tokens and an answer of %2 exceed the text model's %3 positions")
                       .arg(needed)
                       .arg(request.maximumResponseTokens)
                       .arg(contextBound()));
    return unexpected(LocalIntelligenceError::promptTooLong());
  }
  if (!ensureContext(needed + request.maximumResponseTokens)) {
    LlamaLog::warn(QStringLiteral("llama.cpp could not make a context of %1 tokens").arg(needed + request.maximumResponseTokens));
    return unexpected(LocalIntelligenceError::unavailable(LocalIntelligenceAvailability::modelNotReady));
  }
  llama_memory_clear(llama_get_memory(context_), true);

  llamasession::Sampler sampler(llama_sampler_chain_init(llama_sampler_chain_default_params()));
  if (request.grammar) {
    const QByteArray grammar = request.grammar->toUtf8();
    llama_sampler* constrained = llama_sampler_init_grammar(vocab, grammar.constData(), "root");
    if (!constrained) {
      LlamaLog::warn(QStringLiteral("llama.cpp refused the answer grammar"));
      return unexpected(LocalIntelligenceError::emptyResponse());
    }
    llama_sampler_chain_add(sampler.get(), constrained);
  }
  llama_sampler_chain_add(sampler.get(), llama_sampler_init_greedy());

  // The abort callback reads the stop token between the graph's operations; it is checked between
  // tokens too, so that a stop lands within the token being computed.
  decoding_ = stop;
  struct Forget {
    std::stop_token& token;
    ~Forget() { token = {}; }
  } forget{decoding_};

  std::string answer;
  llama_batch batch = llama_batch_get_one(tokens.data(), needed);
  llama_token next = 0;
  bool reachedTokenLimit = false;
  int produced = 0;
  for (;;) {
    const int32_t status = llama_decode(context_, batch);
    if (stop.stop_requested()) return unexpected(LocalIntelligenceError::timedOut());
    if (status != 0) {
      // The tokens so far are the start of an answer, not an answer: a caller that took them would
      // insert a sentence cut off where the decode failed.
      LlamaLog::warn(QStringLiteral("llama.cpp failed to decode (status %1) after %2 answer tokens")
                         .arg(status)
                         .arg(produced));
      return unexpected(LocalIntelligenceError::emptyResponse());
    }
    next = llama_sampler_sample(sampler.get(), context_, -1);
    if (llama_vocab_is_eog(vocab, next)) break;
    // The token after the limit's last is sampled too: an answer that fills the limit exactly and
    // ends there is whole; one that would go on is cut off.
    if (produced >= request.maximumResponseTokens) {
      reachedTokenLimit = true;
      break;
    }
    char piece[256];
    const int32_t pieceLength = llama_token_to_piece(vocab, next, piece, sizeof piece, 0, false);
    if (pieceLength > 0) answer.append(piece, static_cast<size_t>(pieceLength));
    ++produced;
    batch = llama_batch_get_one(&next, 1);
  }
  QString text = QString::fromUtf8(answer.data(), static_cast<qsizetype>(answer.size()));
  if (text.trimmed().isEmpty()) return unexpected(LocalIntelligenceError::emptyResponse());
  return Answer{std::move(text), reachedTokenLimit, needed, produced};
}

}  // namespace pellumar
