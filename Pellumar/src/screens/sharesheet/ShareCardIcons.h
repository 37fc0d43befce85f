#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/platform/desktop/DesktopApplications.h"

namespace pellumar::app {

// The icons of the card's applications, found through their desktop entries: a file the entry
// names, else the icon theme's picture of that name, at `pixels` square. Each identity is looked
// up once, a missing icon included. Main thread.
std::function<std::optional<QImage>(const QString& bundleIdentifier)> shareCardIcons(
    std::shared_ptr<const platform::DesktopApplications> applications, int pixels);

}  // namespace pellumar::app
