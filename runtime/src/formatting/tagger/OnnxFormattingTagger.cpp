/*
 * Tags words by running an ONNX graph and its tokenizer from one folder, loading both on first use
 * and dropping them after a spell without use. Work on the model runs as jobs on one queue, so the
 * tokenizer, session, settings and word cache need no lock; what other threads touch is kept in
 * loaded_, cachedWords_ and, under liveLock_, live_ and ending_. A job goes from words to token
 * ids, from ids to windows, from windows to scores per word, and from the merged scores and the
 * thresholds to tags. Loading checks the pinned files first and opens the graph last.
 */
#include "pellumar/runtime/formatting/tagger/OnnxFormattingTagger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <sys/stat.h>
#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "pellumar/core/base/BoundedFileRead.h"

namespace pellumar {

namespace OnnxTaggerLoading {

using Failure = OnnxFormattingTaggerError;

Failure passedOn(QString text) { return {Failure::Kind::passedOn, std::move(text)}; }

qint64 largestUnpinnedBytes(const QString& name) {
  return name == QLatin1String("tokenizer.json") ? OnnxFormattingTagger::largestTokenizerBytes
                                                 : OnnxFormattingTagger::largestSettingsBytes;
}

// A file without a digest has nothing but its kind and place to be judged by: it is read only when
// it is a regular file inside the folder (a link may point elsewhere in it, not out of it), opened
// without waiting (a pipe swapped in after the load's check would hold the queue) and no larger
// than its kind's bound.
Expected<QByteArray, Failure> readUnpinned(const QString& folder, const QString& name) {
  const QString path = QDir(folder).filePath(name);
  const QString target = QFileInfo(path).canonicalFilePath();
  const QString root = QFileInfo(folder).canonicalFilePath();
  // An empty target means the path does not resolve (no file, or a link to nothing), and the read
  // below reports that. The added slash keeps a sibling out: with the root /m/a, the target
  // /m/ab/x starts with /m/a but not with /m/a/.
  if (!target.isEmpty() && !root.isEmpty() && !target.startsWith(root + QLatin1Char('/'))) {
    return unexpected(passedOn(QStringLiteral("The formatting tagger's %1 is a link out of its folder.").arg(name)));
  }
  auto bytes = readBoundedRegularFile(target.isEmpty() ? path : target, largestUnpinnedBytes(name));
  if (!bytes) return unexpected(passedOn(QStringLiteral("Cannot read the formatting tagger's %1: %2.").arg(name, bytes.error().message)));
  return std::move(bytes).value();
}

// A file the loader parses. A pinned one is read once, through the bytes held against its pin (a
// file put in its place after the bundle's check is refused, not parsed unchecked); one without a
// published digest has nothing to be held against and is used as it is, within its bounds.
Expected<QByteArray, Failure> readForParsing(const QString& folder, const std::vector<ModelArtifactVerifier::BundleFile>& pinned,
                                             const QString& name, VerifiedModelCatalog::VerificationCache& verifications) {
  const bool isPinned = std::any_of(pinned.begin(), pinned.end(), [&](const auto& file) { return file.name == name; });
  if (!isPinned) return readUnpinned(folder, name);
  auto bytes = ModelArtifactVerifier::readBundleFile(folder, pinned, name, verifications);
  if (!bytes) return unexpected(passedOn(ModelArtifactVerifier::description(bytes.error())));
  return std::move(bytes).value();
}

// The outputs of one window, in the order they are looked up, with the class lists they fill.
const QStringList outputNames{QStringLiteral("punct"), QStringLiteral("case"), QStringLiteral("delete"), QStringLiteral("brk")};

// Waits for work posted to a queue unless the caller stops first.
template <typename T>
struct PendingAnswer {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<T> answer;

