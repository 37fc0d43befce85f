#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <chrono>

#include "pellumar/core/catalog/ModelDownloadSource.h"

namespace pellumar {

// Where models are downloaded from and whom to trust for it. Production uses the public hub and the
// system's certificate authorities; tests point it at a loopback server with a certificate of their own.
struct ModelDownloadTransport {
  // Certificate authorities to trust instead of the system's; empty means the system's.
  QList<QSslCertificate> trustedAuthorities;
  // A transfer that receives nothing for this long fails, so that a stalled download says so (and
  // can be retried) within a minute. There is no limit on the whole transfer: a model of several
  // gigabytes may take as long as it takes while data flows.
  std::chrono::milliseconds stallTimeout = std::chrono::seconds(60);
  // The hub every download address must name. Redirects may lead elsewhere, but only over HTTPS
  // on the standard port (or the hub's own), and the file is checked by size and digest anyway.
  ModelDownloadSource::ModelHubAddress hub = ModelDownloadSource::ModelHubAddress::production();
};

}  // namespace pellumar
