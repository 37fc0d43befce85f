/*
 * Joins the platform backends of one desktop behind the dictation target interface. The
 * constructor reads the keyboard layout, gets a reader for copied text and builds the one inserter
 * over them; most calls then go straight to a backend or to that inserter. Bringing an application
 * forward first asks `DictationTargetFocus::activation` whether there is anything to raise, and
 * the selection capture is built when it is first wanted. Answers from the inserter and the focus
 * wait come back through continuations bound to this object.
 */
#include "flow/insertion/DesktopTextTarget.h"

#include "pellumar/runtime/insertion/TargetFocus.h"

namespace pellumar::app {

DesktopTextTarget::Backends DesktopTextTarget::forThisDesktop() {
  Backends backends;
  backends.pasteboard = platform::makePasteboard();
  backends.primarySelection = platform::makePrimarySelection();
  backends.keyboard = platform::makeKeyboardSynth();
  backends.accessibility = platform::makeAccessibilityInsertion();
  backends.windows = platform::makeTargetWindow();
  backends.selectionKeyboard = platform::makeKeyboardSynth();
  backends.applications = platform::sharedDesktopApplications();
  backends.makeCopiedTextReader = &platform::makeCopiedTextReader;
  return backends;
}

DesktopTextTarget::DesktopTextTarget(Backends backends, QObject* parent)
    : QObject(parent),
      backends_(std::move(backends)),
      application_(DictationTargetFocus::ThisApplication::ofThisProcess(*backends_.windows)) {
  // The layout is read before the inserter is built, so its first keys already have one.
  // `layoutReader_` is set by its member initializer and so exists here.
  layout_.refresh(*layoutReader_);
  copies_ = backends_.makeCopiedTextReader();
  // Only an unset hook (a user's run logs it) gives none: then every copy is read as the
  // pasteboard reads it, on the main thread.
  if (!copies_) copies_ = platform::makeUnreadableCopiedTextReader();
  // The inserter takes `layout_` and `copies_` from this object rather than sharing them, so both
  // are declared before `inserter_` and are destroyed after it.
  inserter_ = std::make_unique<TextInserter>(TextInserterServices{backends_.pasteboard, backends_.keyboard, layout_,
                                                                  backends_.accessibility, backends_.windows, *copies_,
                                                                  backends_.primarySelection, std::nullopt,
                                                                  backends_.applications});
}

DesktopTextTarget::~DesktopTextTarget() {
  // The layout watch goes first, since its callback uses `this`. The selection capture follows
  // while the keyboard, layout and copy reader it borrows still exist; then the focus wait is
  // asked to stop and typing is cancelled.
  layoutChanges_.reset();
  selection_.reset();
  focusing_.request_stop();
  inserter_->cancelTyping();
}

void DesktopTextTarget::observeKeyboardLayout() {
  // Refreshes once by hand, because the watch only reports later changes.
  layout_.refresh(*layoutReader_);
  layoutChanges_ = platform::watchKeyboardLayoutChanges([this] { layout_.refresh(*layoutReader_); });
}

std::optional<DictationTargetApplication> DesktopTextTarget::frontmostApplication() const {
  const auto active = backends_.windows->activeApplication();
  if (!active) return std::nullopt;
  // The window backend gives a single application id, which fills both of the last two fields.
  return DictationTargetApplication{active->processId, active->applicationId, active->applicationId};
}

bool DesktopTextTarget::isAccessibilityTrusted() const { return backends_.accessibility->isTrusted(); }

bool DesktopTextTarget::isSecureInputEnabled() const { return backends_.keyboard->isSecureInputEnabled(); }

void DesktopTextTarget::insert(const QString& text, bool copyOnly, bool restoreClipboard,
                               const InsertionAppRules& appRules,
                               std::function<void(TextInserter::InsertResult)> done) {
  inserter_->insert(text, copyOnly, restoreClipboard, appRules).then(this, [done = std::move(done)](TextInserter::InsertResult result) {
    done(result);
  });
}

void DesktopTextTarget::focusDictationTarget(std::optional<qint64> processIdentifier, bool forceActivation,
                                             std::function<void(bool activated)> done) {
  auto& windows = *backends_.windows;
  // A target that cannot come forward answers false as the wait does, later on this thread.
  const auto force = DictationTargetFocus::activation(processIdentifier, forceActivation, application_);
  // With our own process as target, `force` is empty, so `restore` receives no target and `false`;
  // with another running process and this application in front, it receives that process and
  // `true`.
  TargetFocus::restore(
      force ? processIdentifier : std::nullopt, refocusTimeoutSeconds, force.value_or(false), refocusSettleMilliseconds,
      [&windows] { return windows.frontmostProcess(); }, [&windows](qint64 pid) { windows.requestActivation(pid); },
      focusing_.get_token(), this)
      .then(this, [done = std::move(done)](bool activated) { done(activated); });
}

void DesktopTextTarget::replaceTextBeforeCaret(const QString& existing, const QString& replacement,
                                               std::function<void(TextInserter::ReplaceResult)> done) {
  inserter_->replaceTextBeforeCaret(existing, replacement, std::move(done));
}

void DesktopTextTarget::captureSelection(platform::FocusedFieldReader& fields, std::function<void(QString)> done) {
  if (!backends_.selectionKeyboard) return done(QString());
  if (!selection_) {
    // Built once and kept: the `fields` of the first call serve every later capture.
    selection_ = std::make_unique<DesktopSelectionCapture>(DesktopSelectionCapture::Services{
        fields, *backends_.pasteboard, *copies_, *backends_.selectionKeyboard, layout_, *backends_.windows});
  }
  selection_->capture(std::move(done));
}

}  // namespace pellumar::app