  // The waiting caller may have left already; the shared pointer held by the posted job keeps this
  // object alive until the notification is done.
  void set(T value) {
    {
      std::lock_guard lock(mutex);
      answer = std::move(value);
    }
    done.notify_all();
  }
  // Gives nothing when the stop came first; an answer that is there when the wait ends wins over a
  // stop. The callback takes the mutex so that a stop cannot fall between the waiter's test and
  // its sleep, which would lose the wake-up.
  std::optional<T> wait(const std::stop_token& stop) {
    // Registered before the lock is taken: a token already stopped runs the callback at once.
    std::stop_callback wake(stop, [this] {
      std::lock_guard inner(mutex);
      done.notify_all();
    });
    // Declared after wake, so it is released first: wake's destructor waits for a callback running
    // on another thread, and that callback needs this mutex.
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return answer.has_value() || stop.stop_requested(); });
    return answer;
  }
};

// The files whose digest is known; a file not pinned yet has nothing to be checked against.
std::vector<ModelArtifactVerifier::BundleFile> withDigests(std::vector<ModelArtifactVerifier::BundleFile> files) {
  // An entry whose digest is not 64 lower-case hexadecimal digits drops out here, and its file is
  // then read as an unpinned one.
  std::erase_if(files, [](const ModelArtifactVerifier::BundleFile& file) {
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
    return !digest.match(file.sha256).hasMatch();
  });
  return files;
}

// What changes with a file's contents short of reading them: size, change time and inode.
QByteArray stamp(const QString& folder, const std::vector<ModelArtifactVerifier::BundleFile>& files) {
  // A file of 276 bytes changed at second 1000, nanosecond 5, with inode 42 adds "276,1000.5,42;".
  // One that cannot be examined adds "missing;", so its arrival or loss changes the stamp as well.
  QByteArray all;
  for (const auto& file : files) {
    struct stat status {};
    if (::stat(QFile::encodeName(QDir(folder).filePath(file.name)).constData(), &status) != 0) {
      all += "missing;";
      continue;
    }
    all += QByteArray::number(static_cast<qint64>(status.st_size)) + ',' +
           QByteArray::number(static_cast<qint64>(status.st_ctim.tv_sec)) + '.' +
           QByteArray::number(static_cast<qint64>(status.st_ctim.tv_nsec)) + ',' +
           QByteArray::number(static_cast<quint64>(status.st_ino)) + ';';
  }
  return all;
}

}  // namespace OnnxTaggerLoading

namespace L = OnnxTaggerLoading;

// For outputMissing the detail is just the output's name: "case" gives "The formatting tagger gave
// no case output." For passedOn it is the whole message, returned as it stands.
QString OnnxFormattingTaggerError::description() const {
  switch (kind) {
    case Kind::notInstalled: return QStringLiteral("The formatting tagger is not installed.");
    case Kind::outputMissing: return QStringLiteral("The formatting tagger gave no ") + detail + QStringLiteral(" output.");
    case Kind::stopped: return QStringLiteral("The formatting tagger was stopped before it answered.");
    case Kind::passedOn: break;
  }
  return detail;
}

