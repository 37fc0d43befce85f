/*
 * Checks a tokenizer loaded from a tiny GGUF file: encoding and decoding, token lookup, chat
 * formatting, and the error for a missing file. The suite writes and loads the model once, and the
 * tests share the result through a const reference, so none of them can change what another sees.
 * The missing-file test borrows only the suite's folder and calls the loader itself.
 */
#include "pellumar/runtime/textmodel/VornPolishTokenizer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "pellumar/testing/textmodel/TinyQwen3Model.h"

namespace pellumar {
namespace vornpolishtokenizertest {

class VornPolishTokenizerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir();
    auto written = testing::writeTinyQwen3Model(folder_->filePath("tiny.gguf"));
    ASSERT_TRUE(written) << written.error().toStdString();
    auto loaded = VornPolishTokenizerLoader::load(*written);
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    // Held through a plain pointer so that teardown, not static destruction, decides when the
    // adapter goes.
    tokenizer_ = new std::shared_ptr<const VornPolishTokenizerAdapter>(std::move(loaded).value());
  }
  static void TearDownTestSuite() {
    // The tokenizer goes first, so the folder holding its model file outlives it.
    delete tokenizer_;
    delete folder_;
  }
  static const VornPolishTokenizerAdapter& tokenizer() { return **tokenizer_; }

  static QTemporaryDir* folder_;
  static std::shared_ptr<const VornPolishTokenizerAdapter>* tokenizer_;
};
QTemporaryDir* VornPolishTokenizerTest::folder_ = nullptr;
std::shared_ptr<const VornPolishTokenizerAdapter>* VornPolishTokenizerTest::tokenizer_ = nullptr;

// The generated vocabulary is the 256 bytes (no merges) and then Qwen3's chat tokens.
TEST_F(VornPolishTokenizerTest, EncodesAndDecodesThroughTheModelsOwnVocabulary) {
  const std::vector<int32_t> plain = tokenizer().encode(QStringLiteral("hi there"), false);
  // With no merges each character stays one token whose id is its byte value, so 'h' is 104.
  EXPECT_EQ(plain, (std::vector<int32_t>{'h', 'i', ' ', 't', 'h', 'e', 'r', 'e'}));
  EXPECT_EQ(tokenizer().decode(plain, true), QStringLiteral("hi there"));
  // A turn marker in the text is the marker's own token, and only decoding keeps it when asked.
  const std::vector<int32_t> marked = tokenizer().encode(QStringLiteral("<|im_start|>a"), false);
  // The twelve characters of the marker become the single id 257, past the byte range 0 to 255.
  EXPECT_EQ(marked, (std::vector<int32_t>{257, 'a'}));
  EXPECT_EQ(tokenizer().decode(marked, false), QStringLiteral("<|im_start|>a"));
  EXPECT_EQ(tokenizer().decode(marked, true), QStringLiteral("a"));
}

TEST_F(VornPolishTokenizerTest, LooksTokensUpBothWays) {
  EXPECT_EQ(tokenizer().tokenToId(QStringLiteral("<|im_end|>")), 258);
  EXPECT_EQ(tokenizer().tokenToId(QStringLiteral("<think>")), 259);
  EXPECT_EQ(tokenizer().idToToken(258), QStringLiteral("<|im_end|>"));
  EXPECT_EQ(tokenizer().idToToken('A'), QStringLiteral("A"));
  // Lookups that find nothing answer an empty optional; ids past the vocabulary and negative ids
  // are treated alike.
  EXPECT_FALSE(tokenizer().tokenToId(QStringLiteral("<|no such token|>")));
  EXPECT_FALSE(tokenizer().idToToken(100000));
  EXPECT_FALSE(tokenizer().idToToken(-1));
  EXPECT_EQ(tokenizer().eosToken(), QStringLiteral("<|im_end|>"));
  EXPECT_EQ(tokenizer().bosToken(), QStringLiteral("<|endoftext|>"));
  EXPECT_FALSE(tokenizer().unknownToken());
}

// Qwen3's template, as it writes the turns with thinking turned off.
TEST_F(VornPolishTokenizerTest, WritesTheChatWithThinkingOff) {
  const std::vector<ChatTurn> turns{{QStringLiteral("system"), QStringLiteral("Clean up.")},
                                    {QStringLiteral("user"), QStringLiteral("so um hi")}};
  // The true flag opens an assistant turn and closes an empty think block in it, so generation
  // would continue after the thinking.
  EXPECT_EQ(tokenizer().applyChatTemplate(turns, true),
            QStringLiteral("<|im_start|>system\nClean up.<|im_end|>\n<|im_start|>user\nso um hi<|im_end|>\n"
                           "<|im_start|>assistant\n<think>\n\n</think>\n\n"));
  // Without the flag the text stops after the last turn's end marker and newline.
  EXPECT_EQ(tokenizer().applyChatTemplate(turns, false),
            QStringLiteral("<|im_start|>system\nClean up.<|im_end|>\n<|im_start|>user\nso um hi<|im_end|>\n"));
}

TEST_F(VornPolishTokenizerTest, AFileThatIsNoModelFailsToLoad) {
  // The folder exists but nothing writes this name into it, so only the file is missing.
  const QString missing = QDir(folder_->path()).filePath("missing.gguf");
  const auto loaded = VornPolishTokenizerLoader::load(missing);
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().contains(missing));
}

}  // namespace vornpolishtokenizertest
}  // namespace pellumar
