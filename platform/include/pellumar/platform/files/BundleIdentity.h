#pragma once

#include <QString>
#include <optional>

namespace pellumar::platform {

// The identifier compiled into this build ("com.pellumar.app" for the shipped application;
// test builds are configured with their own).
std::optional<QString> mainBundleIdentifier();

}  // namespace pellumar::platform