// A missing key or a wrong type is an error, with no default put in its place. The first problem
// found is the one reported, and it is returned before the range checks, since an absent
// max_tokens reads as 0 and would otherwise be reported as too small.
Expected<OnnxFormattingTaggerConfiguration, QString> OnnxFormattingTaggerConfiguration::decode(const QByteArray& json) {
  QJsonParseError error{};
  const auto document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return unexpected(QStringLiteral("The tagger configuration is not a JSON object: ") + error.errorString());
  const QJsonObject object = document.object();
  std::optional<QString> problem;
  // Notes the first failure and returns 0 so that the reads after it can go on. JSON numbers
  // arrive as doubles: 512.0 passes as 512, while 512.5 becomes 512 in the cast, differs from the
  // original and is refused.
  const auto integer = [&](const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    const double number = value.toDouble();
    if (!value.isDouble() || number != static_cast<double>(static_cast<int>(number))) {
      if (!problem) problem = QStringLiteral("The tagger configuration has no integer \"%1\".").arg(QLatin1String(key));
      return 0;
    }
    return static_cast<int>(number);
  };
  OnnxFormattingTaggerConfiguration c;
  const QJsonValue kind = object.value(QStringLiteral("kind"));
  if (!kind.isString()) return unexpected(QStringLiteral("The tagger configuration has no text \"kind\"."));
  c.kind = kind.toString();
  c.maxTokens = integer("max_tokens");
  c.overlap = integer("overlap");
  c.maxSubwordsPerWord = integer("max_subwords_per_word");
  c.bosID = integer("bos_id");
  c.eosID = integer("eos_id");
  c.padID = integer("pad_id");
  const QJsonValue prefix = object.value(QStringLiteral("space_prefix"));
  if (!problem && !prefix.isBool()) problem = QStringLiteral("The tagger configuration has no Boolean \"space_prefix\".");
  c.spacePrefix = prefix.toBool();
  if (problem) return unexpected(*problem);
  if (c.maxTokens < 2)
    return unexpected(QStringLiteral("The tagger configuration's \"max_tokens\" is %1: a window needs at least 2.").arg(c.maxTokens));
  // piecesOnQueue casts this limit to an unsigned size when it shortens a word's ids, so a
  // negative one would become an enormous length. Zero is accepted and leaves each word with the
  // padding id alone.
  if (c.maxSubwordsPerWord < 0)
    return unexpected(QStringLiteral("The tagger configuration's \"max_subwords_per_word\" is %1: it cannot be negative.")
                          .arg(c.maxSubwordsPerWord));
  return c;
}

const QString OnnxFormattingTagger::modelFilename = QStringLiteral("tagger.onnx");

// A name added here is demanded by isInstalled and by the regular-file check in loadOnQueue; being
// listed does not by itself make a file parsed or pinned.
const QStringList& OnnxFormattingTagger::requiredFiles() {
  static const QStringList files{modelFilename, QStringLiteral("tokenizer.json"), QStringLiteral("tokenizer_config.json"),
                                 QStringLiteral("tagger_config.json"), QStringLiteral("thresholds.json")};
  return files;
}

OnnxFormattingTagger::OnnxFormattingTagger(QString directory, OnnxFormattingTaggerDependencies dependencies)
    : OnnxFormattingTagger(std::move(directory), std::move(dependencies), {}) {}

// Nothing is read from the folder here; the first job that needs the model loads it. Members are
// built in the order the class declares them, so dependencies_ has to be declared before
// idleTimer_, which takes its clock from it.
OnnxFormattingTagger::OnnxFormattingTagger(QString directory, OnnxFormattingTaggerDependencies dependencies,
                                           std::vector<ModelArtifactVerifier::BundleFile> pinnedFiles)
    : directory_(std::move(directory)),
      dependencies_(std::move(dependencies)),
      pinnedFiles_(L::withDigests(std::move(pinnedFiles))),
      queue_(QStringLiteral("com.pellumar.formattingTagger")),
      idleTimer_(QStringLiteral("com.pellumar.formattingTagger.idle"), dependencies_.clock) {
  // The load dereferences this without a test, so a tagger given no shared cache gets one of its
  // own.
  if (!dependencies_.verifications) dependencies_.verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>();
}

OnnxFormattingTagger::~OnnxFormattingTagger() {
  {
    // A tagging abandoned by its caller may still wait on the runner: ended now, it fails at once.
    std::lock_guard guard(liveLock_);
    // Set under the lock that loadOnQueue publishes its environment with: either that load sees
    // ending_ and gives up, or its environment is in live_ and is shut down here.
    ending_ = true;
    if (live_) live_->shutDown();
  }
  // The jobs still queued run to their end here, while every member they touch (the idle timer
  // among them) is alive; the last cancels the idle release they armed.
  queue_.runAndWait([this] { idleRelease_.request_stop(); });
}

// Looks at the disk on each call and touches none of the queue's state. It tests only that the
// names exist; loadOnQueue tests that they are regular files.
bool OnnxFormattingTagger::isInstalled() const {
  const QDir folder(directory_);
  return std::all_of(requiredFiles().begin(), requiredFiles().end(),
                     [&folder](const QString& name) { return QFileInfo::exists(folder.filePath(name)); });
}

bool OnnxFormattingTagger::isLoaded() const { return loaded_.load(); }

