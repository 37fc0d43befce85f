#pragma once

#include <QHashFunctions>
#include <QString>

namespace pellumar::TidewrightAudio {

// The network family of a model, by its raw name. Any raw name makes an architecture; one that no
// runtime knows is refused when a runtime is chosen, not here.
struct AsrArchitecture {
  QString rawValue;

  static AsrArchitecture parakeetV3() { return {QStringLiteral("parakeet-tdt-0.6b-v3")}; }
  static AsrArchitecture parakeetUnifiedEn() { return {QStringLiteral("parakeet-unified-en-0.6b")}; }
  static AsrArchitecture parakeet110M() { return {QStringLiteral("parakeet-tdt-ctc-110m")}; }

  friend bool operator==(const AsrArchitecture&, const AsrArchitecture&) = default;
};

inline size_t qHash(const AsrArchitecture& architecture, size_t seed = 0) { return qHash(architecture.rawValue, seed); }

}  // namespace pellumar::TidewrightAudio
