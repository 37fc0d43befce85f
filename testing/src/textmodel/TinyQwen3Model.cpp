/*
 * Builds a small GGUF model with random weights and one token per byte, for llama.cpp to load. The
 * metadata is put together first, then llama.cpp creates the tensors and calls fillTensor() for
 * their values. The saved file is rewritten with the chat template, and q4KM storage adds a
 * quantising pass at the end. Intermediate files sit next to the target path.
 */
#include "pellumar/testing/textmodel/TinyQwen3Model.h"

#include <gguf.h>
#include <llama.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace pellumar::testing {

namespace tinyqwen3 {

// Qwen3's byte-level vocabulary in GPT-2's byte-to-character form: the printable bytes stand for
// themselves, the others for the characters from U+0100 on, in byte order.
std::vector<std::string> byteTokens() {
  std::vector<std::string> tokens(256);
  int next = 256;
  for (int byte = 0; byte < 256; ++byte) {
    // Byte 32, the space, is the 33rd byte outside these ranges and becomes U+0120; byte 173, the
    // soft hyphen, is left out too and becomes U+0143.
    const bool printable = (byte >= 33 && byte <= 126) || (byte >= 161 && byte <= 172) || byte >= 174;
    const char32_t character = printable ? char32_t(byte) : char32_t(next++);
    // The text is UTF-8, so a token for a single byte can itself be two bytes long.
    tokens[byte] = QString::fromUcs4(&character, 1).toStdString();
  }
  return tokens;
}

// The chat tokens after the bytes, with their GGUF token types (3 control, 4 user-defined: Qwen3's
// think markers are ordinary added tokens, not control tokens).
struct ChatToken {
  const char* text;
  int32_t type;
};
// The order fixes the ids: the first entry follows the 256 bytes as id 256, which makes <|im_end|>
// 258 and <think> 259.
constexpr ChatToken chatTokens[] = {
    {"<|endoftext|>", 3}, {"<|im_start|>", 3}, {"<|im_end|>", 3}, {"<think>", 4}, {"</think>", 4},
};
// Positions in the combined token list; they have to move with any change to the order of
// chatTokens.
constexpr int32_t endOfText = 256;
constexpr int32_t imEnd = 258;

// Reaches fillTensor() through llama.cpp's untyped user pointer. The generator runs on from tensor
// to tensor, so the weights depend on the seed and on the order in which tensors are filled.
struct Filler {
  std::mt19937 random;
  const TinyQwen3Shape* shape;
};

// Keeps the output layer's rows of every token but printable ASCII at zero: their logits are then
// zero while the printable ones' are random, so greedy sampling never ends the answer early.
bool silentToken(int64_t token) { return token >= 256 || token < 0x20 || token > 0x7e; }

// Values are always made as floats and converted at the end if the tensor is half precision.
void fillTensor(ggml_tensor* tensor, void* userData) {
  auto* filler = static_cast<Filler*>(userData);
  const int64_t count = ggml_nelements(tensor);
  std::vector<float> values(static_cast<size_t>(count));
  const std::string name = ggml_get_name(tensor);
  // Norm weights of one leave the normalised values unscaled, where small random ones would shrink
  // them and flip signs.
  if (ggml_n_dims(tensor) == 1 && name.find("norm") != std::string::npos) {
    std::fill(values.begin(), values.end(), 1.0f);
  } else {
    std::normal_distribution<float> weight(0.0f, 0.05f);
    for (float& value : values) value = weight(filler->random);
  }
  if (name == "output.weight") {
    // ne[0] is the length of a row and ne[1] the number of tokens: at width 64, the row of token
    // 65 starts at value 4160.
    const int64_t rowWidth = tensor->ne[0];
    for (int64_t token = 0; token < tensor->ne[1]; ++token) {
      if (silentToken(token)) std::fill_n(values.begin() + token * rowWidth, rowWidth, 0.0f);
    }
  }
  if (tensor->type == GGML_TYPE_F32) {
    ggml_backend_tensor_set(tensor, values.data(), 0, ggml_nbytes(tensor));
    return;
  }
  // Whatever is not f32 is taken to be f16; the byte count of another type would not match this
  // buffer.
  std::vector<ggml_fp16_t> half(values.size());
  ggml_fp32_to_fp16_row(values.data(), half.data(), count);
  ggml_backend_tensor_set(tensor, half.data(), 0, ggml_nbytes(tensor));
}

// Serves both as the architecture value and as the prefix of its keys, as in "qwen3.block_count";
// the two must agree or llama.cpp does not find the sizes.
const char* architectureName(const TinyQwen3Shape& shape) {
  return shape.architecture == TinyQwen3Architecture::qwen35 ? "qwen35" : "qwen3";
}

gguf_context* metadata(const TinyQwen3Shape& shape, const std::vector<std::string>& tokens,
                       const std::vector<int32_t>& types) {
  const std::string prefix = std::string(architectureName(shape)) + ".";
  auto key = [&prefix](const char* name) { return prefix + name; };
  gguf_context* meta = gguf_init_empty();
  gguf_set_val_str(meta, "general.architecture", architectureName(shape));
  gguf_set_val_str(meta, "general.name", "Tiny Qwen3");
  gguf_set_val_u32(meta, key("context_length").c_str(), static_cast<uint32_t>(shape.contextLength));
  gguf_set_val_u32(meta, key("embedding_length").c_str(), static_cast<uint32_t>(shape.width));
  gguf_set_val_u32(meta, key("block_count").c_str(), static_cast<uint32_t>(shape.layers));
  gguf_set_val_u32(meta, key("feed_forward_length").c_str(), static_cast<uint32_t>(shape.feedForwardWidth));
  gguf_set_val_u32(meta, key("attention.head_count").c_str(), static_cast<uint32_t>(shape.heads));
  gguf_set_val_u32(meta, key("attention.head_count_kv").c_str(), static_cast<uint32_t>(shape.keyValueHeads));
  // Stated outright because headWidth need not be width divided by heads, which llama.cpp assumes
  // when the key is absent.
  gguf_set_val_u32(meta, key("attention.key_length").c_str(), static_cast<uint32_t>(shape.headWidth));
  gguf_set_val_u32(meta, key("attention.value_length").c_str(), static_cast<uint32_t>(shape.headWidth));
  gguf_set_val_f32(meta, key("attention.layer_norm_rms_epsilon").c_str(), 1e-6f);
  gguf_set_val_f32(meta, key("rope.freq_base").c_str(), 1000000.0f);
  if (shape.architecture == TinyQwen3Architecture::qwen35) {
    // The recurrent layers' state: heads of the attention's width, twice as many value heads as
    // key heads, as Qwen3.5's are; every second layer is full attention.
    const uint32_t keyHeads = static_cast<uint32_t>(shape.keyValueHeads);
    const uint32_t valueHeads = 2 * keyHeads;
    gguf_set_val_u32(meta, key("ssm.conv_kernel").c_str(), 4);
    gguf_set_val_u32(meta, key("ssm.state_size").c_str(), static_cast<uint32_t>(shape.headWidth));
    gguf_set_val_u32(meta, key("ssm.group_count").c_str(), keyHeads);
    gguf_set_val_u32(meta, key("ssm.time_step_rank").c_str(), valueHeads);
    // Two key-value heads of width 32 give four value heads and an inner size of 128.
    gguf_set_val_u32(meta, key("ssm.inner_size").c_str(), valueHeads * static_cast<uint32_t>(shape.headWidth));
    gguf_set_val_u32(meta, key("full_attention_interval").c_str(), 2);
    // A head width of 32 gives 8, 8, 0, 0: together 16, one for each pair of dimensions that the
    // rotary embedding turns.
    const int32_t sections[4] = {shape.headWidth / 4, shape.headWidth / 4, 0, 0};
    gguf_set_arr_data(meta, key("rope.dimension_sections").c_str(), GGUF_TYPE_INT32, sections, 4);
  }

  gguf_set_val_str(meta, "tokenizer.ggml.model", "gpt2");
  gguf_set_val_str(meta, "tokenizer.ggml.pre", "qwen2");
  // These pointers borrow from tokens, which must stay unchanged until the array has been set.
  std::vector<const char*> texts;
  for (const std::string& token : tokens) texts.push_back(token.c_str());
  gguf_set_arr_str(meta, "tokenizer.ggml.tokens", texts.data(), texts.size());
  // Read by position, so types needs exactly one entry per token, in the same order.
  gguf_set_arr_data(meta, "tokenizer.ggml.token_type", GGUF_TYPE_INT32, types.data(), types.size());
  // No merges: every byte stays a token of its own, so an answer's length in bytes is its length
  // in tokens.
  gguf_set_arr_str(meta, "tokenizer.ggml.merges", nullptr, 0);
  // An answer ends at <|im_end|>, the marker with which the chat template closes each turn, not at
  // <|endoftext|>.
  gguf_set_val_u32(meta, "tokenizer.ggml.eos_token_id", imEnd);
  gguf_set_val_u32(meta, "tokenizer.ggml.bos_token_id", endOfText);
  gguf_set_val_u32(meta, "tokenizer.ggml.padding_token_id", endOfText);
  // Keeps the tokenizer from putting <|endoftext|> in front, so a prompt holds just the tokens of
  // its own text.
  gguf_set_val_bool(meta, "tokenizer.ggml.add_bos_token", false);
  gguf_set_val_str(meta, "tokenizer.chat_template", qwen3ChatTemplate());
  return meta;
}

// The matrices in f16 when the file is to be quantised: the quantiser reads either, and an f16
// file of Qwen3-1.7B's width is half the memory and disk of an f32 one.
void addHalfPrecisionMatrices(gguf_context* meta, ggml_context* shapes, const TinyQwen3Shape& shape,
                              int64_t vocabulary) {
  const int64_t width = shape.width;
  // Four heads of width 16 with two key-value heads give query 64 and keyValue 32, so the key and
  // value matrices are half as tall as the query one.
  const int64_t query = int64_t(shape.heads) * shape.headWidth;
  const int64_t keyValue = int64_t(shape.keyValueHeads) * shape.headWidth;
  const int64_t feedForward = shape.feedForwardWidth;
  auto add = [&](const std::string& name, int64_t columns, int64_t rows) {
    // The shapes context allocates no data, so this records just a name, a type and two
    // dimensions. Norm weights are not listed, and fillTensor() handles either type.
    ggml_tensor* tensor = ggml_new_tensor_2d(shapes, GGML_TYPE_F16, columns, rows);
    ggml_set_name(tensor, name.c_str());
    gguf_add_tensor(meta, tensor);
  };
  add("token_embd.weight", width, vocabulary);
  add("output.weight", width, vocabulary);
  for (int layer = 0; layer < shape.layers; ++layer) {
    const std::string block = "blk." + std::to_string(layer) + ".";
    // ggml puts the inputs first: a matrix from width to query is {width, query}, and attn_output,
    // which leads back, is {query, width}.
    add(block + "attn_q.weight", width, query);
    add(block + "attn_k.weight", width, keyValue);
    add(block + "attn_v.weight", width, keyValue);
    add(block + "attn_output.weight", query, width);
    add(block + "ffn_gate.weight", width, feedForward);
    add(block + "ffn_up.weight", width, feedForward);
    add(block + "ffn_down.weight", feedForward, width);
  }
}

// The saver writes what the loaded model keeps of its metadata, which leaves out the chat
// template: the file is written again with it, its tensor data copied unchanged (their offsets
// count from the start of the data section).
std::optional<QString> addChatTemplate(const QString& from, const QString& to) {
  // Reads only the header and the tensor descriptions; the tensor data is copied from the file
  // further down.
  gguf_init_params parameters{true, nullptr};
  gguf_context* meta = gguf_init_from_file(QFile::encodeName(from).constData(), parameters);
  if (!meta) return QStringLiteral("llama.cpp could not read back %1").arg(from);
  // Where the data starts in the source file. The template makes the new header longer, so this
  // offset does not hold for the target.
  const size_t dataOffset = gguf_get_data_offset(meta);
  gguf_set_val_str(meta, "tokenizer.chat_template", qwen3ChatTemplate());
  // True writes the metadata alone, padded to the alignment, so the data section starts exactly
  // where the file ends and the tensors can be appended.
  const bool written = gguf_write_to_file(meta, QFile::encodeName(to).constData(), true);
  gguf_free(meta);
  if (!written) return QStringLiteral("could not write %1").arg(to);
  QFile source(from);
  QFile target(to);
  // Append keeps the header just written; opening for plain writing would truncate it.
  if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::Append)) {
    return QStringLiteral("could not copy the tensors of %1").arg(from);
  }
  source.seek(static_cast<qint64>(dataOffset));
  while (!source.atEnd()) {
    // Copies 4 MiB at a time, so a large model is not held in memory whole.
    const QByteArray chunk = source.read(1 << 22);
    if (target.write(chunk) != chunk.size()) return QStringLiteral("could not copy the tensors of %1").arg(from);
  }
  return std::nullopt;
}

