#pragma once

#include "pellumar/core/audio/MicrophoneSelection.h"

#include <functional>
#include <optional>
#include <vector>

namespace pellumar {

// The capture devices of the system, asked afresh at each call, and the catalogue's answers
// over them: the list to show, the device to record from when the user chose none, and which
// device stands in for a virtual default.
class MicrophoneCatalog {
 public:
  virtual ~MicrophoneCatalog() = default;

  virtual std::optional<CaptureDeviceInfo> systemDefaultDevice() const = 0;
  virtual std::vector<CaptureDeviceInfo> discoverDevices() const = 0;
  // Called, on a thread of the backend, whenever a capture device comes or goes or the default
  // changes. An empty handler stops the notices.
  virtual void setDevicesChangedHandler(std::function<void()> handler) = 0;

  std::vector<MicrophoneDevice> devices() const {
    return MicrophoneCatalogRules::devices(systemDefaultDevice(), discoverDevices());
  }
  std::optional<CaptureDeviceInfo> defaultRecordingDevice() const {
    return MicrophoneCatalogRules::defaultRecordingDevice(systemDefaultDevice(), discoverDevices());
  }
  std::optional<MicrophoneSubstitution> defaultSubstitution() const {
    return MicrophoneCatalogRules::defaultSubstitution(systemDefaultDevice(), discoverDevices());
  }
};

}  // namespace pellumar
