/*
 * Draws one range's figures as a card and shows, copies or saves the picture. Each of the three
 * routes starts with rendering(), which gathers what the drawing needs into a self-contained job
 * for work_; the result comes back to a callback that updates the sheet. Previews carry a
 * generation number, so a late one never replaces a newer one. Copy and save share the busy flag
 * and do not start while it is set. Both choices live in the standard store as well as in members,
 * and the members must be current before a drawing is asked for.
 */
#include "screens/sharesheet/ShareHighlightSheet.h"

#include <QColor>
#include <QFileInfo>
#include <QPointer>
#include <QVariantMap>
#include <map>

#include "pellumar/core/base/AtomicFile.h"

namespace pellumar::app {

namespace {

// With nothing stored, the parser gets an empty text and decides which theme that stands for.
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
  // Comparing through toString accepts exactly the texts that the choosers write to the store,
  // case included.
  for (Case one : cases)
    if (toString(one) == raw) return one;
  return std::nullopt;
}

}  // namespace

// services_ is declared before theme_ and chartStyle_, so it is filled first and their
// initialisers can read the store through it; the parameter has been moved from by then. Nothing
// is drawn here: the first picture waits for present() or a changed choice.
ShareHighlightSheet::ShareHighlightSheet(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      theme_(storedTheme(services_.standardStore)),
      chartStyle_(storedChartStyle(services_.standardStore)) {}

void ShareHighlightSheet::present(const ShareCardSummary& summary, const ShareCardDetails& details) {
  summary_ = summary;
  details_ = details;
  // Another window may have changed the choices since the sheet was last shown.
  const ShareCardTheme theme = storedTheme(services_.standardStore);
  const ShareCardChartStyle chartStyle = storedChartStyle(services_.standardStore);
  // Compared before the members are overwritten, so that choicesChanged goes out just when a
  // stored choice really differs.
  const bool choicesMoved = theme != theme_ || chartStyle != chartStyle_;
  theme_ = theme;
  chartStyle_ = chartStyle;
  // Sent once the figures and both choices are in place: a slot that reads any of them sees the
  // new ones together.
  emit recordsChanged();
  if (choicesMoved) emit choicesChanged();
  setMessages(std::nullopt, std::nullopt);
  // Redrawn even when no choice moved, because the figures may be new.
  refreshPreview();
}

QString ShareHighlightSheet::subtitle() const {
  return tr("%1 · words, speed, streak and your most used apps").arg(details_.rangeTitle);
}

QVariantList ShareHighlightSheet::themes() {
  QVariantList out;
  for (ShareCardTheme theme : ShareCardThemes::allCases) {
    const ShareCardPalette& colours = palette(theme);
    // The id is the raw value that chooseTheme() takes back, so the two must go on using the same
    // toString.
    out.append(QVariantMap{{QStringLiteral("id"), toString(theme)},
                           {QStringLiteral("title"), title(theme)},
                           {QStringLiteral("background"), colours.background},
                           {QStringLiteral("swatchBorder"), colours.swatchBorder}});
  }
  return out;
}

QVariantList ShareHighlightSheet::chartStyles() {
  QVariantList out;
  // Here the raw value travels as the tab, which chooseChartStyle() takes back. The icon and the
  // badge have nothing to show but keep the entry's shape complete.
  for (ShareCardChartStyle style : ShareCardChartStyles::allCases)
    out.append(QVariantMap{{QStringLiteral("tab"), toString(style)},
                           {QStringLiteral("title"), title(style)},
                           {QStringLiteral("icon"), QString()},
                           {QStringLiteral("badge"), 0}});
  return out;
}

// Depends on the figures and the locale, not on the theme or chart style, which is why
// recordsChanged is enough to refresh it.
QString ShareHighlightSheet::previewDescription() const {
  return shareHighlightCardSpokenSummary(summary_, details_,
                                         services_.surroundings().locale);
}

void ShareHighlightSheet::chooseTheme(const QString& theme) {
  const auto chosen = named(ShareCardThemes::allCases, theme);
  if (!chosen) return;
  // Stored before the comparison with theme_: another window may have stored a different theme
  // meanwhile. If this sheet shows A, the store holds B and the user picks A, returning first
  // would bring B back at the next present().
  services_.standardStore.setString(shareCardThemeKey, toString(*chosen));
  if (*chosen == theme_) return;
  theme_ = *chosen;
  choiceChanged();
}

void ShareHighlightSheet::chooseChartStyle(const QString& style) {
  const auto chosen = named(ShareCardChartStyles::allCases, style);
  if (!chosen) return;
  // Written even when the sheet already shows this style, for the same reason as the theme.
  services_.standardStore.setString(shareCardChartStyleKey, toString(*chosen));
  if (*chosen == chartStyle_) return;
  chartStyle_ = *chosen;
  choiceChanged();
}

// The member must already hold the new choice, because rendering() copies it. Messages about a
// picture with the old choices are dropped.
void ShareHighlightSheet::choiceChanged() {
  emit choicesChanged();
  setMessages(std::nullopt, std::nullopt);
  refreshPreview();
}

std::function<QImage()> ShareHighlightSheet::rendering() const {
  // The icons come from the icon theme, which only the main thread may ask: the card's are looked
  // up here and the drawing gets them as pictures.
  ShareCardSurroundings around = services_.surroundings();
  if (around.appIcon) {
    std::map<QString, std::optional<QImage>> icons;
    // An application without an icon is kept as an empty entry. Two entries with one identifier
    // share a slot.
    for (const ShareCardApp& app : details_.topApps) icons[app.bundleIdentifier] = around.appIcon(app.bundleIdentifier);
    // The replacement answers from the map alone and never reaches the icon theme; an identifier
    // outside topApps gets no icon.
    around.appIcon = [icons = std::move(icons)](const QString& bundleIdentifier) -> std::optional<QImage> {
      const auto found = icons.find(bundleIdentifier);
      return found == icons.end() ? std::nullopt : found->second;
    };
  }
  // Everything is captured by value and the sheet itself is not, so a later present() or choice
  // cannot change a drawing already under way.
  return [render = services_.render, around = std::move(around), summary = summary_, details = details_, theme = theme_,
          chartStyle = chartStyle_] {
    PELLUMAR_ASSERT_OFF_MAIN_THREAD();
    if (render) return render(summary, details, theme, chartStyle, exportScale);
    return renderShareHighlightCard(summary, details, theme, chartStyle, exportScale, around);
  };
}

void ShareHighlightSheet::refreshPreview() {
  // Two quick choices make generations 1 and 2. When picture 1 arrives the counter stands at 2, so
  // it is dropped, and isDrawingPreview() stays true until picture 2 is in.
  const quint64 generation = ++previewGeneration_;
  // Tells the screen that drawing has begun; preview_ still holds the last picture.
  emit previewChanged();
  work_.run<QImage>(this, rendering(), [this, generation](QImage image) {
    // A newer choice or figures are being drawn: this picture is already out of date.
    if (generation != previewGeneration_) return;
    preview_ = std::move(image);
    // Set for a null image too, otherwise a failed render would leave the sheet drawing for ever.
    shownPreviewGeneration_ = generation;
    if (preview_.isNull()) setMessages(renderFailedMessage(), savedMessage_);
    emit previewChanged();
  });
}

void ShareHighlightSheet::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  emit busyChanged();
}

