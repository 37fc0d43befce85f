/*
 * Checks what construction of the 110M runtime accepts from a model folder, its config.json and
 * the caller's options, and which message each refusal carries. A small generated folder is made
 * once, and tests work on copies of it, write a config and call `create`. Table-driven tests
 * change one aspect of a valid setup and compare the whole message, so they also fix which check
 * answers first when several could. The remaining tests feed broken or randomly damaged JSON, and
 * show that the loading policy is judged before the folder is read.
 */
#include "pellumar/parakeetruntime/folder/ParakeetTdtCtc110M.h"

#include <gtest/gtest.h>

#include "support/FailureText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "pellumar/testing/fixtures/TinyParakeetFolder.h"

namespace pellumar::parakeetruntime {
namespace {

using testsupport::messageOf;

// Sets the directory alone; the other options keep their defaults, so a case shows just the ones
// it changes.
ParakeetTdtCtc110M::Options optionsFor(const QString& directory) {
  ParakeetTdtCtc110M::Options options;
  options.directory = directory;
  return options;
}

// The generated folder, made once; each case works on a copy of its small files.
const QString& generatedFolder() {
  // Function-level statics run once, in this order: the folder exists before it is filled, and the
  // path stays empty if filling failed, which `Folder110M` reads as not ok.
  static QTemporaryDir dir;  // removed with its files when the program ends
  static const bool written = testing::writeTiny110MFolder(dir.path());
  static const QString path = written ? dir.path() : QString();
  return path;
}

// Real copies, not links, because cases delete, extend or rewrite these files and the shared
// originals must stay whole. config.json is not copied; each test writes its own.
class Folder110M {
 public:
  Folder110M() {
    for (const QString& name : {testing::tiny110MModelFile, testing::tiny110MCtcHeadFile, QStringLiteral("vocab.json")}) {
      ok = ok && QFile::copy(QDir(generatedFolder()).filePath(name), dir.filePath(name));
    }
  }
  QString path() const { return dir.path(); }
  // Initialised before the constructor body runs, so a failed generation leaves it false and the
  // `&&` there skips the copies. Tests must check it before using the folder.
  bool ok = !generatedFolder().isEmpty();
  QTemporaryDir dir;
};

// Builds the tensor list expected for the decoder weights. With 1025 tokens (1024 pieces and the
// blank) and five durations, the joint has 1025 + 5 = 1030 outputs. The LSTM weights have 4 * 640
// = 2560 rows, 640 for each of the four gates.
QJsonArray tdtLayout(int tokens, int outputs) {
  QJsonArray layout;
  for (const auto& [name, shape] : std::vector<std::pair<const char*, QJsonArray>>{
           {"embed", {tokens, 640}}, {"lstm_w_ih", {2560, 640}}, {"lstm_w_hh", {2560, 640}}, {"lstm_b_ih", {2560}},
           {"lstm_b_hh", {2560}}, {"joint_pred_w", {640, 640}}, {"joint_pred_b", {640}}, {"joint_out_w", {outputs, 640}},
           {"joint_out_b", {outputs}}}) {
    layout.append(QJsonObject{{"name", name}, {"shape", shape}});
  }
  return layout;
}

TEST(ParakeetTdtCtc110M, TheGeneratedFolderLoadsWithTheDefaultsOfTheAdapter) {
  Folder110M folder;
  ASSERT_TRUE(folder.ok);
  ASSERT_TRUE(testing::writeJsonFile(folder.path(), "config.json", testing::tiny110MConfig()));
  auto runtime = ParakeetTdtCtc110M::create(optionsFor(folder.path()));
  ASSERT_TRUE(runtime) << messageOf(runtime.error()).toStdString();
  EXPECT_EQ(runtime.value()->pieces().size(), 1024u);
  // The front entry is the shortest window: 64000 samples, or 4 s at 16 kHz.
  EXPECT_EQ(runtime.value()->windowsBySamples().front().samples, 64000);
  EXPECT_FALSE(runtime.value()->adaptiveLongAudio());
  EXPECT_FALSE(runtime.value()->usesCpuDecoder());
}

TEST(ParakeetTdtCtc110M, EachConstructionCheckRefusesWithItsMessage) {
  using Options = ParakeetTdtCtc110M::Options;
  using Edit = std::function<void(QJsonObject&, Options&, const QString&)>;
  const auto longAudio = [](QJsonObject& c, const char* key, const QJsonValue& value) {
    // `toObject()` returns a copy, so the changed object has to be stored back or the edit would
    // be lost.
    QJsonObject object = c["long_audio"].toObject();
    object[key] = value;
    c["long_audio"] = object;
  };
  const auto windowsOf = [](std::initializer_list<std::tuple<const char*, double, int>> list) {
    QJsonArray array;
    for (const auto& [function, seconds, samples] : list) array.append(QJsonObject{{"function", function}, {"seconds", seconds}, {"samples", samples}});
    return array;
  };
  const QString incompatible = "Incompatible architecture, vocabulary, windows or overlap";
  const QString policy = "Invalid window loading policy";
  const QString longWindow = "CTC long window must name an exported function in CTC-only mode";
  struct Case {
    const char* name;
    Edit edit;
    QString message;  // empty: accepted
  };
  const double infinity = std::numeric_limits<double>::infinity();
  // An encoder frame is 1280 samples or 0.08 s, so the 10 s window holds 125 frames. An overlap of
  // 6.72 s is 84 frames and leaves an advance of 41, which passes; 6.8 s is 85 frames, leaves 40
  // and is refused. The frame grid binds the long window: 160001 samples are refused there, while
  // an extra window of 320 samples passes.
  const std::vector<Case> cases = {
      {"no loaded windows", [](QJsonObject&, Options& o, const QString&) { o.maximumLoadedWindows = 0; }, policy},
      {"zero short window", [](QJsonObject&, Options& o, const QString&) { o.preferredShortWindowSeconds = 0.0; }, policy},
      {"infinite short window", [=](QJsonObject&, Options& o, const QString&) { o.preferredShortWindowSeconds = infinity; }, policy},
      {"blank 1023", [](QJsonObject& c, Options&, const QString&) { c["blank_id"] = 1023; }, incompatible},
      {"frame seconds off", [](QJsonObject& c, Options&, const QString&) { c["encoder_frame_seconds"] = 0.080000001; }, incompatible},
      {"four durations", [](QJsonObject& c, Options&, const QString&) { c["tdt_durations"] = QJsonArray{0, 1, 2, 3}; }, incompatible},
      {"no symbols per frame", [](QJsonObject& c, Options&, const QString&) { c["tdt_max_symbols_per_frame"] = 0; }, incompatible},
      {"two windows of one length",
       [=](QJsonObject& c, Options&, const QString&) { c["windows"] = windowsOf({{"w10", 10, 160000}, {"w10b", 10, 160000}}); }, incompatible},
      {"two windows of one name",
       [=](QJsonObject& c, Options&, const QString&) { c["windows"] = windowsOf({{"w10", 10, 160000}, {"w10", 4, 64000}}); }, incompatible},
      {"a window of 319 samples",
       [=](QJsonObject& c, Options&, const QString&) { c["windows"] = windowsOf({{"w10", 10, 160000}, {"tiny", 0.02, 319}}); }, incompatible},
      {"a window of 320 samples",
       [=](QJsonObject& c, Options&, const QString&) { c["windows"] = windowsOf({{"w10", 10, 160000}, {"tiny", 0.02, 320}}); }, {}},
      {"long window named by none", [=](QJsonObject& c, Options&, const QString&) { longAudio(c, "window_function", "w30"); }, incompatible},
      {"long window off the frame grid",
       [=](QJsonObject& c, Options&, const QString&) { c["windows"] = windowsOf({{"w10", 10, 160001}}); }, incompatible},
      {"overlap 0.079", [=](QJsonObject& c, Options&, const QString&) { longAudio(c, "overlap_seconds", 0.079); }, incompatible},
      {"overlap 9.92", [=](QJsonObject& c, Options&, const QString&) { longAudio(c, "overlap_seconds", 9.92); }, incompatible},
      // Within the window, but a stride of one frame: the hand-over ranges of neighbours interleave.
      {"overlap 9.91", [=](QJsonObject& c, Options&, const QString&) { longAudio(c, "overlap_seconds", 9.91); },
       "Invalid CTC long overlap"},
      {"overlap 6.72, the largest whose hand-overs stay in order",
       [=](QJsonObject& c, Options&, const QString&) { longAudio(c, "overlap_seconds", 6.72); }, {}},
      {"overlap 6.8", [=](QJsonObject& c, Options&, const QString&) { longAudio(c, "overlap_seconds", 6.8); },
       "Invalid CTC long overlap"},
      {"adaptive on a 76-frame window",
       [=](QJsonObject& c, Options& o, const QString&) {
         // 97280 / 1280 = 76 frames, or 6.08 s. Six seconds are 75 frames, so a single frame
         // beyond them is still refused.
         c["windows"] = windowsOf({{"w6", 6.08, 97280}});
         longAudio(c, "window_function", "w6");
         // One second lies well inside the shortened window, so the overlap check does not answer
         // before the adaptive one.
         longAudio(c, "overlap_seconds", 1.0);
         o.adaptiveLongAudio = true;
       },
       "Adaptive long audio needs a window longer than six seconds"},
      {"adaptive from the config on a 77-frame window, without decoder weights",
       [=](QJsonObject& c, Options&, const QString&) {
         // 98560 / 1280 = 77 frames, one more than in the case above, which is enough for the
         // length check. The next demand then shows: adaptive mode carries decoder state and so
         // needs the weights, also when only the config asks for it.
         c["windows"] = windowsOf({{"w6", 6.16, 98560}});
         longAudio(c, "window_function", "w6");
         longAudio(c, "overlap_seconds", 1.0);
         longAudio(c, "adaptive_long_audio", true);
       },
       "Carrying TDT state requires the CPU decoder weights"},
      {"adaptive on a 77-frame window: six seconds advance by two frames",
       [=](QJsonObject& c, Options& o, const QString&) {
         c["windows"] = windowsOf({{"w6", 6.16, 98560}});
         longAudio(c, "window_function", "w6");
         longAudio(c, "overlap_seconds", 1.0);
         o.adaptiveLongAudio = true;
         // CTC-only mode lifts the need for decoder weights, so construction gets as far as the
         // overlap check. Six seconds cover 75 of the 77 frames, and an advance of two is too
         // little.
         o.ctcOnly = true;
       },
       "Invalid CTC long overlap"},
      {"a CTC long window of ten seconds with 6.8 s of overlap",
       [](QJsonObject&, Options& o, const QString&) {
         o.ctcOnly = true;
         o.ctcLongWindowSeconds = 10.0;
         // The same limit as for the config's overlap, now reached through the options: 85 of 125
         // frames.
         o.ctcLongOverlapSeconds = 6.8;
       },
       "Invalid CTC long overlap"},
      {"adaptive in the config, off in the argument",
       [=](QJsonObject& c, Options& o, const QString&) {
         longAudio(c, "adaptive_long_audio", true);
         // An explicit false in the options wins over the config's true, so no decoder weights are
         // asked for. Where the option is left alone, the config decides, as in the 77-frame case
         // without weights.
         o.adaptiveLongAudio = false;
       },
       {}},
      {"CTC long window without CTC-only", [](QJsonObject&, Options& o, const QString&) { o.ctcLongWindowSeconds = 10.0; }, longWindow},
      {"CTC long window of no exact length",
       [](QJsonObject&, Options& o, const QString&) {
         o.ctcOnly = true;
         // No window lasts 10.5 s, and the request is not rounded to the 10 s window nearby.
         o.ctcLongWindowSeconds = 10.5;
       },
       longWindow},
      {"CTC long overlap without CTC-only", [](QJsonObject&, Options& o, const QString&) { o.ctcLongOverlapSeconds = 1.0; },
       "Invalid CTC long overlap"},
      {"CTC long window with the default overlap",
       [](QJsonObject&, Options& o, const QString&) {
         o.ctcOnly = true;
         // Naming a window without an overlap is enough; the default overlap fits in ten seconds.
         o.ctcLongWindowSeconds = 10.0;
       },
       {}},
      {"CTC long window on the short window",
       [](QJsonObject&, Options& o, const QString&) {
         o.ctcOnly = true;
         // A 4 s window does exist, so the lookup succeeds and the refusal comes from comparing
         // its length with the overlap.
         o.ctcLongWindowSeconds = 4.0;
       },
       "CTC long window must be larger than its overlap"},
      {"decoder file in a subfolder",
       [=](QJsonObject& c, Options&, const QString&) {
         // The tensor list is the valid one, so the path alone causes the refusal: the weights
         // must be named as a file directly in the model folder.
         c["tdt_decoder"] = QJsonObject{{"file", "weights/TdtDecoder.bin"}, {"tensors", tdtLayout(1025, 1030)}};
       },
       "Unexpected tdt_decoder layout"},
      {"decoder layout of other outputs",
       [=](QJsonObject& c, Options&, const QString&) {
         // One output short of 1025 + 5, with a valid file name, so the shapes alone are at fault.
         c["tdt_decoder"] = QJsonObject{{"file", "TdtDecoder.bin"}, {"tensors", tdtLayout(1025, 1029)}};
       },
       "Unexpected tdt_decoder layout"},
      {"decoder weights absent",
       [=](QJsonObject& c, Options&, const QString&) {
         // Name and shapes are both valid here. The check goes on to the file itself, and the
         // message names what could not be found.
         c["tdt_decoder"] = QJsonObject{{"file", "TdtDecoder.bin"}, {"tensors", tdtLayout(1025, 1030)}};
       },
       "TdtDecoder.bin"},
      {"carrying state without decoder weights", [](QJsonObject&, Options& o, const QString&) { o.carryTdtStateAcrossWindows = true; },
       "Carrying TDT state requires the CPU decoder weights"},
      {"carrying state in CTC-only mode",
       [](QJsonObject&, Options& o, const QString&) {
         o.carryTdtStateAcrossWindows = true;
         // With CTC-only set, the request to carry state no longer calls for decoder weights; the
         // same request without it is refused just above.
         o.ctcOnly = true;
       },
       {}},
      {"model file absent", [](QJsonObject& c, Options&, const QString&) { c["model"] = "absent.bin"; }, "absent.bin"},
      {"CTC head absent", [](QJsonObject&, Options&, const QString& dir) { QFile::remove(QDir(dir).filePath("ctc-head.bin")); },
       "ctc-head.bin"},
      {"CTC head of another width",
       [](QJsonObject&, Options&, const QString& dir) {
         QFile head(QDir(dir).filePath("ctc-head.bin"));
         head.open(QIODevice::Append);
         // 4100 bytes are room for 1025 more four-byte values. The file still opens and reads, so
         // its size has to give it away.
         head.write(QByteArray(4100, '\0'));
       },
       "Unexpected CTC head layout"},
      {"a vocabulary apart from the model's",
       [](QJsonObject&, Options&, const QString& dir) {
         QFile vocabulary(QDir(dir).filePath("vocab.json"));
         vocabulary.open(QIODevice::ReadOnly);
         QJsonArray pieces = QJsonDocument::fromJson(vocabulary.readAll()).array();
         vocabulary.close();
         // The list keeps its length and stays valid JSON; one piece differs, so only a comparison
         // with the model's own vocabulary can notice. U+2581 is the mark SentencePiece puts at
         // the start of a word.
         pieces[5] = "\u2581other";
         vocabulary.open(QIODevice::WriteOnly | QIODevice::Truncate);
         vocabulary.write(QJsonDocument(pieces).toJson());
       },
       incompatible},
      {"missing key", [](QJsonObject& c, Options&, const QString&) { c.remove("sample_rate"); },
       "<passed on> config.json: the key \"sample_rate\" is missing."},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, since an edit may have removed or changed files in the last one.
    Folder110M folder;
    ASSERT_TRUE(folder.ok);
    QJsonObject config = testing::tiny110MConfig();
    Options options = optionsFor(folder.path());
    // Must run before config.json is written: the edit changes the object in memory, and only what
    // is written next reaches `create`.
    c.edit(config, options, folder.path());
    ASSERT_TRUE(testing::writeJsonFile(folder.path(), "config.json", config));
    auto runtime = ParakeetTdtCtc110M::create(options);
    if (c.message.isEmpty()) {
      // GoogleTest evaluates the streamed text only when the expectation fails, so `error()` is
      // not called on a runtime that was built.
      EXPECT_TRUE(runtime) << c.name << ": " << messageOf(runtime.error()).toStdString();
    } else {
      // Ends the test here if a case is wrongly accepted, because the next line needs an error to
      // read.
      ASSERT_FALSE(runtime) << c.name;
      EXPECT_EQ(messageOf(runtime.error()), c.message) << c.name;
    }
  }
}

// Numbers the contract leaves open, set to what no 110M folder holds: each is refused with its own
// reason before it sizes a window state, a loop or a plan, and no value of any type throws.
TEST(ParakeetTdtCtc110M, ConfigNumbersBeyondTheFamilyAreRefusedWithTheirReason) {
  // Seconds and samples are taken as JSON values, so a case can also pass text or a number no
  // integer type holds.
  const auto window = [](const char* function, const QJsonValue& seconds, const QJsonValue& samples) {
    return QJsonObject{{"function", function}, {"seconds", seconds}, {"samples", samples}};
  };
  const auto withWindow = [=](const QJsonObject& extra) {
    // The valid "w10" stays in the list for the long-audio settings to refer to, so the refusal is
    // about the extra window.
    return [=](QJsonObject& c) { c["windows"] = QJsonArray{window("w10", 10.0, 160000), extra}; };
  };
  const QString mistypedWindows = "<passed on> config.json: the value of \"windows\" has the wrong type.";
  struct Case {
    const char* name;
    std::function<void(QJsonObject&)> edit;
    QString message;
  };
  QJsonArray seventeen;
  // The lengths grow by one frame, from 160000 to 160000 + 16 * 1280 = 180480, and the 16 later
  // windows share a name. The expected message is about the count, so the limit of 16 must be
  // applied before the names are compared.
  for (int i = 0; i < 17; ++i) seventeen.append(window(i == 0 ? "w10" : "w", 10.0, 160000 + 1280 * i));
  // The kind of refusal depends on what the number can be read as. 12800000000000 samples fit a
  // 64-bit integer and get the range message; 1e308 samples fit none and count as a wrong type;
  // 1e308 seconds are a valid double and get the range message again. The sample limit is 60 s *
  // 16000 = 960000, so 960001 is the first value beyond it.
  const std::vector<Case> cases = {
      {"a window of 12,800,000,000,000 samples", withWindow(window("huge", 8e8, 12800000000000.0)),
       "config.json's window \"huge\" holds 12800000000000 samples; a 110M window holds at most 960000 (60 s)."},
      {"a window of 960,001 samples", withWindow(window("long", 60.0, 960001)),
       "config.json's window \"long\" holds 960001 samples; a 110M window holds at most 960000 (60 s)."},
      {"a window of 1e308 samples", withWindow(window("huge", 10.0, 1e308)), mistypedWindows},
      {"a window of -1 samples", withWindow(window("minus", 10.0, -1)),
       "Incompatible architecture, vocabulary, windows or overlap"},
      {"a window of samples written as text", withWindow(window("text", 10.0, "160000")), mistypedWindows},
      {"a window of 1e308 seconds", withWindow(window("forever", 1e308, 64000)),
       "config.json's window \"forever\" lasts 1e+308 seconds; a 110M window lasts more than 0 and at most 60."},
      {"a window of -4 seconds", withWindow(window("back", -4.0, 64000)),
       "config.json's window \"back\" lasts -4 seconds; a 110M window lasts more than 0 and at most 60."},
      {"seventeen windows", [=](QJsonObject& c) { c["windows"] = seventeen; },
       "config.json lists 17 windows; a 110M model folder has at most 16."},
      {"a million symbols per frame", [](QJsonObject& c) { c["tdt_max_symbols_per_frame"] = 1000000; },
       "config.json's \"tdt_max_symbols_per_frame\" is 1000000; a 110M model emits at most 100 symbols per frame."},
      {"symbols per frame of 1e308", [](QJsonObject& c) { c["tdt_max_symbols_per_frame"] = 1e308; },
       "<passed on> config.json: the value of \"tdt_max_symbols_per_frame\" has the wrong type."},
      {"a negative blank", [](QJsonObject& c) { c["blank_id"] = -1; }, "Incompatible architecture, vocabulary, windows or overlap"},
      {"durations as text", [](QJsonObject& c) { c["tdt_durations"] = "0,1,2,3,4"; },
       "<passed on> config.json: the value of \"tdt_durations\" has the wrong type."},
      {"durations of 1e308", [](QJsonObject& c) { c["tdt_durations"] = QJsonArray{0, 1, 2, 3, 1e308}; },
       "<passed on> config.json: the value of \"tdt_durations\" has the wrong type."},
      {"an overlap of 1e308", [](QJsonObject& c) {
         QJsonObject longAudio = c["long_audio"].toObject();
         // A finite double, so it is read without a type error and then fails the comparison with
         // the window length.
         longAudio["overlap_seconds"] = 1e308;
         c["long_audio"] = longAudio;
       },
       "Incompatible architecture, vocabulary, windows or overlap"},
      {"the long-audio block as a list", [](QJsonObject& c) { c["long_audio"] = QJsonArray{1, 2}; },
       "<passed on> config.json: the value of \"long_audio\" has the wrong type."},
      {"a frame rate as an object", [](QJsonObject& c) { c["encoder_frame_samples"] = QJsonObject{}; },
       "<passed on> config.json: the value of \"encoder_frame_samples\" has the wrong type."},
  };
  for (const Case& c : cases) {
    // Adds the case name to a failure message from any assertion in this round.
    SCOPED_TRACE(c.name);
    Folder110M folder;
    ASSERT_TRUE(folder.ok);
    QJsonObject config = testing::tiny110MConfig();
    c.edit(config);
    ASSERT_TRUE(testing::writeJsonFile(folder.path(), "config.json", config));
    auto runtime = ParakeetTdtCtc110M::create(optionsFor(folder.path()));
    ASSERT_FALSE(runtime);
    EXPECT_EQ(messageOf(runtime.error()), c.message);
  }
}

TEST(ParakeetTdtCtc110M, ACutOrDeeplyNestedConfigIsRefusedAsJson) {
  // In turn: text cut inside a key, 100000 nested lists, valid JSON whose top level is a list
  // instead of an object, and an empty file. The nested one must be turned down by the parser
  // without exhausting the stack.
  for (const QByteArray& bytes : {QByteArray("{\"blank_id\": 1024, \"sample_r"), QByteArray(100000, '[') + QByteArray(100000, ']'),
                                  QByteArray("[]"), QByteArray()}) {
    // Twenty characters identify the input; the nested one is 200000 long.
    SCOPED_TRACE(bytes.left(20).toStdString());
    Folder110M folder;
    ASSERT_TRUE(folder.ok);
    QFile file(QDir(folder.path()).filePath("config.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    auto runtime = ParakeetTdtCtc110M::create(optionsFor(folder.path()));
    ASSERT_FALSE(runtime);
    // The type is checked as well as the text, so a caller can tell unreadable JSON from a missing
    // file or an unsuitable model.
    EXPECT_TRUE(std::holds_alternative<JsonDecodingError>(runtime.error())) << messageOf(runtime.error()).toStdString();
    EXPECT_TRUE(messageOf(runtime.error()).contains("config.json")) << messageOf(runtime.error()).toStdString();
  }
}

// Random damage to config.json's text with a fixed seed, bounded in count: construction answers a
// runtime or a failure with its reason, and never throws (a std::bad_alloc from a claimed size
// would end the thread pool it runs on).
TEST(ParakeetTdtCtc110M, RandomDamageToTheConfigurationIsAnsweredNeverThrown) {
  // One folder serves all 300 rounds, since only config.json changes and it is rewritten from
  // scratch each time.
  Folder110M folder;
  ASSERT_TRUE(folder.ok);
  const QByteArray original = QJsonDocument(testing::tiny110MConfig()).toJson(QJsonDocument::Compact);
  static const char* const telling[] = {"1e308", "-1", "0", "12800000000000", "\"x\"", "[]", "{}", "null", "true", "9.91"};
  // The standard fixes the sequence of mt19937 for a given seed, so a failing round number leads
  // to the same damage on every run.
  std::mt19937 random(20261228);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    // Each round starts from the undamaged text, so damage does not pile up and the length is
    // never zero when `at` takes its remainder.
    QByteArray bytes = original;
    const auto at = [&] { return static_cast<qsizetype>(random() % static_cast<uint32_t>(bytes.size())); };
    // Remainders 2 and 3 both reach the default, so about half of the rounds replace a value and a
    // quarter each change one byte or cut the text.
    switch (random() % 4) {
      case 0: bytes[at()] = static_cast<char>(random() % 128); break;
      case 1: bytes.truncate(at()); break;
      default: {
        // A number (or a value) replaced by a telling one.
        qsizetype start = at();
        while (start < bytes.size() && !(std::isdigit(static_cast<unsigned char>(bytes[start])) || bytes[start] == '-')) ++start;
        // The start may fall inside a number: landing on the 2 of 1024 replaces "24", and with
        // "-1" the text becomes 10-1, which is no longer JSON. Digits within strings can be hit as
        // well.
        qsizetype end = start;
        while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == '.' ||
                                      bytes[end] == '-' || bytes[end] == 'e')) {
          ++end;
        }
        // If no digit or minus sign follows the chosen place, `start` has reached the end and the
        // text is left unchanged for this round.
        if (start < bytes.size()) bytes.replace(start, end - start, telling[random() % std::size(telling)]);
        break;
      }
    }
    QFile file(QDir(folder.path()).filePath("config.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    try {
      auto runtime = ParakeetTdtCtc110M::create(optionsFor(folder.path()));
      if (!runtime) {
        // Both outcomes are allowed, as some damage still leaves a usable config; a refusal just
        // has to give a reason.
        EXPECT_FALSE(messageOf(runtime.error()).isEmpty());
      }
    } catch (const std::exception& thrown) {
      // Records the failure with the damaged text and goes on, so one run shows every round that
      // throws.
      ADD_FAILURE() << "construction threw " << thrown.what() << " for " << bytes.toStdString();
    }
  }
}

TEST(ParakeetTdtCtc110M, TheLoadingPolicyIsCheckedBeforeAnyFileIsRead) {
  QTemporaryDir empty;
  ParakeetTdtCtc110M::Options options = optionsFor(empty.path());
  // The folder is empty, so reading anything would give a file error; getting the policy message
  // shows that this check came first.
  options.maximumLoadedWindows = 0;
  auto runtime = ParakeetTdtCtc110M::create(options);
  ASSERT_FALSE(runtime);
  EXPECT_EQ(messageOf(runtime.error()), "Invalid window loading policy");
  // With the policy valid again, the same empty folder now gives the file error, which confirms
  // that the first answer did not depend on the folder.
  options.maximumLoadedWindows = 1;
  auto missing = ParakeetTdtCtc110M::create(options);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(std::holds_alternative<FileSystemError>(missing.error())) << "config.json's absence, passed on";
}

}  // namespace
}  // namespace pellumar::parakeetruntime
