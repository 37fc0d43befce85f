#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace pellumar::app {

// What the bottom of an engine or formatting card shows: a download under way (with its progress
// when one is known), a waiting download, a badge, the button that downloads or uses the choice,
// a failed download with its reason and a Retry, or why this computer cannot run the choice.
struct OnboardingCardFooter {
  enum class Kind { downloadStatus, preparing, ready, download, use, failed, unsupported };

  Kind kind = Kind::download;
  // The status line, the badge, the button text, or the failure's or the refusal's sentence.
  QString label;
  // Only for a download under way that reports progress; a waiting download has none.
  std::optional<double> progress;
  // Beside a failed download: how to put the model's file into place by hand; else empty.
  QString hint = {};

  // {kind, label, hasProgress, progress} for the screen.
  QVariantMap toVariant() const;
  static QString kindName(Kind kind);

  friend bool operator==(const OnboardingCardFooter&, const OnboardingCardFooter&) = default;
};

}  // namespace pellumar::app
