/*
 * Supplies the constants that the engine catalogue, in the same namespace, can use to describe its
 * downloads. Strings are built at program start, while sizes are compile-time values, so the
 * bundle totals are added up and checked by the compiler. The header with the marker has to be
 * included first: an inline variable defined earlier is initialised earlier, so the strings that
 * copy the marker never copy an unbuilt one. Owner, revision and digest are separate constants, so
 * pinning one leaves the others at the marker.
 */
#pragma once

#include <QString>
#include <QtGlobal>

#include "pellumar/core/catalog/VerifiedModel.h"

// The pinned files of the engines whose model is not a single Whisper file: revisions, digests and
// sizes, and the install folders of the multi-file engines. Where no published revision or digest
// is known yet, the value carries the marker and nothing of it verifies, downloads or loads until
// it is pinned.
namespace pellumar::VerifiedEngineCatalog {

// Owner accounts of the community repositories that belong to individuals; not yet confirmed.
inline const QString parakeetGGUFRepositoryOwner = notYetPinned;
inline const QString omnilingualRepositoryOwner = notYetPinned;
inline const QString cohereRepositoryOwner = notYetPinned;

inline const QString parakeetGGUFRevision = notYetPinned;

// Parakeet TDT 0.6B v3 in whisper.cpp's own legacy ggml format (a ".bin" despite the repository's
// name), quantised to 8 bits: the file the Parakeet library of the pinned whisper.cpp tree loads.
inline const QString parakeetWhisperCppRepository = QStringLiteral("ggml-org/parakeet-GGUF");
// The revision, file name, digest and size describe one exact file. Moving to another revision
// means checking all four together, since a file with other bytes has another digest.
inline const QString parakeetWhisperCppRevision = QStringLiteral("35156454d1a39de06863303dd209fd2bed6ee079");
inline const QString parakeetTDTv3WhisperCppFilename = QStringLiteral("ggml-parakeet-tdt-0.6b-v3-q8_0.bin");
inline const QString parakeetTDTv3WhisperCppSHA256 =
    QStringLiteral("4d64e9e96c2792186d072fde0034df0ad670cf680a2f53069052ead827fd600e");
inline constexpr qint64 parakeetTDTv3WhisperCppSizeBytes = 668'757'119;
inline const QString parakeetUltraRevision = notYetPinned;
inline const QString voxtralRealtimeRevision = notYetPinned;
inline const QString parakeetUnifiedRevision = notYetPinned;

// For the Core ML bundles this header keeps one digest, that of a config file, and one total for
// the whole bundle. The totals are plain literals with no per-file sizes to add up, so a new
// revision needs its total entered by hand.
inline const QString parakeetCoreMLRevision = notYetPinned;
inline const QString parakeetCoreMLConfigSHA256 = notYetPinned;
inline constexpr qint64 parakeetCoreMLBundleSizeBytes = 1'267'682'061;

inline const QString parakeetUnifiedCoreMLRevision = notYetPinned;
inline const QString parakeetUnifiedCoreMLConfigSHA256 = notYetPinned;
inline constexpr qint64 parakeetUnifiedCoreMLBundleSizeBytes = 704'617'515;
// The config sits below the variant's own subfolder, so the path has to keep its folders; the bare
// file name would point to the top level instead.
inline const QString parakeetUnifiedCoreMLConfigPath = QStringLiteral("variants/int8/config.json");

inline const QString tavrinoQuenbyCoreMLRevision = notYetPinned;
inline const QString tavrinoQuenbyCoreMLConfigSHA256 = notYetPinned;
inline constexpr qint64 tavrinoQuenbyCoreMLBundleSizeBytes = 542'126'229;
inline const QString tavrinoQuenbyCoreMLConfigPath = QStringLiteral("coreml/6bit/config.json");

inline const QString tavrinoNimbraGGUFRevision = notYetPinned;
inline const QString tavrinoNimbraGGUFSHA256 = notYetPinned;

inline const QString omnilingualRevision = notYetPinned;
inline const QString omnilingualDirectoryName = QStringLiteral("omnilingual-asr-1b-ctc-v2");
inline const QString omnilingualModelFilename = QStringLiteral("model.int8.onnx");
inline const QString omnilingualModelSHA256 = notYetPinned;
inline constexpr qint64 omnilingualModelSizeBytes = 1'032'239'439;
inline const QString omnilingualTokensFilename = QStringLiteral("tokens.txt");
inline const QString omnilingualTokensSHA256 = notYetPinned;
inline constexpr qint64 omnilingualTokensSizeBytes = 90'630;
// Derived from the two sizes above, so a changed file size reaches the total by itself:
// 1,032,239,439 + 90,630 = 1,032,330,069.
inline constexpr qint64 omnilingualBundleSizeBytes = omnilingualModelSizeBytes + omnilingualTokensSizeBytes;

inline const QString cohereRevision = notYetPinned;
inline const QString cohereEncoderFilename = QStringLiteral("cohere-encoder.int8.onnx");
inline const QString cohereEncoderSHA256 = notYetPinned;
inline constexpr qint64 cohereEncoderSizeBytes = 6'164'263;
inline const QString cohereDecoderFilename = QStringLiteral("cohere-decoder.int8.onnx");
inline const QString cohereDecoderSHA256 = notYetPinned;
inline constexpr qint64 cohereDecoderSizeBytes = 530'119;
inline const QString cohereTokenizerFilename = QStringLiteral("tokens.txt");
inline const QString cohereTokenizerSHA256 = notYetPinned;
inline constexpr qint64 cohereTokenizerSizeBytes = 207'437;
// ONNX external data: the small .onnx file holds the graph and refers to its weights by relative
// file name. The encoder and decoder each need their .data file beside them under the expected
// name, or the graph loads without its weights and fails.
inline const QString cohereEncoderDataFilename = QStringLiteral("cohere-encoder.int8.onnx.data");
inline const QString cohereEncoderDataSHA256 = notYetPinned;
inline constexpr qint64 cohereEncoderDataSizeBytes = 2'839'314'432;
inline const QString cohereDecoderDataFilename = QStringLiteral("cohere-decoder.int8.onnx.data");
inline const QString cohereDecoderDataSHA256 = notYetPinned;
inline constexpr qint64 cohereDecoderDataSizeBytes = 222'937'088;
// The sum is 3,069,153,339, above the 2,147,483,647 that a signed 32-bit integer can hold, so the
// parts and whatever receives the total must stay 64-bit.
inline constexpr qint64 cohereBundleSizeBytes = cohereEncoderSizeBytes + cohereDecoderSizeBytes +
                                                cohereTokenizerSizeBytes + cohereEncoderDataSizeBytes +
                                                cohereDecoderDataSizeBytes;

inline const QString qwen3ASRRevision = notYetPinned;
inline const QString qwen3DirectoryName = QStringLiteral("qwen3-asr-0.6b-6bit");
inline const QString qwen3WeightsFilename = QStringLiteral("model.safetensors");
inline const QString qwen3WeightsSHA256 = notYetPinned;
inline constexpr qint64 qwen3WeightsSizeBytes = 857'233'233;
// The config, tokenizer config, vocabulary and merges have a digest and a size here but no file
// name constant, so take care to match each pair to its file.
inline const QString qwen3ConfigSHA256 = notYetPinned;
inline constexpr qint64 qwen3ConfigSizeBytes = 7'187;
inline const QString qwen3TokenizerConfigSHA256 = notYetPinned;
inline constexpr qint64 qwen3TokenizerConfigSizeBytes = 12'487;
inline const QString qwen3VocabSHA256 = notYetPinned;
inline constexpr qint64 qwen3VocabSizeBytes = 2'776'833;
inline const QString qwen3MergesSHA256 = notYetPinned;
inline constexpr qint64 qwen3MergesSizeBytes = 1'671'853;
// A file added to this bundle must also be added to this sum, or the total falls short of the
// bytes on disk.
inline constexpr qint64 qwen3BundleSizeBytes = qwen3WeightsSizeBytes + qwen3ConfigSizeBytes +
                                               qwen3TokenizerConfigSizeBytes + qwen3VocabSizeBytes +
                                               qwen3MergesSizeBytes;

// Each total is written out a second time, so a mistyped or changed part stops the build: a token
// file of 90,631 bytes would give 1,032,330,070 here. After an intended size change, update the
// literal too.
static_assert(omnilingualBundleSizeBytes == 1'032'330'069);
static_assert(cohereBundleSizeBytes == 3'069'153'339);
static_assert(qwen3BundleSizeBytes == 861'701'593);

}  // namespace pellumar::VerifiedEngineCatalog