int OnnxFormattingTagger::cachedWordCount() const { return cachedWords_.load(); }

// Returns as soon as a stop is requested, even while the job is still running. The job therefore
// holds its own copies of the words and the token and shares pending, where a late answer is set
// and read by nobody. The job itself notices the stop before its next window.
Expected<std::vector<WordTags>, FormattingTaggerError> OnnxFormattingTagger::tag(const QStringList& words, const QString&,
                                                                                std::stop_token stop) const {
  if (words.isEmpty()) return std::vector<WordTags>{};
  auto pending = std::make_shared<L::PendingAnswer<Expected<std::vector<WordTags>, Failure>>>();
  queue_.post([this, pending, words, stop] { pending->set(tagsOnQueue(words, stop)); });
  auto answer = pending->wait(stop);
  if (!answer) return unexpected(FormattingTaggerError{Failure{Failure::Kind::stopped, {}}.description()});
  if (!*answer) return unexpected(FormattingTaggerError{answer->error().description()});
  return std::move(*answer).value();
}

// Sends two words down the whole path so that the files, the graph and the tokenizer are ready
// before the first real request. Nobody waits for the result and a failure is dropped: the next
// call tries the load again and reports its own error.
void OnnxFormattingTagger::prewarm() const {
  queue_.post([this] {
    auto scores = probabilitiesOnQueue({QStringLiteral("warm"), QStringLiteral("up")}, {});
    if (!scores || !thresholds_) return;
    armIdleRelease();
    (void)FormattingTaggerPlanning::resolve(*scores, {QStringLiteral("warm"), QStringLiteral("up")}, *thresholds_);
  });
}

// Blocks the calling thread until the job has run, so the lambda may hold locals by reference and
// answer is filled on return. probabilities and pieces work the same way.
Expected<std::vector<WordTags>, OnnxFormattingTaggerError> OnnxFormattingTagger::tags(const QStringList& words) const {
  std::optional<Expected<std::vector<WordTags>, Failure>> answer;
  queue_.runAndWait([&] { answer = tagsOnQueue(words, {}); });
  return std::move(*answer);
}

Expected<std::vector<WordTagProbabilities>, OnnxFormattingTaggerError> OnnxFormattingTagger::probabilities(
    const QStringList& words) const {
  std::optional<Expected<std::vector<WordTagProbabilities>, Failure>> answer;
  queue_.runAndWait([&] { answer = probabilitiesOnQueue(words, {}); });
  return std::move(*answer);
}

Expected<std::vector<std::vector<int>>, OnnxFormattingTaggerError> OnnxFormattingTagger::pieces(
    const QStringList& words) const {
  std::optional<Expected<std::vector<std::vector<int>>, Failure>> answer;
  queue_.runAndWait([&] { answer = piecesOnQueue(words); });
  return std::move(*answer);
}

// Returns once the model is gone; releaseSoon posts the same work and does not wait for it.
void OnnxFormattingTagger::release() const {
  queue_.runAndWait([this] { releaseOnQueue(); });
}

void OnnxFormattingTagger::releaseSoon() const {
  queue_.post([this] { releaseOnQueue(); });
}

Expected<std::vector<WordTags>, OnnxFormattingTaggerError> OnnxFormattingTagger::tagsOnQueue(
    const QStringList& words, const std::stop_token& stop) const {
  if (words.isEmpty()) return std::vector<WordTags>{};
  auto scores = probabilitiesOnQueue(words, stop);
  if (!scores) return unexpected(scores.error());
  if (!thresholds_) return unexpected(Failure{Failure::Kind::notInstalled, {}});
  // Armed after the scores are in, so that the time of the run itself does not count as idle.
  armIdleRelease();
  return FormattingTaggerPlanning::resolve(*scores, words, *thresholds_);
}