namespace {

// The card drawn and encoded, both on the sheet's thread.
std::function<std::optional<QByteArray>()> encoding(std::function<QImage()> rendering) {
  // No bytes means no usable picture, and both copy and save report that as a failed render.
  return [rendering = std::move(rendering)] { return shareHighlightCardPNG(rendering()); };
}

}  // namespace

void ShareHighlightSheet::copyImage() {
  if (busy_) return;
  // Set before the work is queued, so a second press cannot slip in; copied() clears it on each of
  // its paths.
  setBusy(true);
  work_.run<std::optional<QByteArray>>(this, encoding(rendering()),
                                       [this](std::optional<QByteArray> png) { copied(std::move(png)); });
}

void ShareHighlightSheet::copied(std::optional<QByteArray> png) {
  setBusy(false);
  if (!png) return setMessages(renderFailedMessage(), savedMessage_);
  // What the user had copied stays on the clipboard when it refuses the picture.
  if (services_.pasteboard && platform::copyPngImage(*services_.pasteboard, *png)) {
    // A success clears the earlier error, while the failures here pass savedMessage_ on and so
    // leave the last success in place.
    setMessages(std::nullopt, copiedMessage());
  } else {
    setMessages(copyFailedMessage(), savedMessage_);
  }
}

void ShareHighlightSheet::savePNG() {
  if (busy_) return;
  // Busy lasts through the drawing, the panel and the write, so each way out of this chain has to
  // clear it.
  setBusy(true);
  // The picture is drawn before the panel asks where: one that cannot be drawn is not offered.
  work_.run<std::optional<QByteArray>>(this, encoding(rendering()), [this](std::optional<QByteArray> png) {
    if (!png) {
      setBusy(false);
      return setMessages(renderFailedMessage(), savedMessage_);
    }
    // The panel may answer after the sheet is gone, so its callback holds a guarded pointer and
    // tests it before use.
    QPointer<ShareHighlightSheet> self(this);
    services_.chooseSaveLocation(
        SaveLocationRequest{tr("Save Highlights"), proposedFileName, tr("PNG images (*.png)"), QStringLiteral("png")},
        [self, png = std::move(*png)](std::optional<QString> path) {
          if (!self) return;
          // No path means the user chose none: the messages stay as they were.
          if (!path || path->isEmpty()) return self->setBusy(false);
          // The job owns copies of the path and the bytes and does not touch the sheet off the
          // main thread.
          self->work_.run<std::optional<QString>>(
              self, [path = *path, png]() -> std::optional<QString> {
                PELLUMAR_ASSERT_OFF_MAIN_THREAD();
                // A failed write keeps the picture that was there.
                if (auto written = writeFileAtomically(path, png); !written) return written.error().message;
                // The optional carries the error text, so an empty one means the file was written.
                return std::nullopt;
              },
              [self, path = *path](std::optional<QString> failure) {
                if (self) self->written(path, std::move(failure));
              });
        });
  });
}

void ShareHighlightSheet::written(const QString& path, std::optional<QString> failure) {
  setBusy(false);
  if (failure) return setMessages(std::move(failure), savedMessage_);
  // The message shows the file name without its folder: /tmp/a.png reads "Saved a.png".
  setMessages(std::nullopt, savedFileMessage(QFileInfo(path).fileName()));
}

void ShareHighlightSheet::setMessages(std::optional<QString> error, std::optional<QString> saved) {
  // Setting the same pair again is silent: two successful copies in a row emit messagesChanged
  // once at most for the second message text.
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
