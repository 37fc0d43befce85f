/*
 * Reads the focused field, its window and matching applications on a small thread pool and hands
 * each result back to the main thread. Every request copies what it needs into its job, works
 * without touching this object, and answers through `answerOnMainThread`. The accessibility reader
 * is the exception: jobs use it by reference, so the destructor waits for them.
 */
#include "flow/insertion/FocusedFieldContext.h"

#include <QPointer>

#include "flow/dictation/target/SnippetApplications.h"

#include "pellumar/core/insertion/ContextNames.h"
#include "pellumar/core/insertion/DictationDestinationClassifier.h"
#include "pellumar/core/insertion/DictationHostKind.h"
#include "pellumar/core/insertion/ProjectIndex.h"
#include "pellumar/core/insertion/ThreadTone.h"

namespace pellumar::app {

namespace {

// Runs `answer` on the main thread unless the context is gone by then.
template <typename T>
void answerOnMainThread(QPointer<QObject> context, std::function<void(T)> done, T value) {
  // Runs on a pool thread. The context cannot vanish between this test and the post, because its
  // destructor waits for the pool first.
  if (!context) return;
  // Queued, so `done` runs from the event loop and never inside the request. Qt drops the queued
  // call if the context is destroyed before its turn.
  QMetaObject::invokeMethod(
      context.data(), [done = std::move(done), value = std::move(value)]() mutable { done(std::move(value)); },
      Qt::QueuedConnection);
}

}  // namespace

FocusedFieldContext::FocusedFieldContext(platform::FocusedFieldReader& reader, QString home,
                                         std::shared_ptr<const platform::DesktopApplications> applications,
                                         QObject* parent)
    : QObject(parent), reader_(reader), home_(std::move(home)), applications_(std::move(applications)) {
  pool_.setObjectName(QStringLiteral("com.pellumar.app.focusedField"));
  // A target that hangs holds one thread until the accessibility timeout; the next dictation's
  // read must not wait behind it.
  pool_.setMaxThreadCount(4);
}

// Jobs hold a plain reference to the reader, so they must finish while it exists. The wait has no
// time limit and also covers jobs not yet started.
FocusedFieldContext::~FocusedFieldContext() { pool_.waitForDone(); }

DictationDestination FocusedFieldContext::destinationForHost(const std::optional<QString>& bundleIdentifier) const {
  // Classifies by the host alone, with empty field traits, so it can answer at once without asking
  // the accessibility service.
  return DictationDestinationClassifier::classify(FocusedFieldTraits{}, DictationHostKinds::kind(bundleIdentifier));
}

void FocusedFieldContext::readFocusedField(std::optional<qint64> processIdentifier,
                                           std::optional<QString> bundleIdentifier,
                                           std::function<void(FocusedFieldSnapshot)> done) {
  const DictationHostKind host = DictationHostKinds::kind(bundleIdentifier);
  QPointer<QObject> self(this);
  // Bound to a local so that the job captures the reader and not `this`.
  platform::FocusedFieldReader& reader = reader_;
  pool_.start([self, &reader, processIdentifier, host, done = std::move(done)]() mutable {
    const pellumar::FocusedFieldSnapshot field = reader.read(processIdentifier);
    FocusedFieldSnapshot snapshot{DictationDestinationClassifier::classify(field.traits, host), field.selectedText,
                                  field.traits.textBeforeCursor};
    answerOnMainThread(self, std::move(done), std::move(snapshot));
  });
}

void FocusedFieldContext::gatherWindowContext(std::optional<qint64> processIdentifier, DictationDestination destination,
                                              std::function<void(DictationContext)> done) {
  QPointer<QObject> self(this);
  platform::FocusedFieldReader& reader = reader_;
  // `contextOf` is called here without an object, so it has to stay static; that is why `home_` is
  // copied into the job.
  pool_.start([self, &reader, processIdentifier, destination, home = home_, done = std::move(done)]() mutable {
    const auto window = reader.readWindowContext(processIdentifier, windowNodeLimit, windowCharacterLimit);
    answerOnMainThread(self, std::move(done), contextOf(window, destination, home));
  });
}

void FocusedFieldContext::matchApplications(QString windowName, QStringList chosen,
                                            std::function<void(QStringList)> done) {
  QPointer<QObject> self(this);
  pool_.start([self, applications = applications_, windowName = std::move(windowName), chosen = std::move(chosen),
               done = std::move(done)]() mutable {
    // Without an application list nothing matches, but the empty answer is still delivered, so the
    // caller is not left waiting.
    QStringList matched =
        applications ? SnippetApplications::matching(windowName, chosen, *applications) : QStringList();
    answerOnMainThread(self, std::move(done), std::move(matched));
  });
}

DictationContext FocusedFieldContext::contextOf(const platform::WindowContext& window, DictationDestination destination,
                                                const QString& home) {
  DictationContext context;
  context.names = ContextNames::extract(window.texts, nameLimit);
  context.threadTone = ThreadTone::infer(window.texts);
  // Prose has no use for file names, and scanning a project costs a walk of its folders.
  if (destination != DictationDestination::prose && window.documentUrl && window.documentUrl->isLocalFile()) {
    if (const auto root = ProjectIndex::projectRoot(window.documentUrl->toLocalFile(), home))
      context.fileNames = ProjectIndex::fileNames(*root, projectFileLimit);
  }
  return context;
}

}  // namespace pellumar::app
