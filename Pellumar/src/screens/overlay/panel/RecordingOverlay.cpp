#include "screens/overlay/panel/RecordingOverlay.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <limits>
#include <QScreen>
#include <QGuiApplication>

#include "pellumar/core/base/Log.h"
#include "screens/overlay/panel/OverlayScreens.h"

PELLUMAR_LOG_CATEGORY(recordingOverlayLog, "Overlay")

namespace pellumar::app {

RecordingOverlay::RecordingOverlay(Services services, OverlayKind kind, bool reduceMotion, QObject* content,
                                   QObject* parent)
    : QObject(parent),
      model_(std::make_unique<OverlayPanelModel>(services.state, kind, reduceMotion)),
      focus_(std::make_unique<ThreadedFocusedWindowQuery>(platform::makeFocusedWindowProbe())) {
  if (auto surface = services.layerSurface()) {
    auto scene = std::make_unique<OffscreenOverlayScene>(OverlayHUDPanel::rootUrl, model_.get(), content);
    if (scene->isReady()) {
      layerPanel_ = std::make_unique<LayerSurfaceOverlayPanel>(std::move(surface), std::move(scene));
      desktop_ = platform::makeLayerSurfaceOverlayDesktop();
    } else {
      qCWarning(recordingOverlayLog, "the overlay is a window: its scene cannot be drawn for a layer surface (%s)",
                qUtf8Printable(scene->whyNotReady()));
    }
  }
  if (!layerPanel_) {
    panel_ = std::make_unique<OverlayHUDPanel>(model_.get(), content);
    desktop_ = platform::makeOverlayDesktop();
  }
  OverlayPanelController::Services controlled{services.state, services.defaults, services.clock, window(),
                                              *desktop_, *focus_};
  controlled.screens = [housings = std::move(services.cameraHousings)] {
    return readOverlayScreens([&housings](const QScreen& screen) { return housings(screen); });
  };
  controlled.frontmostProcess = std::move(services.frontmostProcess);
  controlled.measure = &RecordingOverlay::measure;
  controlled.restoreTargetFocus = std::move(services.restoreTargetFocus);
  controller_ = std::make_unique<OverlayPanelController>(std::move(controlled), kind, reduceMotion);
  connect(controller_.get(), &OverlayPanelController::onScreenChanged, model_.get(), &OverlayPanelModel::setOnScreen);
  if (panel_) connect(panel_.get(), &OverlayHUDPanel::mapped, controller_.get(), &OverlayPanelController::panelMapped);
  if (panel_) {
    // A layer surface is always composited; a window on X11 may not be.
    shape_ = std::make_unique<OverlayWindowShape>(*desktop_, [panel = panel_.get()] { return panel->nativeId(); });
    const auto follow = [this] {
      shape_->setDevicePixelRatio(panel_->devicePixelRatio());
      shape_->setOutline(model_->restingOutline());
    };
    follow();
    connect(model_.get(), &OverlayPanelModel::restingOutlineChanged, shape_.get(), follow);
    connect(panel_.get(), &QWindow::screenChanged, shape_.get(), follow);
  }
  if (layerPanel_) {
    connect(layerPanel_.get(), &LayerSurfaceOverlayPanel::mapped, controller_.get(),
            &OverlayPanelController::panelMapped);
  }
}

OverlayPanelWindow& RecordingOverlay::window() {
  if (layerPanel_) return *layerPanel_;
  return *panel_;
}

const OverlayPanelWindow& RecordingOverlay::window() const {
  if (layerPanel_) return *layerPanel_;
  return *panel_;
}

RecordingOverlay::~RecordingOverlay() {
  // The controller and the shape drive the panel and the desktop: they go first.
  shape_.reset();
  controller_.reset();
}

namespace recordingoverlay {

// The overlay's sizes are logical pixels, as its QML draws them; a point size would grow them by
// the screen's dots per inch (12 pt is 16 px at 96 dpi) and make every capsule too wide.
QFont inPixels(QFont font, double pixels) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dotsPerInch = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
  font.setPointSizeF(pixels * 72.0 / dotsPerInch);
  return font;
}

// The width Qt Quick's Text takes for the text on one line: its layout's natural width, which
// counts a last glyph drawn past its advance (the "t" of "shortcut" by a pixel), where the font's
// advance alone does not, and a capsule sized by the advance elides the text's end. Spaces at the
// end (a lone space between an error's words) count by their advance.
double naturalWidth(const QString& text, const QFont& font) {
  const double advance = QFontMetricsF(font).horizontalAdvance(text);
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (!line.isValid()) {
    layout.endLayout();
    return advance;
  }
  line.setLineWidth(std::numeric_limits<int>::max() / 256.0);
  layout.endLayout();
  return std::max(advance, line.naturalTextWidth());
}

}  // namespace recordingoverlay

double RecordingOverlay::measure(const QString& text, OverlayPanelController::TextStyle style) {
  using recordingoverlay::inPixels;
  using recordingoverlay::naturalWidth;
  QFont font = QGuiApplication::font();
  if (style == OverlayPanelController::TextStyle::error) {
    // As the error row draws it.
    font.setWeight(QFont::Medium);
    return naturalWidth(text, inPixels(font, 11));
  }
  if (style == OverlayPanelController::TextStyle::badge) {
    // As the language badge draws its label.
    font.setWeight(QFont::Bold);
    return naturalWidth(text, inPixels(font, 10));
  }
  const bool notice = style == OverlayPanelController::TextStyle::notice;
  font.setWeight(notice ? QFont::DemiBold : QFont::Medium);
  return naturalWidth(text, inPixels(font, notice ? 12.5 : 12));
}

}  // namespace pellumar::app
