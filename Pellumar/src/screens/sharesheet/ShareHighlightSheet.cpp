#include "screens/sharesheet/ShareHighlightSheet.h"

#include <QColor>
#include <QFileInfo>
#include <QPointer>
#include <QVariantMap>

#include "pellumar/core/base/AtomicFile.h"

namespace pellumar::app {

namespace {

ShareCardTheme storedTheme(const SettingsStore& store) {
  return shareCardThemeFromString(store.stringValue(shareCardThemeKey).value_or(QString()));
}

ShareCardChartStyle storedChartStyle(const SettingsStore& store) {
  return shareCardChartStyleFromString(store.stringValue(shareCardChartStyleKey).value_or(QString()));
}

// The raw value of one of `cases`, or none: unlike reading a stored text, a choice that names no
// case is no choice at all.
template <class Case, std::size_t count>
std::optional<Case> named(const std::array<Case, count>& cases, const QString& raw) {
  for (Case one : cases)
    if (toString(one) == raw) return one;
  return std::nullopt;
}

}  // namespace

ShareHighlightSheet::ShareHighlightSheet(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      theme_(storedTheme(services_.standardStore)),
      chartStyle_(storedChartStyle(services_.standardStore)) {
  if (!services_.render) services_.render = [this](const ShareCardSummary& summary, const ShareCardDetails& details,
                                                   ShareCardTheme theme, ShareCardChartStyle style, qreal scale) {
    return renderShareHighlightCard(summary, details, theme, style, scale,
                                    services_.surroundings());
  };
}

void ShareHighlightSheet::present(const ShareCardSummary& summary, const ShareCardDetails& details) {
  summary_ = summary;
  details_ = details;
  // Another window may have changed the choices since the sheet was last shown.
  const ShareCardTheme theme = storedTheme(services_.standardStore);
  const ShareCardChartStyle chartStyle = storedChartStyle(services_.standardStore);
  const bool choicesMoved = theme != theme_ || chartStyle != chartStyle_;
  theme_ = theme;
  chartStyle_ = chartStyle;
  emit recordsChanged();
  if (choicesMoved) emit choicesChanged();
  setMessages(std::nullopt, std::nullopt);
  refreshPreview();
}

QString ShareHighlightSheet::subtitle() const {
  return tr("%1 · words, speed, streak and your most used apps").arg(details_.rangeTitle);
}

QVariantList ShareHighlightSheet::themes() {
  QVariantList out;
  for (ShareCardTheme theme : ShareCardThemes::allCases) {
    const ShareCardPalette& colours = palette(theme);
    out.append(QVariantMap{{QStringLiteral("id"), toString(theme)},
                           {QStringLiteral("title"), title(theme)},
                           {QStringLiteral("background"), colours.background},
                           {QStringLiteral("swatchBorder"), colours.swatchBorder}});
  }
  return out;
}

QVariantList ShareHighlightSheet::chartStyles() {
  QVariantList out;
  for (ShareCardChartStyle style : ShareCardChartStyles::allCases)
    out.append(QVariantMap{{QStringLiteral("tab"), toString(style)},
                           {QStringLiteral("title"), title(style)},
                           {QStringLiteral("icon"), QString()},
                           {QStringLiteral("badge"), 0}});
  return out;
}

QString ShareHighlightSheet::previewDescription() const {
  return shareHighlightCardSpokenSummary(summary_, details_,
                                         services_.surroundings().locale);
}

void ShareHighlightSheet::chooseTheme(const QString& theme) {
  const auto chosen = named(ShareCardThemes::allCases, theme);
  if (!chosen) return;
  services_.standardStore.setString(shareCardThemeKey, toString(*chosen));
  if (*chosen == theme_) return;
  theme_ = *chosen;
  choiceChanged();
}

void ShareHighlightSheet::chooseChartStyle(const QString& style) {
  const auto chosen = named(ShareCardChartStyles::allCases, style);
  if (!chosen) return;
  services_.standardStore.setString(shareCardChartStyleKey, toString(*chosen));
  if (*chosen == chartStyle_) return;
  chartStyle_ = *chosen;
  choiceChanged();
}

void ShareHighlightSheet::choiceChanged() {
  emit choicesChanged();
  setMessages(std::nullopt, std::nullopt);
  refreshPreview();
}

QImage ShareHighlightSheet::render(qreal scale) const {
  return services_.render(summary_, details_, theme_, chartStyle_, scale);
}

void ShareHighlightSheet::refreshPreview() {
  preview_ = render(exportScale);
  emit previewChanged();
}

std::optional<QByteArray> ShareHighlightSheet::renderPNG() {
  if (auto png = shareHighlightCardPNG(render(exportScale))) return png;
  setMessages(renderFailedMessage(), savedMessage_);
  return std::nullopt;
}

void ShareHighlightSheet::copyImage() {
  const auto png = renderPNG();
  if (!png) return;
  // What the user had copied stays on the clipboard when it refuses the picture.
  if (services_.pasteboard && platform::copyPngImage(*services_.pasteboard, *png)) {
    setMessages(std::nullopt, copiedMessage());
  } else {
    setMessages(copyFailedMessage(), savedMessage_);
  }
}

void ShareHighlightSheet::savePNG() {
  const auto png = renderPNG();
  if (!png) return;
  QPointer<ShareHighlightSheet> self(this);
  services_.chooseSaveLocation(
      SaveLocationRequest{tr("Save Highlights"), proposedFileName, tr("PNG images (*.png)"), QStringLiteral("png")},
      [self, png = *png](std::optional<QString> path) {
        if (self && path && !path->isEmpty()) self->write(*path, png);
      });
}

void ShareHighlightSheet::write(const QString& path, const QByteArray& png) {
  // A failed write keeps the picture that was there.
  if (auto written = writeFileAtomically(path, png); !written) {
    setMessages(written.error().message, savedMessage_);
    return;
  }
  setMessages(std::nullopt, savedFileMessage(QFileInfo(path).fileName()));
}

void ShareHighlightSheet::setMessages(std::optional<QString> error, std::optional<QString> saved) {
  if (error == errorMessage_ && saved == savedMessage_) return;
  errorMessage_ = std::move(error);
  savedMessage_ = std::move(saved);
  emit messagesChanged();
}

QString ShareHighlightSheet::renderFailedMessage() { return tr("Pellumar could not render the highlight image."); }
QString ShareHighlightSheet::copyFailedMessage() { return tr("Pellumar could not copy the highlight image."); }
QString ShareHighlightSheet::copiedMessage() { return tr("Image copied"); }
QString ShareHighlightSheet::savedFileMessage(const QString& fileName) { return tr("Saved %1").arg(fileName); }

}  // namespace pellumar::app
