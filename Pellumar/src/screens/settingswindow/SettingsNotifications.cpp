/*
 * Turns each post call directly into its Qt signal, with no state or queue between.
 */
#include "screens/settingswindow/SettingsNotifications.h"

namespace pellumar::app {

void SettingsNotifications::postShowSettingsSection(const QVariant& object) { emit showSettingsSection(object); }

void SettingsNotifications::postDidEraseEverything() { emit didEraseEverything(); }

}  // namespace pellumar::app
