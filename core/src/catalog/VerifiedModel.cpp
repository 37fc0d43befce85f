/*
 * Turns one model entry into a download address, a size text and JSON, and reads it back from
 * JSON. The URL is assembled from repository, revision and filename at each call, so nothing
 * derived is stored. Writing and reading use the same key names, and reading gives either a
 * complete entry or none. Pinning is judged from the revision and digest strings alone, without
 * touching a file.
 */
#include "pellumar/core/catalog/VerifiedModel.h"

#include <QJsonValue>

#include "pellumar/core/catalog/ModelDownloadSource.h"
#include "pellumar/core/catalog/ModelSize.h"

namespace pellumar {

namespace {

// The length test comes first, so an empty text fails for 64. Uppercase digits are refused: with
// length 2, "a0" passes and "A0" does not.
bool isLowerHex(const QString& text, qsizetype length) {
  if (text.size() != length) return false;
  for (const QChar c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  }
  return true;
}

}  // namespace

QUrl VerifiedModel::downloadURL() const {
  const QString text = sourceRepository + QStringLiteral("/resolve/") + sourceRevision + u'/' + filename +
                       QStringLiteral("?download=true");
  const QUrl url(text, QUrl::StrictMode);
  // A relative reference can be a valid QUrl, so the scheme is tested too. An empty repository
  // gives text starting with "/resolve/", which has no scheme and falls back to a file URL.
  if (url.isValid() && !url.scheme().isEmpty()) return url;
  return QUrl::fromLocalFile(filename);
}

QString VerifiedModel::formattedFileSize() const { return ModelSize::gigabytes(fileSizeBytes); }

bool VerifiedModel::isPinned() const {
  return ModelDownloadSource::isApprovedRevision(sourceRevision) && isLowerHex(sha256, 64);
}

QJsonObject VerifiedModel::toJson() const {
  return QJsonObject{
      {QStringLiteral("id"), id},
      {QStringLiteral("displayName"), displayName},
      {QStringLiteral("filename"), filename},
      {QStringLiteral("tier"), ModelPerformanceTiers::toString(tier)},
      {QStringLiteral("languageCapability"), ModelLanguageCapabilities::toString(languageCapability)},
      {QStringLiteral("publisher"), publisher},
      {QStringLiteral("sourceRepository"), sourceRepository},
      {QStringLiteral("upstreamRepository"), upstreamRepository},
      {QStringLiteral("sourceRevision"), sourceRevision},
      {QStringLiteral("sha256"), sha256},
      {QStringLiteral("fileSizeBytes"), fileSizeBytes},
      {QStringLiteral("format"), format},
      {QStringLiteral("license"), license},
      {QStringLiteral("licenseURL"), licenseURL},
      {QStringLiteral("attribution"), attribution},
  };
}

std::optional<VerifiedModel> VerifiedModel::fromJson(const QJsonObject& object) {
  bool ok = true;
  // A missing or non-string value clears ok and yields an empty string. Parsing runs on, and the
  // flag is tested once near the end.
  auto text = [&](const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) ok = false;
    return value.toString();
  };
  VerifiedModel model;
  model.id = text("id");
  model.displayName = text("displayName");
  model.filename = text("filename");
  const auto tier = ModelPerformanceTiers::fromString(text("tier"));
  const auto capability = ModelLanguageCapabilities::fromString(text("languageCapability"));
  model.publisher = text("publisher");
  model.sourceRepository = text("sourceRepository");
  model.upstreamRepository = text("upstreamRepository");
  model.sourceRevision = text("sourceRevision");
  model.sha256 = text("sha256");
  model.format = text("format");
  model.license = text("license");
  model.licenseURL = text("licenseURL");
  model.attribution = text("attribution");

  // An integer only: a fraction or a number beyond what a double holds exactly is no byte count.
  const QJsonValue size = object.value(QStringLiteral("fileSizeBytes"));
  if (!size.isDouble()) return std::nullopt;
  const double raw = size.toDouble();
  constexpr double exactLimit = 9007199254740992.0;  // 2^53
  // The range test must precede the cast, since converting an out-of-range double to qint64 is
  // undefined. Its negated form also refuses NaN. For 1.5 the cast gives 1, which differs from
  // 1.5, so the entry is rejected.
  if (!(raw >= -exactLimit && raw <= exactLimit) || raw != static_cast<double>(static_cast<qint64>(raw))) {
    return std::nullopt;
  }
  model.fileSizeBytes = static_cast<qint64>(raw);

  // Both enums are optionals and may be dereferenced only after this test.
  if (!ok || !tier || !capability) return std::nullopt;
  model.tier = *tier;
  model.languageCapability = *capability;
  return model;
}

}  // namespace pellumar