void dropLog(ggml_log_level, const char*, void*) {}

}  // namespace tinyqwen3

// The system message is written ahead of the loop, which therefore passes over it when it comes
// first. Past assistant turns lose their reasoning: "<think>a</think>\n\nb" goes out as "b". With
// enable_thinking false, the prompt ends in an empty, closed think block, so generation starts at
// the answer itself. Inside the loop, roles other than user, system and assistant write nothing.
const char* qwen3ChatTemplate() {
  // A doubled backslash before n reaches the template as an escape that makes a newline in the
  // prompt; a single one only breaks the template's own line, and the dash in the tags strips it
  // again.
  return "{%- if tools %}\n"
         "    {{- '<|im_start|>system\\n' }}\n"
         "    {%- if messages[0].role == 'system' %}\n"
         "        {{- messages[0].content + '\\n\\n' }}\n"
         "    {%- endif %}\n"
         "    {{- \"# Tools\\n\\nYou may call one or more functions to assist with the user query.\" }}\n"
         "    {{- '<|im_end|>\\n' }}\n"
         "{%- else %}\n"
         "    {%- if messages[0].role == 'system' %}\n"
         "        {{- '<|im_start|>system\\n' + messages[0].content + '<|im_end|>\\n' }}\n"
         "    {%- endif %}\n"
         "{%- endif %}\n"
         "{%- for message in messages %}\n"
         "    {%- if message.content is string %}\n"
         "        {%- set content = message.content %}\n"
         "    {%- else %}\n"
         "        {%- set content = '' %}\n"
         "    {%- endif %}\n"
         "    {%- if (message.role == \"user\") or (message.role == \"system\" and not loop.first) %}\n"
         "        {{- '<|im_start|>' + message.role + '\\n' + content + '<|im_end|>' + '\\n' }}\n"
         "    {%- elif message.role == \"assistant\" %}\n"
         "        {%- set reasoning_content = '' %}\n"
         "        {%- if '</think>' in content %}\n"
         "            {%- set reasoning_content = content.split('</think>')[0].rstrip('\\n').split('<think>')[-1].lstrip('\\n') %}\n"
         "            {%- set content = content.split('</think>')[-1].lstrip('\\n') %}\n"
         "        {%- endif %}\n"
         "        {{- '<|im_start|>' + message.role + '\\n' + content }}\n"
         "        {{- '<|im_end|>\\n' }}\n"
         "    {%- endif %}\n"
         "{%- endfor %}\n"
         "{%- if add_generation_prompt %}\n"
         "    {{- '<|im_start|>assistant\\n' }}\n"
         "    {%- if enable_thinking is defined and enable_thinking is false %}\n"
         "        {{- '<think>\\n\\n</think>\\n\\n' }}\n"
         "    {%- endif %}\n"
         "{%- endif %}";
}

