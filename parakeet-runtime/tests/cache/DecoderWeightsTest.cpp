/*
 * Derives flat decoder weight files from small generated models and compares them with the tensors
 * read straight from the model files. The derived side goes through readAll and is cut into named
 * tensors by the expected layout; the other side comes from modelTensor, which finds the data
 * through the model file's description. The description's offsets are therefore tested too, as the
 * comparisons rest on them. Further tests cover models of the wrong kind and the names under which
 * the results are cached.
 */
#include "pellumar/parakeetruntime/cache/DecoderWeights.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>

#include "folder/DecoderLayouts.h"
#include "folder/GeneratedFolders.h"
#include "pellumar/parakeetruntime/cache/DerivedWeightsCache.h"
#include "pellumar/platform/parakeet/ParakeetModelFile.h"
#include "support/FailureText.h"
#include "support/Tiny110M.h"

namespace pellumar::parakeetruntime {
namespace decoderweightstest {

using testsupport::messageOf;

// Copies the bytes as floats in the machine's own byte order, dropping a tail shorter than four
// bytes. A file that can't be opened gives an empty vector, which then fails the caller's
// comparison.
std::vector<float> readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  std::vector<float> values(static_cast<size_t>(bytes.size()) / 4);
  std::memcpy(values.data(), bytes.constData(), values.size() * 4);
  return values;
}

// The tensors of a flat file, cut by its layout.
std::map<QString, std::vector<float>> cut(const std::vector<float>& flat, const decoderlayouts::Layout& layout) {
  std::map<QString, std::vector<float>> tensors;
  size_t at = 0;
  // Tensors lie back to back without headers, so the layout's order alone decides where each one
  // starts; the map serves only for lookup by name. The flat vector must hold at least the sum of
  // all the shapes, since nothing is checked here.
  for (const auto& [name, shape] : layout) {
    size_t count = 1;
    for (const int64_t extent : shape) count *= static_cast<size_t>(extent);
    tensors[name].assign(flat.begin() + static_cast<std::ptrdiff_t>(at), flat.begin() + static_cast<std::ptrdiff_t>(at + count));
    at += count;
  }
  return tensors;
}

// A 32-bit tensor of the generated model file, read from its record.
std::vector<float> modelTensor(const QString& path, const std::string& name) {
  auto description = parakeetcapi::describeParakeetModelFile(path);
  if (!description) return {};
  for (const auto& record : description.value().tensors) {
    // Only records of type 0 are read as 32-bit floats. A tensor stored in another type is passed
    // over and the result is empty.
    if (record.name != name || record.type != 0) continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(record.offset)) return {};
    const QByteArray bytes = file.read(record.bytes);
    std::vector<float> values(static_cast<size_t>(bytes.size()) / 4);
    std::memcpy(values.data(), bytes.constData(), values.size() * 4);
    return values;
  }
  return {};
}

