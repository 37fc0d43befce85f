#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include "screens/audiohistory/SaveLocationChooser.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "screens/sharecard/ShareCardRecords.h"
#include "screens/sharecard/ShareCardTheme.h"
#include "screens/sharecard/ShareHighlightCard.h"
#include "screens/work/ScreenWorkQueue.h"

namespace pellumar::app {

// The sheet in which the Insights figures of one range become a picture: the card's preview, the
// theme and chart choices (kept in the standard store as they change), Copy and Save PNG, and the
// one line that tells the last failure or success. The sheet only reads the figures it is shown
// with. Every picture is the card rendered anew at 2400 × 1260 pixels, on the sheet's own thread
// with the file it is saved to: the screen shows the preview's placeholder and busy buttons
// meanwhile. Main thread.
class ShareHighlightSheet final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY recordsChanged)
  Q_PROPERTY(QString theme READ themeName NOTIFY choicesChanged)
  Q_PROPERTY(QString chartStyle READ chartStyleName NOTIFY choicesChanged)
  // { id, title, background, swatchBorder } per theme, in the order they are offered.
  Q_PROPERTY(QVariantList themes READ themes CONSTANT)
  // { tab, title, icon, badge } per chart style, for a segmented control.
  Q_PROPERTY(QVariantList chartStyles READ chartStyles CONSTANT)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY messagesChanged)
  Q_PROPERTY(QString savedMessage READ savedMessage NOTIFY messagesChanged)
  // The card with the current choices, at full size; the sheet shows it scaled. While the
  // preview is drawn it is the last one, or none at first.
  Q_PROPERTY(QImage preview READ preview NOTIFY previewChanged)
  Q_PROPERTY(bool isDrawingPreview READ isDrawingPreview NOTIFY previewChanged)
  // A copy or a save is under way: both wait for it.
  Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
  Q_PROPERTY(QString previewDescription READ previewDescription NOTIFY recordsChanged)

 public:
  static constexpr double previewWidth = 700;
  static constexpr qreal exportScale = 2.0;
  static inline const QString proposedFileName = QStringLiteral("Pellumar-Highlights.png");

  // Draws the card, on the sheet's own thread; a null image is a failed render.
  using RenderCard = std::function<QImage(const ShareCardSummary&, const ShareCardDetails&, ShareCardTheme,
                                          ShareCardChartStyle, qreal scale)>;

  struct Services {
    // Where the two choices live, whatever the identity.
    SettingsStore& standardStore;
    // The clipboard a copy goes to; absent: every copy fails.
    platform::Pasteboard* pasteboard = nullptr;
    // Asks where to save.
    RequiredHook<void(const SaveLocationRequest&, std::function<void(std::optional<QString> path)>)> chooseSaveLocation{
        "ShareHighlightSheet::Services.chooseSaveLocation"};
    // The logo, the application icons, today and the locale, asked for on the main thread at
    // each render.
    RequiredHook<ShareCardSurroundings()> surroundings{"ShareHighlightSheet::Services.surroundings"};
    // A drawing in place of the card's own, which a test gives to see a failed render; empty:
    // the card's own, which is what the application draws.
    RenderCard render{};
  };

  explicit ShareHighlightSheet(Services services, QObject* parent = nullptr);

  // The sheet is shown anew over these figures: the messages start empty, the choices are the
  // stored ones.
  void present(const ShareCardSummary& summary, const ShareCardDetails& details);

  const ShareCardSummary& summary() const { return summary_; }
  const ShareCardDetails& details() const { return details_; }
  ShareCardTheme theme() const { return theme_; }
  ShareCardChartStyle chartStyle() const { return chartStyle_; }
  QString themeName() const { return toString(theme_); }
  QString chartStyleName() const { return toString(chartStyle_); }
  QString subtitle() const;
  static QVariantList themes();
  static QVariantList chartStyles();
  QString errorMessage() const { return errorMessage_.value_or(QString()); }
  QString savedMessage() const { return savedMessage_.value_or(QString()); }
  QImage preview() const { return preview_; }
  bool isDrawingPreview() const { return previewGeneration_ != shownPreviewGeneration_; }
  bool isBusy() const { return busy_; }
  QString previewDescription() const;

  // By raw value; a text that names no case changes nothing.
  Q_INVOKABLE void chooseTheme(const QString& theme);
  Q_INVOKABLE void chooseChartStyle(const QString& style);
  // Both are refused while one is under way.
  Q_INVOKABLE void copyImage();
  Q_INVOKABLE void savePNG();

  static QString renderFailedMessage();
  static QString copyFailedMessage();
  static QString copiedMessage();
  static QString savedFileMessage(const QString& fileName);

 signals:
  void recordsChanged();
  void choicesChanged();
  void messagesChanged();
  void previewChanged();
  void busyChanged();

 private:
  void setMessages(std::optional<QString> error, std::optional<QString> saved);
  void choiceChanged();
  void refreshPreview();
  // The drawing of the current figures and choices, to run on the sheet's thread.
  std::function<QImage()> rendering() const;
  void setBusy(bool busy);
  void copied(std::optional<QByteArray> png);
  void written(const QString& path, std::optional<QString> failure);

  Services services_;
  ShareCardSummary summary_;
  ShareCardDetails details_;
  ShareCardTheme theme_;
  ShareCardChartStyle chartStyle_;
  std::optional<QString> errorMessage_;
  std::optional<QString> savedMessage_;
  QImage preview_;
  quint64 previewGeneration_ = 0;
  quint64 shownPreviewGeneration_ = 0;
  bool busy_ = false;
  // Last, so that it has finished its work before the rest of the sheet goes.
  ScreenWorkQueue work_{QStringLiteral("com.pellumar.app.shareCard")};
};

}  // namespace pellumar::app