// Returns the path on success and otherwise a text naming the step that failed. The log callback
// is global to llama.cpp and stays replaced after the return.
Expected<QString, QString> writeTinyQwen3Model(const QString& path, const TinyQwen3Shape& shape) {
  using namespace tinyqwen3;
  // The builder and the quantiser report every tensor; a test's output keeps its own lines.
  llama_log_set(dropLog, nullptr);
  std::vector<std::string> tokens = byteTokens();
  // Type 1 marks an ordinary token. The bytes have to come first, since a token's id is its
  // position in the list.
  std::vector<int32_t> types(tokens.size(), 1);
  for (const ChatToken& token : chatTokens) {
    tokens.emplace_back(token.text);
    types.push_back(token.type);
  }
  const bool quantised = shape.storage == TinyQwen3Storage::q4KM;
  gguf_context* meta = metadata(shape, tokens, types);
  // Room for tensor descriptions without data. Seven matrices per layer and two for the whole
  // model are added, so two layers use 16 of 24 places.
  ggml_init_params shapeParameters{ggml_tensor_overhead() * size_t(8 * shape.layers + 8), nullptr, true};
  ggml_context* shapes = ggml_init(shapeParameters);
  if (quantised) addHalfPrecisionMatrices(meta, shapes, shape, static_cast<int64_t>(tokens.size()));

  // Handed over by address, so it has to outlive the call that builds the model, during which the
  // tensors are filled.
  Filler filler{std::mt19937(shape.seed), &shape};
  llama_model_params parameters = llama_model_default_params();
  parameters.n_gpu_layers = 0;
  llama_model* model = llama_model_init_from_user(meta, fillTensor, &filler, parameters);
  if (!model) {
    gguf_free(meta);
    ggml_free(shapes);
    return unexpected(QStringLiteral("llama.cpp could not build the model"));
  }
  const QString saved = path + QStringLiteral(".saved");
  // The save call returns no status; a file that is missing shows up when addChatTemplate() tries
  // to read it back.
  llama_model_save_to_file(model, QFile::encodeName(saved).constData());
  llama_model_free(model);
  gguf_free(meta);
  ggml_free(shapes);

  // The quantiser needs an input file apart from its output, so only a quantised build goes
  // through the .f16 file; otherwise the templated file is the result.
  const QString templated = quantised ? path + QStringLiteral(".f16") : path;
  const std::optional<QString> failure = addChatTemplate(saved, templated);
  // Removed before the failure is looked at, so the saved file goes either way.
  QFile::remove(saved);
  if (failure) return unexpected(*failure);
  if (!quantised) return path;

  llama_model_quantize_params quantise = llama_model_quantize_default_params();
  quantise.ftype = LLAMA_FTYPE_MOSTLY_Q4_K_M;
  // hardware_concurrency() may return 0 when the count is unknown; 0 and 1 both halve to 0 and are
  // lifted to 1, while 8 gives 4.
  quantise.nthread = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency() / 2));
  // The quantiser carries the metadata of its input over, so the chat template has to be in the
  // file before this step.
  const uint32_t status = llama_model_quantize(QFile::encodeName(templated).constData(),
                                               QFile::encodeName(path).constData(), &quantise);
  QFile::remove(templated);
  if (status != 0) return unexpected(QStringLiteral("llama.cpp could not quantise %1").arg(path));
  return path;
}

}  // namespace pellumar::testing