// Remembers the verdict, good or bad, with the stamp it belongs to: unchanged files are not
// checked again, and a bundle that failed fails at once until one of its pinned files changes.
Status<OnnxFormattingTaggerError> OnnxFormattingTagger::verifyOnQueue() const {
  if (pinnedFiles_.empty()) return Done{};
  // Taken before the hashing: a file changed while it is being hashed has another stamp next time,
  // so this verdict is not used for it.
  QByteArray now = L::stamp(directory_, pinnedFiles_);
  if (verified_ && verified_->first == now) return verified_->second;
  // Hashed on the tagger's queue, never on the caller's thread, and only when the application's
  // verdicts (kept across starts) do not already hold the unchanged files right.
  const auto checked = ModelArtifactVerifier::verifyBundle(directory_, pinnedFiles_, *dependencies_.verifications);
  Status<Failure> verdict = checked ? Status<Failure>(Done{})
                                    : Status<Failure>(unexpected(L::passedOn(ModelArtifactVerifier::description(checked.error()))));
  verified_.emplace(std::move(now), verdict);
  return verdict;
}

// Does nothing when session and tokenizer are both there. A failure at any step returns with
// session_ still empty and loaded_ false, so the next call starts over from the installed check.
// The small settings files are decoded before the tokenizer and the graph, so a bad one fails
// before the costly steps.
Status<OnnxFormattingTaggerError> OnnxFormattingTagger::loadOnQueue() const {
  if (session_ && tokenizer_) return Done{};
  if (!isInstalled()) return unexpected(Failure{Failure::Kind::notInstalled, {}});
  const QDir folder(directory_);
  // A pipe or a device in a file's place would hold the queue in its read (or the runner in its
  // open) for as long as nobody writes to it.
  for (const QString& name : requiredFiles()) {
    if (!QFileInfo(folder.filePath(name)).isFile()) {
      return unexpected(L::passedOn(QStringLiteral("The formatting tagger's %1 is not a regular file.").arg(name)));
    }
  }
  if (auto verified = verifyOnQueue(); !verified) return verified;

  auto settings = L::readForParsing(directory_, pinnedFiles_, QStringLiteral("tagger_config.json"), *dependencies_.verifications);
  if (!settings) return unexpected(settings.error());
  auto configuration = OnnxFormattingTaggerConfiguration::decode(*settings);
  if (!configuration) return unexpected(L::passedOn(configuration.error()));
  configuration_ = *configuration;

  auto thresholdFile = L::readForParsing(directory_, pinnedFiles_, QStringLiteral("thresholds.json"), *dependencies_.verifications);
  if (!thresholdFile) return unexpected(thresholdFile.error());
  auto thresholds = FormattingTaggerThresholds::decode(*thresholdFile);
  if (!thresholds) return unexpected(L::passedOn(thresholds.error()));
  thresholds_ = *thresholds;

  auto tokenizerFile = L::readForParsing(directory_, pinnedFiles_, QStringLiteral("tokenizer.json"), *dependencies_.verifications);
  if (!tokenizerFile) return unexpected(tokenizerFile.error());
  auto tokenizer = FormattingTaggerTokenizer::parse(*tokenizerFile);
  if (!tokenizer) return unexpected(L::passedOn(tokenizer.error()));
  tokenizer_ = std::move(*tokenizer);

  {
    std::lock_guard guard(liveLock_);
    if (ending_) return unexpected(Failure{Failure::Kind::stopped, {}});
  }
  // Made with liveLock_ free, hence the second look at ending_ below: the destructor may have
  // begun meanwhile, and it would not shut down an environment published after its turn with the
  // lock.
  auto environment = dependencies_.makeEnvironment();
  if (!environment) return unexpected(L::passedOn(QStringLiteral("No ONNX runtime is available.")));
  {
    // Published before the graph is opened: an open that hangs is ended by the destructor too.
    std::lock_guard guard(liveLock_);
    if (ending_) return unexpected(Failure{Failure::Kind::stopped, {}});
    live_ = environment;
  }
  // liveLock_ must be free during this call, as the destructor takes it to shut down an
  // environment whose open does not return.
  auto session = environment->createSession(folder.filePath(modelFilename),
                                            platform::OnnxSessionOptions{.intraOpThreads = 4, .fullOptimisation = true});
  if (!session) {
    std::lock_guard guard(liveLock_);
    live_.reset();
    return unexpected(L::passedOn(session.error().description()));
  }
  // Set together, and only after the open succeeded: run uses environment_ without a test, relying
  // on its being there whenever session_ is.
  environment_ = std::move(environment);
  session_ = std::move(*session);
  loaded_ = true;
  return Done{};
}

