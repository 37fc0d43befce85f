#include "screens/settings/DesktopSettingsServices.h"

#include "pellumar/platform/audio/PulseAudioCapture.h"
#include "pellumar/platform/input/EventTap.h"

namespace pellumar::app {

SettingsViewModel::Services desktopSettingsServices(std::shared_ptr<platform::EventTapService> eventTaps) {
  SettingsViewModel::Services services;
  // The catalogue keeps its connection to the sound server alive by itself, and makes it again when
  // the server starts after the launch or comes back: its change notice then updates the list and
  // the permission status.
  services.microphones = lastingPulseAudioCapture().catalog;
  services.permissions = makeDesktopSystemPermissions(services.microphones, std::move(eventTaps));
  services.launchAtLogin = LaunchAtLogin::forThisProcess();
  const std::weak_ptr<MicrophoneCatalog> catalog = services.microphones;
  services.microphoneCheck.makeRecorder = [] { return makeSoundServerCheckRecorder(); };
  services.microphoneCheck.devices = [catalog] {
    const auto microphones = catalog.lock();
    return microphones ? microphones->devices() : std::vector<MicrophoneDevice>{};
  };
  return services;
}

}  // namespace pellumar::app
