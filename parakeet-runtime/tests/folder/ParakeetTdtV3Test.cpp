/*
 * Generates model folders on disk, builds runtimes from them with ParakeetTdtV3::create, and
 * checks which folders are accepted and with what message the others are refused. The usual path
 * is a new V3Folder, one edit to its config.json or to a file beside it, a call of construct, and
 * a comparison of the error text through messageOf. An edit to a listed file also has to renew its
 * digest in the "files" manifest, or the checksum refuses the folder before the check under test
 * is reached. The last cases use the finished runtime: its choice of window, its diagnostics and
 * the decoding of two seconds of speech.
 */
#include "pellumar/parakeetruntime/folder/ParakeetTdtV3.h"

#include <gtest/gtest.h>

#include "support/FailureText.h"

#include <QJsonArray>
#include <functional>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "folder/GeneratedFolders.h"
#include "pellumar/parakeetruntime/audio/ParakeetAudio.h"
#include "pellumar/parakeetruntime/decoding/ParakeetWords.h"
#include "pellumar/testing/fixtures/ReadWatch.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"

namespace pellumar::parakeetruntime {
namespace {

using testsupport::V3Folder;

using testsupport::messageOf;

// Leaves pinnedFiles at its default, so the folder is judged by its own configuration alone; the
// case about pinned files fills in the options itself.
Expected<std::unique_ptr<ParakeetTdtV3>, ParakeetFailure> construct(const V3Folder& folder) {
  return ParakeetTdtV3::create({folder.directory(), folder.cache(), false, std::nullopt});
}

// Builds the value of the "windows" key in the order given, since the order is one of the things
// checked. A null function leaves the "function" key out altogether, which is how the "w15
// unnamed" case gets its entry.
QJsonArray windows(std::initializer_list<std::pair<int, const char*>> list) {
  QJsonArray array;
  for (const auto& [samples, function] : list) {
    QJsonObject window{{"samples", samples}};
    if (function) window["function"] = function;
    array.append(window);
  }
  return array;
}

// The baseline for the refusals below: the folder as generated has to build, or a refusal there
// would say nothing about the edit that was made.
TEST(ParakeetTdtV3, TheGeneratedFolderBuildsARuntimeOfTheV3Contract) {
  V3Folder folder(testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  auto runtime = construct(folder);
  ASSERT_TRUE(runtime) << messageOf(runtime.error()).toStdString();
  EXPECT_EQ(runtime.value()->contract(), ParakeetTdtV3::Contract::tdtV3());
  EXPECT_FALSE(runtime.value()->decodesRNNT());
  EXPECT_EQ(runtime.value()->pieces().size(), 8192u);
  EXPECT_EQ(runtime.value()->pieces().front(), "<unk>");
  // 240000 samples are 15 seconds at 16 kHz, the same length that the w15 window function stands
  // for.
  EXPECT_EQ(runtime.value()->requestWindowSamples(), 240000);
  EXPECT_TRUE(runtime.value()->keepsAllWindows());
  EXPECT_EQ(runtime.value()->hidden().shape, (std::vector<int64_t>{2, 1, 640}));
  EXPECT_EQ(runtime.value()->encoderStep().shape, (std::vector<int64_t>{1, 1024, 1}));
  // A SHA-256 is 32 bytes, which makes 64 characters in hex.
  EXPECT_EQ(runtime.value()->configSha256().size(), 64);
}

// construct passes nothing that tells the two models apart, so the contract and the RNNT decoder
// must follow from what the folder holds.
TEST(ParakeetTdtV3, TheUnifiedEnglishFolderBuildsAnRnntRuntime) {
  V3Folder folder(testsupport::unifiedModel());
  ASSERT_TRUE(folder.ok);
  auto runtime = construct(folder);
  ASSERT_TRUE(runtime) << messageOf(runtime.error()).toStdString();
  EXPECT_EQ(runtime.value()->contract(), ParakeetTdtV3::Contract::unifiedEn());
  EXPECT_TRUE(runtime.value()->decodesRNNT());
}

// Every construction message of the folder, each from the one change to the written folder that
// makes its check fail.
TEST(ParakeetTdtV3, EachConstructionCheckRefusesWithItsMessage) {
  using Edit = std::function<void(QJsonObject&)>;
  // toObject returns a copy of the manifest, so the changed copy has to be stored back under
  // "files"; without that last step the edit would be lost and the folder would build.
  const auto files = [](QJsonObject& config, const std::function<void(QJsonObject&)>& change) {
    QJsonObject manifest = config["files"].toObject();
    change(manifest);
    config["files"] = manifest;
  };
  // One edit to the configuration that the generated folder starts with, and the exact text
  // expected from it.
  struct Case {
    const char* name;
    Edit edit;
    QString message;  // empty: accepted
  };
  // Architecture, durations, decoder, precision, rate and counts all share this one text, so only
  // the name of the case tells which of them failed.
  const QString contract = "Unsupported v3 tensor/decoder contract";
  // The number in a name is the length in seconds: 80000 / 16000 gives w5, 240000 gives w15 and
  // 480000 gives w30. Being in order and rightly named is not enough, as the w25 entry of 400000
  // samples is refused too.
  const QString windowList = "Expected ordered w<seconds> window functions including w15 and w30";
  // Numbers are refused at two stages. 1e308 fits no integer type and fails while the key is read,
  // as a wrong type; -8192 and 1e15 are whole numbers that can be read and fail only against the
  // contract. The manifest paths that are absolute or climb out come with a digest of the usual 64
  // characters, which leaves the path as the part to refuse.
  const std::vector<Case> cases = {
      {"unknown architecture", [](QJsonObject& c) { c["architecture"] = "parakeet-tdt-1.1b"; }, contract},
      {"v3 without durations", [](QJsonObject& c) { c.remove("durations"); }, contract},
      {"v3 with the rnnt decoder", [](QJsonObject& c) { c["decoder"] = "rnnt"; }, contract},
      {"v3 with the tdt decoder", [](QJsonObject& c) { c["decoder"] = "tdt"; }, {}},
      {"other durations", [](QJsonObject& c) { c["durations"] = QJsonArray{0, 1, 2, 3}; }, contract},
      {"int8 precision", [](QJsonObject& c) { c["precision"] = "int8"; }, contract},
      {"22 kHz", [](QJsonObject& c) { c["sample_rate"] = 22050; }, contract},
      {"10 s request window", [](QJsonObject& c) { c["window_samples"] = 160000; }, contract},
      {"five symbols", [](QJsonObject& c) { c["max_symbols"] = 5; }, contract},
      {"vocabulary size apart from blank", [](QJsonObject& c) { c["vocabulary_size"] = 8191; }, contract},
      {"w5 w15 w30", [](QJsonObject& c) { c["windows"] = windows({{80000, "w5"}, {240000, "w15"}, {480000, "w30"}}); }, {}},
      {"w15 unnamed", [](QJsonObject& c) { c["windows"] = windows({{80000, "w5"}, {240000, nullptr}, {480000, "w30"}}); }, windowList},
      {"out of order", [](QJsonObject& c) { c["windows"] = windows({{240000, "w15"}, {80000, "w5"}, {480000, "w30"}}); }, windowList},
      {"listed twice", [](QJsonObject& c) { c["windows"] = windows({{240000, "w15"}, {240000, "w15"}, {480000, "w30"}}); }, windowList},
      {"extra 25 s", [](QJsonObject& c) { c["windows"] = windows({{240000, "w15"}, {400000, "w25"}, {480000, "w30"}}); }, windowList},
      {"no w30", [](QJsonObject& c) { c["windows"] = windows({{80000, "w5"}, {240000, "w15"}}); }, windowList},
      {"wrong name", [](QJsonObject& c) { c["windows"] = windows({{240000, "w16"}, {480000, "w30"}}); }, windowList},
      {"empty windows", [](QJsonObject& c) { c["windows"] = QJsonArray(); }, windowList},
      {"one encoder stage", [](QJsonObject& c) { c["encoder_stages"] = QJsonArray{"Encoder"}; }, "Unsupported encoder-stage contract"},
      {"two encoder stages", [](QJsonObject& c) { c["encoder_stages"] = QJsonArray{"Encoder", "EncoderTail"}; }, {}},
      {"no vocabulary digest", [&](QJsonObject& c) { files(c, [](QJsonObject& f) { f.remove("vocab.json"); }); },
       "Missing vocabulary checksum"},
      {"no model digest", [&](QJsonObject& c) { files(c, [](QJsonObject& f) { f.remove("ggml-model.bin"); }); },
       "Missing v3 model checksum: ggml-model.bin"},
      {"cpu decoder on v3",
       [](QJsonObject& c) { c["cpu_decoder"] = QJsonObject{{"file", "vocab.json"}, {"dtype", "float32"}, {"tensors", QJsonArray()}}; },
       "Unsupported CPU decoder contract"},
      {"absolute manifest path", [&](QJsonObject& c) { files(c, [](QJsonObject& f) { f["/etc/hostname"] = QString(64, u'0'); }); },
       "Invalid model manifest path or checksum"},
      {"climbing manifest path", [&](QJsonObject& c) { files(c, [](QJsonObject& f) { f["../cache/x"] = QString(64, u'0'); }); },
       "Invalid model manifest path or checksum"},
      {"upper-case model digest",
       [&](QJsonObject& c) { files(c, [](QJsonObject& f) { f["ggml-model.bin"] = f["ggml-model.bin"].toString().toUpper(); }); },
       "Checksum mismatch: ggml-model.bin"},
      {"missing required key", [](QJsonObject& c) { c.remove("max_symbols"); },
       "<passed on> config.json: the key \"max_symbols\" is missing."},
      {"mistyped key", [](QJsonObject& c) { c["blank_id"] = "8192"; },
       "<passed on> config.json: the value of \"blank_id\" has the wrong type."},
      {"window length 1e308", [](QJsonObject& c) { c["window_samples"] = 1e308; },
       "<passed on> config.json: the value of \"window_samples\" has the wrong type."},
      {"negative blank", [](QJsonObject& c) { c["blank_id"] = -8192; }, contract},
      {"a quadrillion symbols", [](QJsonObject& c) { c["max_symbols"] = 1e15; }, contract},
      {"a window of 1e308 samples", [](QJsonObject& c) { c["windows"] = QJsonArray{QJsonObject{{"samples", 1e308}, {"function", "w15"}}}; },
       "<passed on> config.json: the value of \"windows\" has the wrong type."},
      {"windows as an object", [](QJsonObject& c) { c["windows"] = QJsonObject{}; },
       "<passed on> config.json: the value of \"windows\" has the wrong type."},
      {"a digest that is a number", [&](QJsonObject& c) { files(c, [](QJsonObject& f) { f["vocab.json"] = 1e308; }); },
       "<passed on> config.json: the value of \"files\" has the wrong type."},
      {"an absolute model path", [&](QJsonObject& c) {
         // The path is named as the model and also listed in the manifest, so that the case does
         // not end at the missing model checksum instead of at the path.
         c["model"] = "/etc/passwd";
         files(c, [](QJsonObject& f) { f["/etc/passwd"] = QString(64, u'0'); });
       },
       "Invalid model manifest path or checksum"},
      {"a model path out of the folder", [&](QJsonObject& c) {
         // As above, but with a relative path that leaves the folder by its first step; both forms
         // get the same message.
         c["model"] = "../ggml-model.bin";
         files(c, [](QJsonObject& f) { f["../ggml-model.bin"] = QString(64, u'0'); });
       },
       "Invalid model manifest path or checksum"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that an edit never adds to the one before it.
    V3Folder folder(testsupport::v3Model());
    ASSERT_TRUE(folder.ok);
    QJsonObject config = folder.config();
    c.edit(config);
    ASSERT_TRUE(folder.setConfig(config));
    auto runtime = construct(folder);
    if (c.message.isEmpty()) {
      // GoogleTest evaluates the streamed text only when the expectation fails, so error() is not
      // asked of a runtime that was built.
      EXPECT_TRUE(runtime) << c.name << ": " << messageOf(runtime.error()).toStdString();
    } else {
      // A fatal assertion, because the next line reads error(), which has a meaning only after a
      // refusal. It ends the whole test, so the cases after it do not run.
      ASSERT_FALSE(runtime) << c.name;
      EXPECT_EQ(messageOf(runtime.error()), c.message) << c.name;
    }
  }
}

// The installed record pins the model file; the folder's own configuration is not pinned and must
// not vouch for a file of its choosing.
TEST(ParakeetTdtV3, AConfigurationIsHeldToTheFilesTheInstalledModelPins) {
  const auto& model = testsupport::v3Model();
  struct Case {
    const char* name;
    std::function<void(QJsonObject&, const QString& directory)> edit;
    QString message;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {"the folder as written", [](QJsonObject&, const QString&) {}, {}},
      {"another model file named beside the pinned one, with its own digest",
       [&](QJsonObject& c, const QString& directory) {
         // The copy has the same bytes as the pinned model, so the digest listed for it below is
         // true. Only its name is foreign to the installed model, and that alone must be enough
         // for a refusal.
         QFile::copy(model.path, QDir(directory).filePath("other.bin"));
         c["model"] = "other.bin";
         QJsonObject files = c["files"].toObject();
         files["other.bin"] = model.sha256;
         c["files"] = files;
       },
       "The model folder's configuration names other.bin, which is not a file of the installed model"},
      {"a digest of the folder's own for the pinned file",
       [](QJsonObject& c, const QString&) {
         QJsonObject files = c["files"].toObject();
         // A digest of the right length that differs from the pinned one. The expected message
         // speaks of the installed model's digest and not of a checksum mismatch, so the
         // comparison with the pin has to decide here.
         files["ggml-model.bin"] = QString(64, u'a');
         c["files"] = files;
       },
       "The model folder's configuration gives ggml-model.bin a digest other than the installed model's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V3Folder folder(model);
    ASSERT_TRUE(folder.ok);
    QJsonObject config = folder.config();
    c.edit(config, folder.directory());
    ASSERT_TRUE(folder.setConfig(config));
    // The same four values that construct passes, kept in a variable so that the pin can be added
    // before the call.
    ParakeetTdtV3::Options options{folder.directory(), folder.cache(), false, std::nullopt};
    options.pinnedFiles = {{QStringLiteral("ggml-model.bin"), model.sha256}};
    auto runtime = ParakeetTdtV3::create(options);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(runtime) << messageOf(runtime.error()).toStdString();
    } else {
      ASSERT_FALSE(runtime);
      EXPECT_EQ(messageOf(runtime.error()), c.message);
    }
  }
}

// Opening a FIFO for reading normally blocks until a writer turns up, and none ever does here. A
// runtime that simply opened the file would therefore hang the test rather than fail an
// expectation.
TEST(ParakeetTdtV3, AFifoOrAFolderInPlaceOfAFolderFileIsRefusedAtOnce) {
  for (const char* name : {"config.json", "vocab.json"}) {
    for (const bool fifo : {true, false}) {
      SCOPED_TRACE(std::string(name) + (fifo ? " as a FIFO" : " as a folder"));
      V3Folder folder(testsupport::v3Model());
      ASSERT_TRUE(folder.ok);
      const QString path = QDir(folder.directory()).filePath(name);
      // The written file has to go first, since neither mkfifo nor mkdir replaces an existing
      // name.
      ASSERT_TRUE(QFile::remove(path));
      if (fifo) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
      } else {
        ASSERT_TRUE(QDir().mkdir(path));
      }
      auto runtime = construct(folder);
      ASSERT_FALSE(runtime);
      // The failure is a variant. get_if gives null when it holds another kind of error, for
      // example one about the configuration, and the assertion after it keeps that null from being
      // dereferenced.
      const auto* error = std::get_if<FileSystemError>(&runtime.error());
      ASSERT_NE(error, nullptr) << messageOf(runtime.error()).toStdString();
      EXPECT_TRUE(error->message.contains(name)) << error->message.toStdString();
    }
  }
}

// The derived files are written into the folder whatever was planted at their names: a link is
// replaced by a file of our own, its target outside the folder left as it was.
TEST(ParakeetTdtV3, TheDerivedFilesReplaceALinkAtTheirNameAndWriteNothingOutsideTheFolder) {
  const auto& model = testsupport::v3Model();
  for (const char* planted : {"vocab.json", "config.json"}) {
    SCOPED_TRACE(planted);
    // The folder lies one level below the temporary directory, so that the file outside it and
    // anything written beside it by mistake can be seen in one listing.
    QTemporaryDir home;
    const QString directory = QDir(home.path()).filePath("folder");
    ASSERT_TRUE(QDir().mkpath(directory));
    // The model is itself a link here and is meant to be one; only the derived files must end up
    // as real files.
    ASSERT_TRUE(QFile::link(model.path, QDir(directory).filePath("ggml-model.bin")));
    const QString outside = QDir(home.path()).filePath("notes.txt");
    {
      // The inner scope closes the file, so its text is on disk before the link to it is planted.
      QFile notes(outside);
      ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
      notes.write("the user's own notes");
    }
    // Opening this name for writing would follow the link and overwrite the notes, so the writer
    // has to replace the name itself.
    ASSERT_TRUE(QFile::link(outside, QDir(directory).filePath(planted)));
    auto written = writeV3FolderFiles(directory, "ggml-model.bin", model.sha256);
    ASSERT_TRUE(written) << messageOf(written.error()).toStdString();
    QFile notes(outside);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "the user's own notes");
    EXPECT_FALSE(QFileInfo(QDir(directory).filePath(planted)).isSymLink());
    // Hidden entries are listed as well, so a leftover temporary file with a leading dot would
    // show. QDir sorts by name by default, which fixes the order of the expected list.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"folder", "notes.txt"}));
  }
  // The temporary directory lives until the end of this full expression, so it still exists while
  // the call runs. The name of the model file must not lead out of the folder either.
  const auto refused = writeV3FolderFiles(QTemporaryDir().path(), "../ggml-model.bin", model.sha256);
  EXPECT_FALSE(refused);
}

TEST(ParakeetTdtV3, WordPunctuationComesFromTheVocabularyNotFromTheConfiguration) {
  V3Folder folder(testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  QJsonObject config = folder.config();
  // "¿" opens the word after it; a configuration that lists it, or lists nothing, changes nothing.
  for (const QJsonArray& listed : {QJsonArray{"\u00bf", "<unk>", "a"}, QJsonArray{}}) {
    config["punctuation"] = listed;
    ASSERT_TRUE(folder.setConfig(config));
    auto runtime = construct(folder);
    ASSERT_TRUE(runtime) << messageOf(runtime.error()).toStdString();
    // The expected set is worked out from the pieces by the same function, so this line shows the
    // source of the set but not its content; the next line checks one member independently.
    EXPECT_EQ(runtime.value()->wordPunctuation(), ParakeetWords::punctuation(runtime.value()->pieces()));
    // The first round lists this very character, so a runtime that took the configuration's list
    // over would count 1.
    EXPECT_EQ(runtime.value()->wordPunctuation().count(QStringLiteral("\u00bf")), 0u);
  }
}

// The digest is renewed after each edit, so the checksum passes and the pieces themselves have to
// be found wrong.
TEST(ParakeetTdtV3, AVocabularyThatIsNotTheModelsIsRefusedEvenWithItsDigestInTheManifest) {
  struct Case {
    const char* name;
    std::function<void(QJsonArray&)> edit;
  };
  // Only the second edit changes the number of pieces. The other two keep all 8192 and still get
  // the message about the count, so the text must not be read as a mere length check.
  for (const Case& c : {Case{"first piece not <unk>", [](QJsonArray& v) { v[0] = "<pad>"; }},
                        Case{"one piece short", [](QJsonArray& v) { v.removeLast(); }},
                        Case{"a piece the model does not have", [](QJsonArray& v) { v[100] = "zzz"; }}}) {
    V3Folder folder(testsupport::v3Model());
    ASSERT_TRUE(folder.ok);
    QFile vocabulary(QDir(folder.directory()).filePath("vocab.json"));
    ASSERT_TRUE(vocabulary.open(QIODevice::ReadOnly));
    QJsonArray pieces = QJsonDocument::fromJson(vocabulary.readAll()).array();
    // An open QFile cannot be opened a second time, so it is closed before it is reopened for
    // writing.
    vocabulary.close();
    c.edit(pieces);
    // Serialised once and used twice: the digest below has to cover exactly the bytes that are
    // written.
    const QByteArray bytes = QJsonDocument(pieces).toJson();
    ASSERT_TRUE(vocabulary.open(QIODevice::WriteOnly | QIODevice::Truncate));
    vocabulary.write(bytes);
    vocabulary.close();
    QJsonObject config = folder.config();
    QJsonObject manifest = config["files"].toObject();
    manifest["vocab.json"] = ModelManifest::sha256Hex(bytes);
    config["files"] = manifest;
    ASSERT_TRUE(folder.setConfig(config));
    auto runtime = construct(folder);
    ASSERT_FALSE(runtime) << c.name;
    EXPECT_EQ(messageOf(runtime.error()), "Expected 8192 tokenizer pieces") << c.name;
  }
}

TEST(ParakeetTdtV3, AModelOfOtherWidthsFailsTheTensorContractByName) {
  testing::TinyParakeetShape narrow = testing::tinyV3Shape();
  // The contract wants an encoder step of [1, 1024, 1]. Half the encoder width gives a model file
  // that is well formed but has the wrong shape at that tensor, and the message has to name it.
  narrow.audioState = 512;
  V3Folder folder(testsupport::generatedModel("ggml-tiny-v3-narrow.bin", narrow));
  ASSERT_TRUE(folder.ok);
  auto runtime = construct(folder);
  ASSERT_FALSE(runtime);
  EXPECT_EQ(messageOf(runtime.error()), "Unexpected v3 tensor contract: encoder_step");
}

TEST(ParakeetTdtV3, ASecondConstructionHashesNothingAndAChangedConfigHashesAgain) {
  V3Folder folder(testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  // Opens of the model file by one construction: the checks of its layout and the library's load,
  // and one more when it is hashed.
  const auto modelOpens = [&] {
    // The watch is set up before the construction and ends with the lambda, so each call counts
    // the opens of one construction only.
    testing::ReadWatch watch(testsupport::v3Model().path);
    EXPECT_TRUE(construct(folder));
    return watch.opens();
  };
  // The order of the calls is the test. If a construction without hashing opens the file n times,
  // the five calls give n + 1, n, n, then n + 1 after the edit, and n again.
  const int first = modelOpens();
  const int unhashed = modelOpens();
  EXPECT_EQ(first, unhashed + 1);
  EXPECT_EQ(modelOpens(), unhashed);
  QJsonObject config = folder.config();
  // This key does not alter the runtime's word punctuation, so the edit changes the bytes of
  // config.json and nothing else that matters here.
  config["punctuation"] = QJsonArray{"."};
  ASSERT_TRUE(folder.setConfig(config));
  EXPECT_EQ(modelOpens(), unhashed + 1) << "a changed config.json is a new manifest: everything is hashed again";
  EXPECT_EQ(modelOpens(), unhashed);
}

TEST(ParakeetTdtV3, WindowSizeTakesTheFirstWindowLongEnough) {
  V3Folder folder(testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  auto plain = construct(folder);
  ASSERT_TRUE(plain);
  // The folder as written answers 240000 for every length tried, even for 900000 samples, which do
  // not fit.
  for (const int64_t samples : {1, 240000, 900000}) EXPECT_EQ(plain.value()->windowSize(samples), 240000);
  QJsonObject config = folder.config();
  config["windows"] = windows({{80000, "w5"}, {240000, "w15"}, {480000, "w30"}});
  ASSERT_TRUE(folder.setConfig(config));
  auto windowed = construct(folder);
  ASSERT_TRUE(windowed);
  // The edges count: 80000 samples still fit w5, while one more moves on to 240000. 500000 are
  // longer than the last window and get that one, 480000, so the result is no proof that the
  // samples fit.
  for (const auto& [samples, window] : std::vector<std::pair<int64_t, int64_t>>{
           {80000, 80000}, {80001, 240000}, {240000, 240000}, {500000, 480000}}) {
    EXPECT_EQ(windowed.value()->windowSize(samples), window) << samples;
  }
}

// The observer gets a flat copy in row-major order of the logical shape, read through the
// strides; without one, diagnose reads nothing (a tensor with no storage behind it passes).
TEST(ParakeetTdtV3, DiagnoseHandsTheObserverARowMajorCopyAndReadsNothingWithoutOne) {
  V3Folder folder(testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  auto runtime = construct(folder);
  ASSERT_TRUE(runtime) << messageOf(runtime.error()).toStdString();
  auto block = ParakeetTensors::alignedOutput({2, 3}, ParakeetTensors::DataType::float32);
  ASSERT_TRUE(block);
  // Each element holds its own offset in the storage, so the lists expected below can be read as
  // the offsets visited.
  for (int i = 0; i < 6; ++i) block.value().floats()[i] = static_cast<float>(i);
  // The transposed view: shape [3, 2] over the same storage, not contiguous.
  ParakeetTensors::Tensor transposed = block.value();
  transposed.shape = {3, 2};
  // Element [r][c] lies at r + 3c, so the rows are 0 3, 1 4 and 2 5. A plain copy of the storage
  // would give 0 to 5 in order and fail the last expectation.
  transposed.strides = {1, 3};

  // Shape and strides describe 16 elements with nothing behind them, so any read would go wrong at
  // once.
  ParakeetTensors::Tensor nothingBehind;
  nothingBehind.shape = {4, 4};
  nothingBehind.strides = {4, 1};
  // Has to come before setDiagnostics, because with an observer in place the tensor would be read.
  runtime.value()->diagnose(QStringLiteral("encoder"), nothingBehind);

  std::vector<std::pair<QString, std::vector<float>>> seen;
  runtime.value()->setDiagnostics(
      [&seen](const QString& name, const std::vector<float>& values) { seen.emplace_back(name, values); });
  runtime.value()->diagnose(QStringLiteral("encoder"), block.value());
  runtime.value()->diagnose(QStringLiteral("joint"), transposed);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, "encoder");
  EXPECT_EQ(seen[0].second, (std::vector<float>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(seen[1].first, "joint");
  EXPECT_EQ(seen[1].second, (std::vector<float>{0, 3, 1, 4, 2, 5}));
}

TEST(ParakeetTdtV3, TheGeneratedModelDecodesSpeechToTokensWithFramesFromItsEncoderOutput) {
  const auto& speech = testing::SpeechFixtures::shared();
  ASSERT_TRUE(speech.ready) << speech.problem.toStdString();
  V3Folder folder(testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  auto runtime = construct(folder);
  ASSERT_TRUE(runtime) << messageOf(runtime.error()).toStdString();
  auto samples = ParakeetAudio::read(speech.speechWav16k);
  ASSERT_TRUE(samples);
  std::vector<float> twoSeconds = samples.value();
  // Cuts or pads with silence to 32000 samples, 2 s at 16 kHz, so that the number of frames
  // expected below does not depend on the length of the recording.
  twoSeconds.resize(32000, 0.0f);

  auto window = runtime.value()->model().decodeWindow(twoSeconds, runtime.value()->pieces());
  ASSERT_TRUE(window) << messageOf(window.error()).toStdString();
  const ParakeetTdtV3Result& result = window.value().result;
  ASSERT_FALSE(result.tokenIDs.empty());
  // Frames, durations and confidences run parallel to the tokens: index i means the same token in
  // all four.
  EXPECT_EQ(result.emissionFrames.size(), result.tokenIDs.size());
  EXPECT_EQ(result.durations.size(), result.tokenIDs.size());
  EXPECT_EQ(result.confidences.size(), result.tokenIDs.size());
  // Equal neighbours count as sorted, so several tokens may share one encoder frame; only a step
  // back in time fails.
  EXPECT_TRUE(std::is_sorted(result.emissionFrames.begin(), result.emissionFrames.end()));
  EXPECT_EQ(window.value().width, 1024);
  // 2 s give 201 mel frames of 10 ms (both edges), subsampled eightfold: 26 encoder frames.
  EXPECT_EQ(window.value().frames, 26);
  // One flat array holds the frames one after another, here 26 * 1024 = 26624 values.
  EXPECT_EQ(window.value().encoderFrames.size(), static_cast<size_t>(window.value().frames) * 1024u);
  EXPECT_LT(result.emissionFrames.back(), window.value().frames);
  // 8192 pieces have the ids 0 to 8191, so a larger id would name no piece.
  for (const int id : result.tokenIDs) EXPECT_LT(id, 8192);
  EXPECT_TRUE(std::all_of(window.value().encoderFrames.begin(), window.value().encoderFrames.end(),
                          [](float v) { return std::isfinite(v); }));
}

}  // namespace
}  // namespace pellumar::parakeetruntime
