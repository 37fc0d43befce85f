#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/insertion/InsertionAppRules.h"
#include "pellumar/platform/desktop/DesktopApplications.h"

namespace pellumar {

// The per-application insertion method of the window in front. The settings record an application
// as its list offers it (its StartupWMClass, else its desktop id: "org.xfce.mousepad"), while a
// window is known by its X11 class ("Mousepad") or, on Wayland, its program's file name: a rule
// applies when its own identity or any name its desktop entry gives its windows matches the
// window's, ignoring case. Without `applications` only the recorded identity counts.
InsertionMethod appRuleMethod(const InsertionAppRules& rules, const std::optional<QString>& windowName,
                              const platform::DesktopApplications* applications);

}  // namespace pellumar