// Both from and count are in floats, not bytes, and the range must lie within values.
std::vector<float> slice(const std::vector<float>& values, size_t from, size_t count) {
  return {values.begin() + static_cast<std::ptrdiff_t>(from), values.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

TEST(DecoderWeights, TheModelDescriptionSaysWhereEveryTensorsDataLies) {
  const QString model = testsupport::tiny110MModelPath();
  auto description = parakeetcapi::describeParakeetModelFile(model);
  ASSERT_TRUE(description);
  const auto& tensors = description.value().tensors;
  ASSERT_FALSE(tensors.empty());
  EXPECT_EQ(tensors.front().name, "encoder.pre_encode.conv.0.weight");
  EXPECT_EQ(tensors.front().shape, (std::vector<int64_t>{4, 1, 3, 3}));  // slowest dimension first
  // Records follow one another to the end of the file: each one's data ends where the next
  // record's header begins, 12 bytes, the dimensions and the name before the data.
  for (size_t i = 0; i + 1 < tensors.size(); ++i) {
    const auto& next = tensors[i + 1];
    // For "joint.enc.weight", with 2 dimensions and 16 characters, the gap before its data is 12 +
    // 8 + 16 = 36 bytes. A wrong offset or byte count in any record breaks the chain at that
    // point.
    EXPECT_EQ(tensors[i].offset + tensors[i].bytes + 12 + 4 * static_cast<int64_t>(next.shape.size()) + static_cast<int64_t>(next.name.size()),
              next.offset)
        << next.name;
  }
  // The last record has no successor, so the file's size closes the chain.
  EXPECT_EQ(tensors.back().offset + tensors.back().bytes, QFileInfo(model).size());
  const auto projection = std::find_if(tensors.begin(), tensors.end(), [](const auto& t) { return t.name == "joint.enc.weight"; });
  ASSERT_NE(projection, tensors.end());
  EXPECT_EQ(projection->shape, (std::vector<int64_t>{640, testing::tiny110MShape().audioState}));
  EXPECT_EQ(projection->bytes, 4 * 640 * testing::tiny110MShape().audioState);
}

TEST(DecoderWeights, TheTdtDecoderOfThe110MModelHasTheLayoutsSizeAndTheModelsWeights) {
  QTemporaryDir dir;
  const QString model = testsupport::tiny110MModelPath();
  ASSERT_TRUE(DecoderWeights::write(model, DecoderWeights::Kind::tdt, dir.path()));
  const QString decoder = dir.filePath(DecoderWeights::tdtDecoderFile);
  // 4 × (640 T + 641 O + 3,692,160) for T = 1,025 and O = 1,030.
  EXPECT_EQ(QFileInfo(decoder).size(), 20033560);
  const auto tensors = cut(readAll(decoder), decoderlayouts::tdt(1025, 1030));

  EXPECT_EQ(tensors.at("embed"), modelTensor(model, "decoder.prediction.embed.weight"));
  EXPECT_EQ(tensors.at("joint_out_w"), modelTensor(model, "joint.joint_net.2.weight"));
  EXPECT_EQ(tensors.at("joint_pred_w"), modelTensor(model, "joint.pred.weight"));
  // The file's gates come as input, forget, output, cell; the layout's as input, forget, cell, output.
  const auto packed = modelTensor(model, "decoder.prediction.dec_rnn.lstm.weight_ih_l0");
  // Four gates of 640 rows by 640 columns each. Asserted, because the slices below would run past
  // the end of a shorter tensor.
  ASSERT_EQ(packed.size(), 2560u * 640u);
  const size_t block = 640u * 640u;
  const auto& laidOut = tensors.at("lstm_w_ih");
  EXPECT_EQ(slice(laidOut, 0, 2 * block), slice(packed, 0, 2 * block));
  // The layout's third block, the cell gate, comes from the file's fourth, and the next line takes
  // the output gate from the file's third. Copying the tensor unchanged would keep the size right
  // but swap these two gates.
  EXPECT_EQ(slice(laidOut, 2 * block, block), slice(packed, 3 * block, block));
  EXPECT_EQ(slice(laidOut, 3 * block, block), slice(packed, 2 * block, block));
  // The folded bias is the input bias; the recurrent one adds nothing.
  EXPECT_EQ(tensors.at("lstm_b_hh"), std::vector<float>(2560, 0.0f));

  const QString projection = dir.filePath(DecoderWeights::encoderProjectionFile);
  const int64_t width = testing::tiny110MShape().audioState;
  // A matrix of 640 rows by width columns, then 640 more floats. The slice below stops before
  // those and compares the matrix alone.
  EXPECT_EQ(QFileInfo(projection).size(), 4 * (640 * width + 640));
  EXPECT_EQ(slice(readAll(projection), 0, static_cast<size_t>(640 * width)), modelTensor(model, "joint.enc.weight"));
}

TEST(DecoderWeights, HalfPrecisionWeightsAreWidened) {
  QTemporaryDir dir;
  // The unified model is written in half precision, as the converter writes by default.
  ASSERT_TRUE(DecoderWeights::write(testsupport::unifiedModel().path, DecoderWeights::Kind::rnnt, dir.path()));
  const QString decoder = dir.filePath(DecoderWeights::rnntDecoderFile);
  // 4 × (1,281 T + 7,630,080) for T = 1,025.
  EXPECT_EQ(QFileInfo(decoder).size(), 35772420);
  const auto tensors = cut(readAll(decoder), decoderlayouts::rnnt(1025));
  const auto& embed = tensors.at("embed");
  // modelTensor can't supply half-precision values for comparison, so the test settles for
  // plausible ones: not all zero, all finite and all below 1 in magnitude.
  EXPECT_TRUE(std::any_of(embed.begin(), embed.end(), [](float v) { return v != 0.0f; }));
  EXPECT_TRUE(std::all_of(embed.begin(), embed.end(), [](float v) { return std::isfinite(v) && std::fabs(v) < 1.0f; }));
  EXPECT_EQ(tensors.at("lstm1_b_hh"), std::vector<float>(2560, 0.0f));
}

struct Mismatch {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  QString model;
  DecoderWeights::Kind kind;
};

class MismatchedModel : public ::testing::TestWithParam<Mismatch> {};

TEST_P(MismatchedModel, IsRefusedWithoutAFile) {
  QTemporaryDir dir;
  auto written = DecoderWeights::write(GetParam().model, GetParam().kind, dir.path());
  ASSERT_FALSE(written);
  EXPECT_EQ(messageOf(written.error()), "Unexpected decoder tensors in the model file");
}

// Each model is sound in itself and is only asked for as the other kind, so the refusal must come
// from the tensors found and not from a damaged file.
INSTANTIATE_TEST_SUITE_P(Models, MismatchedModel,
                         ::testing::Values(Mismatch{"OneLayerAsRnnt", testsupport::tiny110MModelPath(), DecoderWeights::Kind::rnnt},
                                           Mismatch{"TwoLayersAsTdt", testsupport::v3Model().path, DecoderWeights::Kind::tdt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecoderWeights, ResolvingKeysTheEntryByTheVerifiedDigestOrTheContent) {
  QTemporaryDir dir;
  const QString model = testsupport::tiny110MModelPath();
  // Without a digest the model file itself is hashed, and that hash names the entry.
  auto byContent = DecoderWeights::resolve(dir.path(), model, DecoderWeights::Kind::tdt, std::nullopt);
  ASSERT_TRUE(byContent) << messageOf(byContent.error()).toStdString();
  EXPECT_EQ(QFileInfo(byContent.value()).fileName(),
            "TdtDecoder-" + DerivedWeightsCache::contentHash(model).value() + u'-' + DerivedWeightsCache::currentBuild());
  // A made-up digest that does not match the model. The call still succeeds and names the entry by
  // it, so resolve takes the digest as given; verifying it is up to the caller.
  const QString digest(64, u'a');
  auto byDigest = DecoderWeights::resolve(dir.path(), model, DecoderWeights::Kind::tdt, digest);
  ASSERT_TRUE(byDigest);
  EXPECT_EQ(QFileInfo(byDigest.value()).fileName(), "TdtDecoder-" + DerivedWeightsCache::manifestHash(QFileInfo(model).fileName(), digest) +
                                                        u'-' + DerivedWeightsCache::currentBuild());
  EXPECT_TRUE(DerivedWeightsCache::entryHolds(byDigest.value()));
}

}  // namespace decoderweightstest
}  // namespace pellumar::parakeetruntime
