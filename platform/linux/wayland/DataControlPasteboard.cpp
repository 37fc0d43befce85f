#include "wlr-data-control-unstable-v1-client-protocol.h"
#include "wayland/WaylandConnection.h"
#include "wayland/WaylandInsertion.h"

namespace pellumar::platform::wayland {

Expected<std::unique_ptr<Pasteboard>, QString> openDataControlPasteboard(Selection) {
  return unexpected(missingProtocolMessage(zwlr_data_control_manager_v1_interface.name));
}

}  // namespace pellumar::platform::wayland
