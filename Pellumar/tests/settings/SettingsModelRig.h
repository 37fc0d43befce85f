/*
 * Wires a real SettingsViewModel to fakes and leaves its knobs as public fields of Rig. A test
 * sets the fields it needs, calls make(), drives the returned model and then reads what reached
 * the stores, counters and vectors. The stores, catalogue and permissions are shared with the
 * model, while the callbacks hold a pointer to the rig and read its fields at each call. An answer
 * can therefore be changed after the model is made.
 */
#pragma once

// The settings model over fakes of the desktop (microphones, permissions, the check's capture),
// as the settings tests and the Dictation page's tests build it.
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "flow/dictation/recording/ThreadedDictationRecorder.h"
#include "screens/overlay/OverlayNotifications.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeAudioCapture.h"
#include "screens/settings/MicrophoneCheckRecorder.h"
#include "screens/settings/SettingsViewModel.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::app::settingstest {

// The fields are the desktop's answers, read afresh at each call, so a test can change them while
// the model runs.
class FakePermissions final : public SystemPermissions {
 public:
  PermissionStatus microphone = PermissionStatus::allowed;
  bool trusted = false;
  // What openPanel answers; false stands for a desktop without a settings panel to open.
  bool hasPanels = true;
  // The desktop asks its own question when Allow is chosen (the remote desktop portal).
  bool asksItself = false;
  int requests = 0;
  QString requirement = QStringLiteral("Turn on the accessibility bus.");
  std::vector<Panel> opened;

  PermissionStatus microphoneStatus() override { return microphone; }
  bool isAccessibilityTrusted() override { return trusted; }
  QString accessibilityRequirement() override { return requirement; }
  // Asking never grants: trusted stays as it is until the test sets it, so the wait between
  // question and answer can be checked.
  bool requestAccessibility() override {
    ++requests;
    return asksItself;
  }
  // The panel is recorded before the answer is given, so an attempt that failed shows in opened
  // too.
  bool openPanel(Panel panel) override {
    opened.push_back(panel);
    return hasPanels;
  }
};

// The check's recorder over the fake capture, as the application's is over the sound server.
class FakeCheckRecorder final : public MicrophoneCheckRecorder {
 public:
  FakeCheckRecorder(AudioCapture& capture, MicrophoneCatalog& catalog) : recorder_(capture, catalog) {}
  DictationRecorder& recorder() override { return recorder_; }
  // The assessment belongs to the recorder inside the threaded one, hence the two steps.
  AudioInputAssessment inputAssessment() override { return recorder_.recorder().inputAssessment(); }
  void resetInputAssessment() override { recorder_.recorder().resetInputAssessment(); }

 private:
  ThreadedDictationRecorder recorder_;
};

// The code must be four characters long, which is why "usb " ends in a space.
inline CaptureDeviceInfo device(const char* uid, const char* name) {
  CaptureDeviceInfo info;
  info.uid = QString::fromLatin1(uid);
  info.name = QString::fromLatin1(name);
  info.transportCode = MicrophoneSelection::fourCharacterCode("usb ");
  return info;
}

// The model and its callbacks point into this object, so it has to stay at one address. The model
// is declared last and so destroyed first, while the capture, notifications and folders it uses
// still exist.
struct Rig {
  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<InMemorySettingsStore> standard = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<FakeMicrophoneCatalog> catalog = std::make_shared<FakeMicrophoneCatalog>();
  std::shared_ptr<FakePermissions> permissions = std::make_shared<FakePermissions>();
  FakeAudioCapture capture;
  OverlayNotifications notifications;
  QTemporaryDir autostart;
  QTemporaryDir checks;
  bool dictating = false;
  int rotationChanges = 0;
  std::vector<std::pair<bool, HoldKeyChoice>> holdApplied;
  std::vector<std::pair<bool, int>> mouseApplied;
  // Reports success without looking at what the store kept. A test replaces it to make the apply
  // fail.
  std::function<Status<QString>(const LanguageProfile&)> applyLanguage = [this](const LanguageProfile& profile) {
    LanguagePreferences::save(profile, *defaults);
    return Status<QString>(Done{});
  };
  std::function<void(bool)> applyVornBarPreference;
  // Whether the installed engines can dictate a language; all of them unless a test says otherwise.
  std::function<bool(const LanguageProfile&)> canUseLanguage = [](const LanguageProfile&) { return true; };
  std::unique_ptr<SettingsViewModel> model;

  // The same microphone is both the system default and the whole list.
  Rig() { catalog->setDevices(device("usb-mic", "USB Microphone"), {device("usb-mic", "USB Microphone")}); }

  // A second call destroys the earlier model, and references to it with it. A short stage lets a
  // check run to its end quickly; a long one holds it open for cancelling.
  SettingsViewModel& make(std::chrono::milliseconds stage = std::chrono::milliseconds(20)) {
    SettingsViewModel::Services services;
    services.defaults = defaults;
    services.standardStore = standard;
    services.microphones = catalog;
    services.permissions = permissions;
    services.overlayNotifications = &notifications;
    // The space in the program's path is there so that tests can see it quoted in the entry.
    services.launchAtLogin = LaunchAtLogin(autostart.filePath(QStringLiteral("autostart")), QStringLiteral("/opt/my apps/Pellumar"));
    services.microphoneCheck.makeRecorder = [this]() -> std::unique_ptr<MicrophoneCheckRecorder> {
      return std::make_unique<FakeCheckRecorder>(capture, *catalog);
    };
    services.microphoneCheck.devices = [this] { return catalog->devices(); };
    services.microphoneCheck.stageDuration = stage;
    services.microphoneCheck.temporaryFolder = checks.path();
    SettingsViewModel::Callbacks callbacks;
    // Calls through the field instead of copying the function, so a replacement also works on a
    // model already made.
    callbacks.applyLanguageProfile = [this](const LanguageProfile& p) { return applyLanguage(p); };
    callbacks.canUseLanguage = [this](const LanguageProfile& p) { return canUseLanguage(p); };
    callbacks.isDictationActive = [this] { return dictating; };
    // A test that watches the bar's switch sets applyVornBarPreference; the others leave it out.
    callbacks.applyVornBarPreference = [this](bool shows) {
      // Calling an empty std::function throws, hence the check.
      if (applyVornBarPreference) applyVornBarPreference(shows);
    };
    callbacks.languageRotationChanged = [this] { ++rotationChanges; };
    callbacks.applyHoldToDictate = [this](bool on, HoldKeyChoice key) { holdApplied.emplace_back(on, key); };
    callbacks.applyMouseTrigger = [this](bool on, MouseTrigger trigger) { mouseApplied.emplace_back(on, trigger.buttonNumber); };
    pellumar::testing::setInert(callbacks.isSpeechEngineReady);
    model = std::make_unique<SettingsViewModel>(std::move(services), SettingsViewModel::Initial{}, std::move(callbacks));
    return *model;
  }
};

}  // namespace pellumar::app::settingstest
