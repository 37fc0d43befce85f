#pragma once

#include <QObject>
#include <memory>
#include <stop_token>

#include "flow/dictation/target/DictationTextTarget.h"
#include "flow/insertion/DesktopSelectionCapture.h"
#include "flow/insertion/DictationTargetFocus.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/platform/accessibility/FocusedFieldReader.h"
#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/platform/insertion/AccessibilityInsertion.h"
#include "pellumar/platform/insertion/KeyboardLayout.h"
#include "pellumar/platform/insertion/KeyboardLayoutChanges.h"
#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/runtime/insertion/TextInserter.h"

namespace pellumar::app {

// The desktop a dictation types into: the clipboard, the synthetic keyboard, the accessibility
// interface and the windows, with the one text inserter over them. It answers the finish of a
// dictation as its target and lends the same services to the insertion of the finished text, so
// both type through one inserter (one pending clipboard restore, one typing thread). Main thread.
class DesktopTextTarget final : public QObject, public DictationTextTarget {
 public:
  static constexpr double refocusTimeoutSeconds = 1.5;
  static constexpr int refocusSettleMilliseconds = 40;

  // The inserter's are shared with it: a job of its keys' thread keeps them until it returns, when
  // the inserter has gone without waiting for it (an application in front that does not answer).
  struct Backends {
    std::shared_ptr<platform::Pasteboard> pasteboard;
    // What a terminal's Shift-Insert pastes; none where the desktop has no primary selection.
    std::shared_ptr<platform::Pasteboard> primarySelection;
    std::shared_ptr<platform::KeyboardSynth> keyboard;
    std::shared_ptr<platform::AccessibilityInsertion> accessibility;
    std::shared_ptr<platform::TargetWindow> windows;
    // The copy key of the selection capture, apart from the inserter's typing thread.
    std::unique_ptr<platform::KeyboardSynth> selectionKeyboard;
    // The installed applications' entries, by which a per-application rule finds its windows.
    std::shared_ptr<const platform::DesktopApplications> applications = nullptr;
    // What reads the user's copies off the main thread, for the inserter and the selection capture
    // to keep them aside: this desktop's is platform::makeCopiedTextReader.
    RequiredHook<std::unique_ptr<platform::CopiedTextReader>()> makeCopiedTextReader{
        "DesktopTextTarget::Backends.makeCopiedTextReader"};
  };

  // This desktop's own: the X11 clipboard and primary selection through Qt, XTest keys, AT-SPI
  // and the EWMH windows.
  static Backends forThisDesktop();

  explicit DesktopTextTarget(Backends backends, QObject* parent = nullptr);
  ~DesktopTextTarget() override;

  std::optional<DictationTargetApplication> frontmostApplication() const override;
  bool isAccessibilityTrusted() const override;
  bool isSecureInputEnabled() const override;
  void insert(const QString& text, bool copyOnly, bool restoreClipboard, const InsertionAppRules& appRules,
              std::function<void(TextInserter::InsertResult)> done) override;
  void focusDictationTarget(std::optional<qint64> processIdentifier, bool forceActivation,
                            std::function<void(bool activated)> done) override;
  void replaceTextBeforeCaret(const QString& existing, const QString& replacement,
                              std::function<void(TextInserter::ReplaceResult)> done) override;

  // The selection of the field in front, for editing it by voice, read through `fields` (which
  // outlives this target); `done` runs later on the main thread.
  void captureSelection(platform::FocusedFieldReader& fields, std::function<void(QString)> done);

  TextInserter& inserter() { return *inserter_; }
  platform::Pasteboard& pasteboard() { return *backends_.pasteboard; }
  platform::TargetWindow& windows() { return *backends_.windows; }
  platform::KeyboardLayout& layout() { return layout_; }
  // What bringing a target forward knows of this application: its process, whether it is in
  // front, and which targets still run. This process's own unless a test puts another.
  const DictationTargetFocus::ThisApplication& thisApplication() const { return application_; }
  void setThisApplication(DictationTargetFocus::ThisApplication application) { application_ = std::move(application); }
  // Reads the layout in force now and again after each change of layout or group, so that the
  // next text typed uses the keys of the layout the user switched to.
  void observeKeyboardLayout();

 private:
  Backends backends_;
  DictationTargetFocus::ThisApplication application_;
  platform::KeyboardLayout layout_;
  std::unique_ptr<platform::KeyboardLayoutReader> layoutReader_ = platform::makeKeyboardLayoutReader();
  std::unique_ptr<platform::KeyboardLayoutChanges> layoutChanges_;
  std::unique_ptr<platform::CopiedTextReader> copies_;
  std::unique_ptr<TextInserter> inserter_;
  std::unique_ptr<DesktopSelectionCapture> selection_;
  std::stop_source focusing_;
};

}  // namespace pellumar::app
