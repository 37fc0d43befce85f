#pragma once

#include "pellumar/platform/onnx/OnnxSession.h"

#include <QString>
#include <QStringList>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>

#include "flow/commandline/CommandLineToolSection.h"
#include "flow/dictation/recording/DictationRecorder.h"
#include "flow/dictation/target/FocusedFieldSource.h"
#include "flow/insertion/DesktopTextTarget.h"
#include "flow/textmodel/InstalledTextModelFile.h"
#include "flow/engine/SpeechEngineHost.h"
#include "flow/sound/DictationSoundPlayer.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/concurrency/ContinuousClock.h"
#include "pellumar/core/dictation/DictationActivity.h"
#include "pellumar/core/language/LanguageRecognizer.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/models/LocalTextModelRunner.h"
#include "pellumar/platform/accessibility/FocusedFieldReader.h"
#include "pellumar/platform/audio/AudioPlayback.h"
#include "pellumar/platform/desktop/FileManager.h"
#include "pellumar/platform/input/EventMonitors.h"
#include "pellumar/platform/input/EventTap.h"
#include "pellumar/platform/input/GlobalHotKeys.h"
#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/platform/notifications/DesktopNotifications.h"
#include "pellumar/platform/updates/ApplicationUpdater.h"
#include "pellumar/runtime/wordcheck/WordChecker.h"
#include "screens/audiohistory/SaveLocationChooser.h"
#include "screens/models/ModelManagerViewModel.h"
#include "screens/settings/SettingsViewModel.h"
#include "shell/dictation/SharedHistoryAccess.h"

namespace pellumar::app {

// What the application runs on: the desktop session's own (PellumarApplication::forThisDesktop()),
// or a test's stand-ins.
struct ApplicationPlatform {
  std::shared_ptr<SettingsStore> standardStore;
  std::shared_ptr<SettingsStore> identityDefaults;
  std::unique_ptr<DictationRecorder> recorder;
  std::shared_ptr<platform::GlobalHotKeys> hotKeys;
  // Runs off the main thread; absent: the history store cannot be opened.
  SharedHistoryAccess::BlockingOpener openVault;
  // Deletes a store that does not open, off the main thread; absent: such a store stays as it is.
  SharedHistoryAccess::BlockingResetter resetVault;
  SpeechEngineHost::Dependencies engines;
  // What the model manager installs from and into; the identity's store when `defaults` is unset.
  ModelManagerViewModel::Dependencies models;
  // Absent: reads answer empty snapshots. `fieldReader` is what `fields` reads through, if anything.
  std::unique_ptr<platform::FocusedFieldReader> fieldReader;
  std::unique_ptr<FocusedFieldSource> fields;
  // Absent: no dictation is decoded or inserted; the controller keeps its own fallback.
  std::unique_ptr<DesktopTextTarget> textTarget;
  // What reads the user's copies off the main thread, for the spellings copied after a dictation:
  // this desktop's is platform::makeCopiedTextReader.
  RequiredHook<std::unique_ptr<platform::CopiedTextReader>()> makeCopiedTextReader{
      "PellumarApplication::Platform.makeCopiedTextReader"};
  // The watchers of the hold key and the mouse trigger; absent: neither trigger works.
  std::shared_ptr<platform::EventTapService> eventTaps;
  std::shared_ptr<platform::EventMonitors> eventMonitors;
  // The marker other processes see while a dictation runs, and the phase cues; absent: neither.
  std::unique_ptr<DictationActivity> activity;
  std::unique_ptr<DictationSoundPlayer> sounds;
  // Tells the language of a dictation made in "auto"; absent: such look-ups stay unresolved.
  std::shared_ptr<const LanguageRecognizer> languageRecognizer;
  // The files the two stores keep their settings in: edits to them apply while running.
  QStringList settingsFiles;
  // What the settings model asks of the desktop (microphones, permissions, login item).
  SettingsViewModel::Services settings;
  // What the audio history plays recordings with and shows their files in (absent: it cannot
  // play or reveal), and the save panel it and the share sheet ask where to save with, shown
  // over `over` (the settings window; null before there is one).
  std::shared_ptr<platform::AudioPlayback> audioPlayback;
  std::shared_ptr<platform::FileManager> fileManager;
  RequiredHook<void(QWindow* over, const SaveLocationRequest&, std::function<void(std::optional<QString> path)>)>
      chooseSaveLocation{"PellumarApplication::Platform.chooseSaveLocation"};
  // Where the transcript-ready notices go; absent: none is shown.
  std::unique_ptr<platform::DesktopNotifications> notifications;
  // The program the file managers' "Transcribe with Pellumar" action starts; empty: no action
  // is written.
  QString fileManagerExecutable;
  // The command-line tool section's installer; absent: this application's (its own folder,
  // /usr/local/bin and ~/.local/bin, pkexec).
  std::optional<CommandLineToolInstaller> commandLineTool;
  // Whether the user's shell PATH names a folder; blocking, called off the main thread.
  RequiredHook<bool(const QString& folder)> commandLineToolPathCheck{"PellumarApplication::Platform.commandLineToolPathCheck"};
  // The application's one local text-model runner, over the look-up of the installed model file:
  // every text model (the formatter, the tone rewriter, the prompt model) generates through it.
  // Null: this build has no text-model runner, and every pass takes its rule route.
  RequiredHook<std::shared_ptr<const LocalTextModelRunner>(InstalledTextModelFile installedFile)> makeTextModelRunner{
      "PellumarApplication::Platform.makeTextModelRunner"};
  // The clock the text models' time limits are kept on: this computer's boot-time clock. A test
  // whose real model shares the machine with the whole suite gives one that runs slower, so that a
  // model merely slow there is not cut off as a model that never answers would be.
  RequiredHook<std::shared_ptr<const ContinuousClock>()> textModelClock{"PellumarApplication::Platform.textModelClock"};
  // Loads the word check's model from the installed file or folder (its compiled state kept under
  // `compiledModels`): this computer's is loadInstalledWordChecker.
  using WordCheckerLoading = RequiredHook<std::optional<WordCheckerLoad>(const QString& modelPath, const QString& compiledModels)>;
  WordCheckerLoading loadWordChecker{"PellumarApplication::Platform.loadWordChecker"};
  // Where the ONNX runner is, which the formatting taggers load into; none: this computer runs no
  // tagger, and a tagger choice formats by the rules.
  std::optional<platform::OnnxRunnerLocation> onnxRunner;
  // The Parakeet runtimes' latest tensor summaries for the support report, one line each; none
  // while nothing was observed.
  RequiredHook<QStringList()> tensorSummaries{"PellumarApplication::Platform.tensorSummaries"};
  // The system's updater.
  RequiredHook<std::unique_ptr<platform::ApplicationUpdater>(platform::ApplicationUpdaterDelegate&,
                                                             platform::ApplicationUpdaterUserDriver&)>
      makeUpdater{"PellumarApplication::Platform.makeUpdater"};
};

}  // namespace pellumar::app