// Returns one list per word, in the order of the words and never empty. With a limit of 4, a word
// encoded to 6 ids keeps its first 4; a word left with none gets the padding id.
Expected<std::vector<std::vector<int>>, OnnxFormattingTaggerError> OnnxFormattingTagger::piecesOnQueue(
    const QStringList& words) const {
  if (auto loaded = loadOnQueue(); !loaded) return unexpected(loaded.error());
  if (!tokenizer_ || !configuration_) return unexpected(Failure{Failure::Kind::notInstalled, {}});
  const auto& c = *configuration_;
  std::vector<std::vector<int>> all;
  all.reserve(static_cast<std::size_t>(words.size()));
  for (const QString& word : words) {
    if (const auto cached = cache_.constFind(word); cached != cache_.constEnd()) {
      all.push_back(*cached);
      continue;
    }
    std::vector<int> ids = tokenizer_->encode(c.spacePrefix ? u' ' + word : word);
    if (static_cast<int>(ids.size()) > c.maxSubwordsPerWord) ids.resize(static_cast<std::size_t>(c.maxSubwordsPerWord));
    if (ids.empty()) ids.push_back(c.padID);
    // A full cache takes nothing new and evicts nothing: the words it holds are the common ones.
    if (cache_.size() < cachedWordLimit) {
      // Stored already cut and padded, so an entry holds only for the tokenizer and settings it
      // was made with; releaseOnQueue clears the cache together with the tokenizer.
      cache_.insert(word, ids);
      // A copy of the size for cachedWordCount, which does not go through the queue.
      cachedWords_ = static_cast<int>(cache_.size());
    }
    all.push_back(std::move(ids));
  }
  return all;
}

// Scores the windows one after another and joins the results. outputs keeps one entry per window
// in the same order, even an empty one, because merge is given the two lists side by side. A stop
// is noticed between windows, so the one under way is finished first.
Expected<std::vector<WordTagProbabilities>, OnnxFormattingTaggerError> OnnxFormattingTagger::probabilitiesOnQueue(
    const QStringList& words, const std::stop_token& stop) const {
  auto pieces = piecesOnQueue(words);
  if (!pieces) return unexpected(pieces.error());
  if (!session_ || !configuration_) return unexpected(Failure{Failure::Kind::notInstalled, {}});
  const auto& c = *configuration_;
  const auto windows = FormattingTaggerPlanning::windows(*pieces, c.maxTokens, c.overlap, c.bosID, c.eosID);
  std::vector<std::vector<WordTagProbabilities>> outputs;
  outputs.reserve(windows.size());
  for (const auto& window : windows) {
    if (stop.stop_requested()) return unexpected(Failure{Failure::Kind::stopped, {}});
    auto output = run(window);
    if (!output) return unexpected(output.error());
    outputs.push_back(std::move(*output));
  }
  return FormattingTaggerPlanning::merge(windows, outputs, static_cast<int>(words.size()));
}

