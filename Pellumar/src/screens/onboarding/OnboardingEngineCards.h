#pragma once

#include <QString>
#include <optional>

#include "screens/models/ModelBrand.h"
#include "screens/onboarding/OnboardingCardFooter.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"

// What the speech-engine step of the first run says about an engine: its mark, its title and its
// one-line description, the text of its download button, and the footer its card shows now.
namespace pellumar::app::OnboardingEngineCards {

// The brand mark of the engine, or none where the card draws a plain symbol.
std::optional<ModelBrand> brand(const QString& engineID);
// The fixed title of a few engines, else the catalogue entry's name, else the identifier itself.
QString name(const QString& engineID, const std::optional<VerifiedEngine>& entry);
QString detail(const QString& engineID);
// "Download · <size>", or "Download" when the size is not known.
QString downloadLabel(std::optional<qint64> bytes);

// What decides a card's footer, read from the model manager and the first run at one moment.
struct FooterInputs {
  // The engine's running download: its progress and whether it is being verified.
  std::optional<double> downloadProgress;
  bool isDownloading = false;
  bool isVerifying = false;
  bool isChosen = false;
  bool isPreparing = false;
  bool isReady = false;
  bool isInstalled = false;
  std::optional<qint64> sizeBytes;
  // How the engine's last download failed, in the words the card shows.
  std::optional<QString> failure;
  // Where its file can be put by hand instead, when it is one file.
  QString byHand = {};
  // Why this computer cannot run the engine; none when it can.
  std::optional<QString> unsupportedReason;
};

// The first matching row decides: an engine this computer cannot run says why; a download under way, "Preparing…" or "Ready" for the chosen
// engine, for an engine not on this computer its failed download (with a Retry) or its download
// button, otherwise "Use this engine".
OnboardingCardFooter footer(const FooterInputs& inputs);

}  // namespace pellumar::app::OnboardingEngineCards
