/*
 * Checks the tensor helpers that allocate zeroed aligned storage, compare a model's described
 * features with the expected ones, copy between layouts and read a single length. Nearly every
 * test gets its tensors from alignedOutput, directly or through strided, which lays a chosen shape
 * and strides over such a block. The copy tests depend on its zero fill to tell untouched elements
 * from written ones. Refusals are compared by their exact message, through messageOf.
 */
#include "pellumar/parakeetruntime/tensor/TensorStorage.h"

#include <gtest/gtest.h>

#include "support/FailureText.h"

#include <cstdint>
#include <limits>
#include <unistd.h>

namespace pellumar::parakeetruntime::ParakeetTensors {
namespace {

using testsupport::messageOf;

TEST(TensorStorage, AlignedOutputIsPageAlignedZeroFilledAndRowMajor) {
  auto state = alignedOutput({2, 1, 640}, DataType::float32);
  ASSERT_TRUE(state);
  // Each stride is the product of the dimensions to its right: 1 for the last, 640 for the middle
  // one, and 1 * 640 = 640 for the first.
  EXPECT_EQ(state.value().strides, (std::vector<int64_t>{640, 640, 1}));
  // The page size is asked of the system because it differs between machines.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(state.value().base) % static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE)), 0u);
  for (int64_t i = 0; i < state.value().elementCount(); ++i) ASSERT_EQ(state.value().floats()[i], 0.0f);

  auto token = alignedOutput({1, 1}, DataType::int32);
  ASSERT_TRUE(token);
  EXPECT_EQ(token.value().elementCount(), 1);
  EXPECT_EQ(*token.value().ints(), 0);
}

TEST(TensorStorage, AlignedOutputRefusesShapesAndTypesWithTheirMessages) {
  // Three times this passes the int64_t range, so the element count itself overflows.
  constexpr int64_t huge = std::numeric_limits<int64_t>::max() / 2;
  struct Case {
    std::vector<int64_t> shape;
    DataType type;
    const char* message;
  };
  // An empty shape shares its message with a wrong type, while a zero or negative dimension shares
  // one with an overflowing count. In the last case the count fits, and so do its bytes in int64_t
  // (4 * (2^61 - 1) = 2^63 - 4), so the refusal comes from the allocation and not from the shape.
  for (const Case& c : {Case{{}, DataType::float32, "Expected positive dimensions and a 32-bit tensor dtype"},
                        Case{{4}, DataType::float16, "Expected positive dimensions and a 32-bit tensor dtype"},
                        Case{{1, 0}, DataType::float32, "Tensor shape exceeds addressable memory"},
                        Case{{3, -1}, DataType::int32, "Tensor shape exceeds addressable memory"},
                        Case{{huge, 3}, DataType::float32, "Tensor shape exceeds addressable memory"},
                        Case{{std::numeric_limits<int64_t>::max() / 4}, DataType::float32,
                             "Tensor allocation exceeds addressable memory"}}) {
    auto made = alignedOutput(c.shape, c.type);
    ASSERT_FALSE(made) << c.message;
    EXPECT_EQ(messageOf(made.error()), c.message);
  }
}

TEST(TensorStorage, ValidateChecksNamesShapesAndTheLengthAndTargetsTypes) {
  const FeatureDescriptions outputs = {{"encoder", {{1, 1024, 188}, DataType::float32}}};
  const std::map<QString, std::vector<int64_t>> expectedOutputs = {{"encoder", {1, 1024, 188}}};
  struct Case {
    FeatureDescriptions inputs;
    const char* failing;  // null: accepted
  };
  // After the accepted case, each one spoils a single thing: the type of mel_length, the type of
  // targets, targets left out, and the shape of mel_length. A missing feature and a mismatched one
  // give the same message, which names the feature.
  for (const Case& c : {Case{{{"mel_length", {{1}, DataType::int32}}, {"targets", {{1, 1}, DataType::int32}}}, nullptr},
                        Case{{{"mel_length", {{1}, DataType::float32}}, {"targets", {{1, 1}, DataType::int32}}}, "mel_length"},
                        Case{{{"mel_length", {{1}, DataType::int32}}, {"targets", {{1, 1}, DataType::float32}}}, "targets"},
                        Case{{{"mel_length", {{1}, DataType::int32}}}, "targets"},
                        Case{{{"mel_length", {{2}, DataType::int32}}, {"targets", {{1, 1}, DataType::int32}}}, "mel_length"}}) {
    auto checked = validate(c.inputs, outputs, {{"mel_length", {1}}, {"targets", {1, 1}}}, expectedOutputs);
    if (!c.failing) {
      EXPECT_TRUE(checked);
      continue;
    }
    ASSERT_FALSE(checked) << c.failing;
    EXPECT_EQ(messageOf(checked.error()), QStringLiteral("Unexpected v3 tensor contract: ") + c.failing);
  }
  auto extra = validate({}, {{"encoder", {{1, 1024, 188}, DataType::float32}}, {"other", {{7}, DataType::int32}}}, {},
                        expectedOutputs);
  EXPECT_TRUE(extra) << "features beyond the expected ones are not examined";
  // The reverse does not hold: an expected output that is absent is refused.
  EXPECT_FALSE(validate({}, {}, {}, expectedOutputs));
}

// A float32 view over its own storage with the given strides.
Tensor strided(const std::vector<int64_t>& shape, const std::vector<int64_t>& strides, int64_t storageElements) {
  // The storage must reach the last element the strides address. For {1, 1024, 188} with strides
  // {192512, 188, 1} that is 1023 * 188 + 187 = 192511, so 192512 elements are just enough.
  auto block = alignedOutput({storageElements}, DataType::float32);
  Tensor tensor = block.value();
  tensor.shape = shape;
  tensor.strides = strides;
  return tensor;
}

TEST(TensorStorage, CopyWalksEachSideThroughItsOwnStrides) {
  const std::vector<int64_t> shape = {1, 1024, 188};
  Tensor source = strided(shape, {192512, 188, 1}, 192512);
  for (int64_t j = 0; j < 1024; ++j) {
    // As k stays below 1000, each position gets its own value, and the largest, 1023187, is still
    // exact in a float.
    for (int64_t k = 0; k < 188; ++k) source.floats()[j * 188 + k] = static_cast<float>(j * 1000 + k);
  }
  // Frame-major on the other side: the transposed layout a window's backing may have.
  Tensor destination = strided(shape, {192512, 1, 1024}, 192512);
  ASSERT_TRUE(copy(source, destination));
  for (int64_t j = 0; j < 1024; j += 97) {
    // For j = 97 and k = 13 the value 97013 sits at 97 * 188 + 13 = 18249 in the source and must
    // arrive at 13 * 1024 + 97 = 13409. The steps of 97 and 13 check a sample of rows and columns
    // instead of every element.
    for (int64_t k = 0; k < 188; k += 13) ASSERT_EQ(destination.floats()[k * 1024 + j], static_cast<float>(j * 1000 + k));
  }
  // Four dimensions take the flat walk; the values land the same way.
  Tensor four = strided({1, 1, 1024, 188}, {192512, 192512, 188, 1}, 192512);
  // Both tensors are row-major and differ only by a leading dimension of 1, so equal flat
  // positions mean equal elements.
  for (int64_t i = 0; i < 192512; ++i) four.floats()[i] = source.floats()[i];
  Tensor fourOut = strided({1, 1, 1024, 188}, {192512, 192512, 1, 1024}, 192512);
  ASSERT_TRUE(copy(four, fourOut));
  for (int64_t i = 0; i < 192512; i += 331) ASSERT_EQ(fourOut.floats()[i], destination.floats()[i]);
}

TEST(TensorStorage, CopyRefusesOtherLayoutsAndStopsAtANonFiniteValue) {
  Tensor source = strided({2, 3}, {3, 1}, 6);
  // Also six elements, so the refusal rests on the shape and not on the count.
  Tensor wrongShape = strided({3, 2}, {2, 1}, 6);
  auto refused = copy(source, wrongShape);
  ASSERT_FALSE(refused);
  EXPECT_EQ(messageOf(refused.error()), "Incorrect predictor state layout");
  // Shape and strides match the source here; only the type differs.
  Tensor ints = alignedOutput({2, 3}, DataType::int32).value();
  EXPECT_EQ(messageOf(copy(source, ints).error()), "Incorrect predictor state layout");

  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    Tensor from = strided({1, 2, 3}, {6, 3, 1}, 6);
    for (int i = 0; i < 6; ++i) from.floats()[i] = static_cast<float>(i + 1);
    // Position 4 is row 1, column 1, with one element of the same row on either side. The checks
    // below show that a failed copy leaves its destination partly written: position 3 has its 4,
    // and position 5 keeps the zero from allocation.
    from.floats()[4] = bad;
    Tensor to = strided({1, 2, 3}, {6, 3, 1}, 6);
    auto stopped = copy(from, to);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(messageOf(stopped.error()), "Nonfinite tensor output");
    EXPECT_EQ(to.floats()[3], 4.0f) << "values before it were copied";
    EXPECT_EQ(to.floats()[5], 0.0f) << "nothing after it was";
  }
}

TEST(TensorStorage, ScalarLengthTakesTheOneInt32Element) {
  Tensor one = alignedOutput({1}, DataType::int32).value();
  *one.ints() = 188;
  EXPECT_EQ(scalarLength(one).value(), 188);
  // The right type with two elements, then one element of the wrong type: both conditions are
  // needed, and they share one message.
  for (const Tensor& wrong : {alignedOutput({2}, DataType::int32).value(), alignedOutput({1}, DataType::float32).value()}) {
    auto length = scalarLength(wrong);
    ASSERT_FALSE(length);
    EXPECT_EQ(messageOf(length.error()), "Expected an int32 length");
  }
}

}  // namespace
}  // namespace pellumar::parakeetruntime::ParakeetTensors
