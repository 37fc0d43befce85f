#include "textmodel/LlamaSession.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "pellumar/testing/textmodel/TinyQwen3Model.h"

namespace pellumar {
namespace llamasessiontest {

// The prompt the model reads: the instructions are the system turn only when there are any, and
// the assistant's turn opens with the thinking block already closed.
TEST(LlamaSessionTest, QwenPromptsCloseTheThinkBlockBeforeTheAnswer) {
  QTemporaryDir folder;
  auto tiny = testing::writeTinyQwen3Model(folder.filePath("tiny.gguf"));
  ASSERT_TRUE(tiny) << tiny.error().toStdString();
  auto session = LlamaSession::load(*tiny, 1);
  ASSERT_TRUE(session) << session.error().toStdString();
  struct Case {
    QString instructions;
    QString expected;
  };
  const Case cases[] = {
      {QStringLiteral("Be brief."),
       QStringLiteral("<|im_start|>system\nBe brief.<|im_end|>\n<|im_start|>user\nhello<|im_end|>\n"
                      "<|im_start|>assistant\n<think>\n\n</think>\n\n")},
      {QString(), QStringLiteral("<|im_start|>user\nhello<|im_end|>\n<|im_start|>assistant\n<think>\n\n</think>\n\n")},
  };
  for (const Case& each : cases) {
    const TextGenerationRequest asked{each.instructions, QStringLiteral("hello"), 8, std::nullopt};
    EXPECT_EQ(QString::fromStdString((*session)->chatPrompt(asked)), each.expected);
  }
}

}  // namespace llamasessiontest
}  // namespace pellumar
