/*
 * Turns each post call into its Qt signal on the calling thread.
 */
#include "screens/overlay/OverlayNotifications.h"

namespace pellumar::app {

void OverlayNotifications::postDidChange() { emit didChange(); }

void OverlayNotifications::postSizePreview() { emit sizePreview(); }

}  // namespace pellumar::app
