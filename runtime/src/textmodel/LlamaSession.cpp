#include "textmodel/LlamaSession.h"

#include <llama.h>

#include <QFile>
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

// llama.cpp's own chat formatting knows no Jinja: it recognises a template by what it contains and
// writes the turns itself. Qwen3's template turns its thinking off (enable_thinking false) by
// opening the answer with an empty think block, which the built-in formatting never writes, so the
// block is ours to add, or the model reasons aloud before it answers. Qwen3's is a ChatML template
// that knows think blocks.
bool isQwen3Template(const std::string& chatTemplate) {
  return chatTemplate.find("<|im_start|>") != std::string::npos && chatTemplate.find("<think>") != std::string::npos;
}

constexpr const char* emptyThinkBlock = "<think>\n\n</think>\n\n";

}  // namespace llamasession

Expected<std::unique_ptr<LlamaSession>, QString> LlamaSession::load(const QString& path, int threadCount) {
  static std::once_flag backend;
  std::call_once(backend, [] {
    LlamaLog::route();
    llama_backend_init();
  });
  llama_model_params parameters = llama_model_default_params();
  parameters.n_gpu_layers = 0;
  llama_model* model = llama_model_load_from_file(QFile::encodeName(path).constData(), parameters);
  if (!model) return unexpected(QStringLiteral("llama.cpp could not load the text model file %1").arg(path));
  return std::unique_ptr<LlamaSession>(new LlamaSession(model, threadCount));
}

LlamaSession::LlamaSession(llama_model* model, int threadCount) : model_(model), threadCount_(threadCount) {
  const char* chatTemplate = llama_model_chat_template(model_, nullptr);
  // A model without a template of its own gets llama.cpp's default, ChatML.
  template_ = chatTemplate ? chatTemplate : "chatml";
  qwen3Thinking_ = llamasession::isQwen3Template(template_);
}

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
  const QByteArray instructions = request.instructions.toUtf8();
  const QByteArray prompt = request.prompt.toUtf8();
  std::vector<llama_chat_message> messages;
  if (!instructions.isEmpty()) messages.push_back({"system", instructions.constData()});
  messages.push_back({"user", prompt.constData()});
  std::string formatted(static_cast<size_t>(2 * (instructions.size() + prompt.size()) + 256), '\0');
  int32_t length = llama_chat_apply_template(template_.c_str(), messages.data(), messages.size(), true,
                                             formatted.data(), static_cast<int32_t>(formatted.size()));
  if (length > static_cast<int32_t>(formatted.size())) {
    formatted.resize(static_cast<size_t>(length));
    length = llama_chat_apply_template(template_.c_str(), messages.data(), messages.size(), true,
                                       formatted.data(), static_cast<int32_t>(formatted.size()));
  }
  if (length < 0) {
    // A template llama.cpp does not recognise: the turns in ChatML, which most chat models read.
    LlamaLog::warn(QStringLiteral("the text model's chat template is not one llama.cpp knows; using ChatML"));
    length = llama_chat_apply_template("chatml", messages.data(), messages.size(), true, formatted.data(),
                                       static_cast<int32_t>(formatted.size()));
    if (length > static_cast<int32_t>(formatted.size())) {
      formatted.resize(static_cast<size_t>(length));
      length = llama_chat_apply_template("chatml", messages.data(), messages.size(), true, formatted.data(),
                                         static_cast<int32_t>(formatted.size()));
    }
  }
  formatted.resize(static_cast<size_t>(std::max(length, 0)));
  if (qwen3Thinking_) formatted += llamasession::emptyThinkBlock;
  return formatted;
}

bool LlamaSession::ensureContext(int tokens) {
  if (context_ && contextLength_ >= tokens) return true;
  if (context_) {
    llama_free(context_);
    context_ = nullptr;
  }
  const int length = (tokens + llamasession::contextStep - 1) / llamasession::contextStep * llamasession::contextStep;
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

Expected<QString, LocalIntelligenceError> LlamaSession::generate(const TextGenerationRequest& request,
                                                                 std::stop_token stop) {
  if (stop.stop_requested()) return unexpected(LocalIntelligenceError::timedOut());
  if (request.maximumResponseTokens <= 0) return unexpected(LocalIntelligenceError::emptyResponse());
  const llama_vocab* vocab = llama_model_get_vocab(model_);
  const std::string prompt = chatPrompt(request);
  const int32_t promptLength = static_cast<int32_t>(prompt.size());
  // The template's turn markers are the model's special tokens, so they are read as such.
  const int32_t needed = -llama_tokenize(vocab, prompt.data(), promptLength, nullptr, 0, true, true);
  if (needed <= 0) return unexpected(LocalIntelligenceError::emptyResponse());
  std::vector<llama_token> tokens(static_cast<size_t>(needed));
  if (llama_tokenize(vocab, prompt.data(), promptLength, tokens.data(), needed, true, true) != needed) {
    return unexpected(LocalIntelligenceError::emptyResponse());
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
  for (int produced = 0;;) {
    const int32_t status = llama_decode(context_, batch);
    if (stop.stop_requested()) return unexpected(LocalIntelligenceError::timedOut());
    if (status != 0) {
      LlamaLog::warn(QStringLiteral("llama.cpp failed to decode (status %1)").arg(status));
      break;
    }
    next = llama_sampler_sample(sampler.get(), context_, -1);
    if (llama_vocab_is_eog(vocab, next)) break;
    char piece[256];
    const int32_t pieceLength = llama_token_to_piece(vocab, next, piece, sizeof piece, 0, false);
    if (pieceLength > 0) answer.append(piece, static_cast<size_t>(pieceLength));
    if (++produced >= request.maximumResponseTokens) break;
    batch = llama_batch_get_one(&next, 1);
  }
  QString text = QString::fromUtf8(answer.data(), static_cast<qsizetype>(answer.size()));
  if (text.trimmed().isEmpty()) return unexpected(LocalIntelligenceError::emptyResponse());
  return text;
}

}  // namespace pellumar