// Runs one window as a batch of one. With 6 ids for 3 words the inputs are shaped 1 by 6, 1 by 6
// and 1 by 3, and an output of 12 scores is cut into 4 for each word. The caller must have made
// sure that session_ is set.
Expected<std::vector<WordTagProbabilities>, OnnxFormattingTaggerError> OnnxFormattingTagger::run(
    const FormattingTaggerWindow& window) const {
  const auto n = static_cast<std::int64_t>(window.ids.size());
  const auto w = static_cast<std::int64_t>(window.wordPositions.size());
  const std::vector<std::int64_t> ids(window.ids.begin(), window.ids.end());
  // The window is sent alone, without filling up to a common length, so each position gets a 1,
  // the padding id of a word without pieces included.
  const std::vector<std::int64_t> mask(static_cast<std::size_t>(n), 1);
  const std::vector<std::int64_t> positions(window.wordPositions.begin(), window.wordPositions.end());
  auto inputIDs = environment_->createTensor({1, n}, std::span<const std::int64_t>(ids));
  if (!inputIDs) return unexpected(dropIfStopped(inputIDs.error()));
  auto attention = environment_->createTensor({1, n}, std::span<const std::int64_t>(mask));
  if (!attention) return unexpected(dropIfStopped(attention.error()));
  auto wordIndex = environment_->createTensor({1, w}, std::span<const std::int64_t>(positions));
  if (!wordIndex) return unexpected(dropIfStopped(wordIndex.error()));

  auto outputs = session_->run({{QStringLiteral("input_ids"), *inputIDs},
                                {QStringLiteral("attention_mask"), *attention},
                                {QStringLiteral("word_index"), *wordIndex}},
                               L::outputNames);
  if (!outputs) return unexpected(dropIfStopped(outputs.error()));

  std::vector<std::vector<std::vector<float>>> heads;
  for (const QString& name : L::outputNames) {
    const auto found = outputs->find(name);
    if (found == outputs->end() || !found->second) return unexpected(Failure{Failure::Kind::outputMissing, name});
    auto data = environment_->read(*found->second);
    if (!data) return unexpected(dropIfStopped(data.error()));
    // A head whose scores do not split evenly among the words answers nothing for this window.
    auto perWord = FormattingTaggerPlanning::slices(data->floats, static_cast<int>(w));
    if (!perWord) return std::vector<WordTagProbabilities>{};
    heads.push_back(std::move(*perWord));
  }
  std::vector<WordTagProbabilities> scores(static_cast<std::size_t>(w));
  // heads follows the order of outputNames, and this list follows the fields of
  // WordTagProbabilities. Changing one order alone would put scores into the wrong field without
  // any error.
  for (std::size_t i = 0; i < scores.size(); ++i) {
    scores[i] = {std::move(heads[0][i]), std::move(heads[1][i]), std::move(heads[2][i]), std::move(heads[3][i])};
  }
  return scores;
}

// Turns a runtime error into the tagger's own. When the runner has stopped, it also drops the
// session and environment, so that the next request loads anew instead of failing on them again.
// Callers return right after it, since both may be empty by then.
OnnxFormattingTaggerError OnnxFormattingTagger::dropIfStopped(const platform::OnnxError& error) const {
  if (error.kind == platform::OnnxError::Kind::runnerStopped) {
    session_.reset();
    environment_.reset();
    {
      std::lock_guard guard(liveLock_);
      live_.reset();
    }
    loaded_ = false;
  }
  return L::passedOn(error.description());
}

// Drops the model but keeps verified_, so loading the same unchanged files again does not repeat
// the check of the bundle.
void OnnxFormattingTagger::releaseOnQueue() const {
  idleRelease_.request_stop();
  idleRelease_ = std::stop_source();
  session_.reset();
  environment_.reset();
  {
    std::lock_guard guard(liveLock_);
    live_.reset();
  }
  tokenizer_.reset();
  cache_.clear();
  cachedWords_ = 0;
  loaded_ = false;
}

void OnnxFormattingTagger::armIdleRelease() const {
  idleRelease_.request_stop();
  // A stop source cannot be used again once stopped, so each arming needs a fresh one.
  idleRelease_ = std::stop_source();
  const auto use = ++uses_;
  const double seconds =
      std::max(minimumIdleSeconds, MemoryModes::idleUnloadSeconds(dependencies_.memoryMode()));
  // Cancelling the old timer is not enough: one armed by use 7 may fire and post its job while the
  // next tagging is running. That tagging then raises uses_ to 8, and the job, still holding 7,
  // does nothing. Both the count and the comparison happen on the queue.
  idleTimer_.schedule(seconds, idleRelease_.get_token(), [this, use] {
    queue_.post([this, use] {
      // A use after this timer was armed has armed its own.
      if (use == uses_) releaseOnQueue();
    });
  });
}

}  // namespace pellumar
