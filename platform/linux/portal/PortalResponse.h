#pragma once

#include <QDBusMessage>
#include <QVariantMap>
#include <optional>

namespace pellumar::platform::portal {

// What a request's Response signal says: the response code (0 done, 1 cancelled by the user,
// 2 ended otherwise) and the results of the call.
struct PortalResponse {
  uint code = 0;
  QVariantMap results;
};

// The Response in `message`, or none when the signal is not (u response, a{sv} results). A signal
// of another form says nothing of what the desktop did: read leniently, a missing or mistyped code
// reads as 0, a success that never happened.
std::optional<PortalResponse> readPortalResponse(const QDBusMessage& message);

// The session a CreateSession answer names: documented as a text holding an object path, and sent
// by some portals as the object path itself. Empty when the results name none.
QString sessionHandleIn(const QVariantMap& results);

}  // namespace pellumar::platform::portal
