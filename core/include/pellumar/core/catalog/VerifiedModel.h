#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <optional>

#include "pellumar/core/catalog/ModelLanguageCapability.h"
#include "pellumar/core/catalog/ModelPerformanceTier.h"

namespace pellumar {

// The text a pinned value carries while no published digest or revision is known for it. It can
// never equal a real digest or revision, so nothing carrying it verifies, downloads or loads.
inline const QString notYetPinned = QStringLiteral("not yet pinned");

// One Whisper model file the application is willing to use, pinned by repository, revision, file
// name, exact size and SHA-256.
struct VerifiedModel {
  QString id;
  QString displayName;
  QString filename;
  ModelPerformanceTier tier = ModelPerformanceTier::fast;
  ModelLanguageCapability languageCapability = ModelLanguageCapability::english;
  QString publisher;
  QString sourceRepository;
  QString upstreamRepository;
  QString sourceRevision;
  QString sha256;
  qint64 fileSizeBytes = 0;
  QString format;
  QString license;
  QString licenseURL;
  QString attribution;

  // <sourceRepository>/resolve/<sourceRevision>/<filename>?download=true; when that text is no
  // valid address, a file address made of the file name alone.
  QUrl downloadURL() const;
  QString formattedFileSize() const;
  // Whether both the revision and the digest are published values rather than the marker. The
  // hub's main branch counts as a revision: the size and digest still decide what is accepted.
  bool isPinned() const;

  QJsonObject toJson() const;
  // Every key is required; a missing key or a value of the wrong kind gives nothing.
  static std::optional<VerifiedModel> fromJson(const QJsonObject& object);

  friend bool operator==(const VerifiedModel&, const VerifiedModel&) = default;
};

}  // namespace pellumar
