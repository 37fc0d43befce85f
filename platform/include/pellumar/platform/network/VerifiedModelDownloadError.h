#pragma once

#include <QString>
#include <variant>

#include "pellumar/core/base/FileSystemError.h"

namespace pellumar {

// Why a model download was refused or failed.
enum class VerifiedModelDownloadError {
  invalidSource,
  invalidResponse,
  unexpectedSize,
  rangeUnsupported,
  checksumMismatch,
  // For callers that find a model missing; the downloader never reports it.
  modelNotInstalled,
};

QString description(VerifiedModelDownloadError error);

// The calling task was cancelled.
struct DownloadCancelled {
  friend bool operator==(const DownloadCancelled&, const DownloadCancelled&) = default;
};

// The network failed (connection refused, TLS failure, stall timeout...), with its own text.
struct DownloadNetworkFailure {
  QString message;
  friend bool operator==(const DownloadNetworkFailure&, const DownloadNetworkFailure&) = default;
};

// Everything a download can end with instead of an installed file.
using DownloadFailure = std::variant<VerifiedModelDownloadError, DownloadCancelled, DownloadNetworkFailure, FileSystemError>;

QString description(const DownloadFailure& failure);

// What a download is doing, for a progress display.
struct VerifiedModelDownloadPhase {
  enum class Kind { downloading, verifying };
  Kind kind = Kind::downloading;
  // Fraction of the expected bytes received, 0 to 1; meaningful while downloading.
  double fraction = 0.0;

  static VerifiedModelDownloadPhase downloading(double fraction) { return {Kind::downloading, fraction}; }
  static VerifiedModelDownloadPhase verifying() { return {Kind::verifying, 0.0}; }
  friend bool operator==(const VerifiedModelDownloadPhase&, const VerifiedModelDownloadPhase&) = default;
};

}  // namespace pellumar
