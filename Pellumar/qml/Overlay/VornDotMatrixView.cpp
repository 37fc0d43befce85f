#include "VornDotMatrixView.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGTexture>

#include "StoredDotStyle.h"
#include "VornTokens.h"
#include "flow/state/AudioLevelModel.h"
#include "screens/overlay/drawing/VornDotGeometry.h"
#include "pellumar/core/design/VornDesign.h"

namespace pellumar::app {

namespace {

// The matrix always sits on its dark face, so the design's colours are taken in their dark form.
QColor darkColour(const AdaptiveColor& token) {
  const VornColor colour = token.resolved(Appearance::dark);
  return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                          static_cast<float>(colour.blue), static_cast<float>(colour.opacity));
}

// Seconds since 1 January 2001 UTC, the time every step of the plate is measured in, when the
// first matrix began: the animation time counts on from there.
double startDate() {
  constexpr double referenceDate = 978307200.0;
  static const double date = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - referenceDate;
  return date;
}

// How much earlier than its interval a frame may be taken: the timer's steps wander by a few
// milliseconds, and a frame missed by one would wait a whole step more.
constexpr double stepSlack = 0.008;
// A frame due further away than this is waited for without the ticker.
constexpr double oneStep = 0.016;

constexpr std::pair<VornDotMatrixMode, const char*> modeNames[] = {
    {VornDotMatrixMode::voice, "voice"},
    {VornDotMatrixMode::working, "working"},
    {VornDotMatrixMode::finished, "finished"},
    {VornDotMatrixMode::failed, "failed"},
};

}  // namespace

VornDotMatrixView::VornDotMatrixView(QQuickItem* parent)
    : QQuickItem(parent),
      tint_(darkColour(VornDesign::Semantic::textPrimary)),
      glow_(darkColour(VornDesign::Semantic::accent)),
      alarmTint_(darkColour(VornDesign::Semantic::danger)),
      ticker_([this] { onTick(); }) {
  setFlag(ItemHasContents);
  setAntialiasing(true);
  // In a window the frames come a display step apart, with the X server and the rest of the
  // program run in between: the coverage kept for the discs of a small grid, a few hundred small
  // blocks, is fetched from memory again at every frame, which costs more than working the discs
  // out in the few rows of coverage the frame touches anyway. The pictures are the same.
  painter_.setStampsDiscs(false);
  connect(&wake_, &QAbstractAnimation::finished, this, [this] {
    countWaitTime();
    keepTicking();
  });
  connect(this, &QQuickItem::windowChanged, this, &VornDotMatrixView::followWindow);
  connect(&StoredDotStyle::shared(), &StoredDotStyle::changed, this, [this] {
    if (!fixedStyle_) redraw();
  });
}

VornDotMatrixView::~VornDotMatrixView() {
  // The base item leaves its window in its own destructor and says so: by then this part of the
  // object is gone, so nothing of it may answer that.
  disconnect(this, &QQuickItem::windowChanged, this, &VornDotMatrixView::followWindow);
  disconnect(visibleConnection_);
  ticker_.stop();
  disconnect(&wake_, nullptr, this, nullptr);
  wake_.stop();
}

void VornDotMatrixView::useSettingsStore(std::shared_ptr<const SettingsStore> store, OverlayNotifications* changes) {
  StoredDotStyle::shared().follow(std::move(store), changes);
}

QColor VornDotMatrixView::face() { return QColor::fromRgbF(0.085f, 0.085f, 0.085f, 1.0f); }

void VornDotMatrixView::componentComplete() {
  QQuickItem::componentComplete();
  followDesktopMotion();
  updateImplicitSize();
  redraw();
}

void VornDotMatrixView::followDesktopMotion() {
  QQmlEngine* engine = qmlEngine(this);
  if (engine == nullptr) return;
  const int typeId = qmlTypeId("Pellumar.Design", 1, 0, "VornTokens");
  if (typeId < 0) return;
  auto* tokens = engine->singletonInstance<design::VornTokens*>(typeId);
  if (tokens == nullptr) return;
  const auto follow = [this, tokens] {
    if (systemReduceMotion_ == tokens->reduceMotion()) return;
    systemReduceMotion_ = tokens->reduceMotion();
    emit systemReduceMotionChanged();
    redraw();
  };
  connect(tokens, &design::VornTokens::reduceMotionChanged, this, follow);
  follow();
}

void VornDotMatrixView::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemVisibleHasChanged) restartFrames();
}

// A view asked to draw before it had a size (a plate whose width springs open from nothing) starts
// its frames once it has one.
void VornDotMatrixView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  lookChanged_ = true;
  if (stale_ && drawable()) redraw();
}

void VornDotMatrixView::followWindow(QQuickWindow* window) {
  disconnect(visibleConnection_);
  if (window != nullptr) visibleConnection_ = connect(window, &QWindow::visibleChanged, this, &VornDotMatrixView::restartFrames);
  restartFrames();
}

// Shown again, the view draws the picture of now; hidden, it draws on showing.
void VornDotMatrixView::restartFrames() {
  framePending_ = false;
  redraw();
}

// A window that is shown but not yet exposed draws what it was asked for once it is exposed.
bool VornDotMatrixView::drawable() const {
  const QQuickWindow* w = window();
  return w != nullptr && w->isVisible() && isVisible() && width() > 0 && height() > 0;
}

VornDotFrameSchedule VornDotMatrixView::schedule() const {
  return VornDotFrameSchedule::decide({reduceMotion_, systemReduceMotion_, onScreen_, mode_, !message_.isEmpty(),
                                       active_, model_ ? model_->level() : 0.0});
}

bool VornDotMatrixView::drawsContinuously() const { return !followsVoice_ && !schedule().paused; }

void VornDotMatrixView::redraw() {
  // Every change of what the view shows comes through here.
  lookChanged_ = true;
  if (!drawable()) {
    // A hidden item asked to update still costs its window a frame (and a paint of its own).
    stale_ = true;
    countTickerTime();
    ticker_.stop();
    stopWaiting();
    return;
  }
  stopWaiting();
  stale_ = false;
  framePending_ = true;
  frameAskedAt_ = animationTime_;
  update();
  keepTicking();
}

void VornDotMatrixView::countTickerTime() {
  if (ticker_.state() != QAbstractAnimation::Running) return;
  animationTime_ += (ticker_.currentTime() - tickerMs_) / 1000.0;
  tickerMs_ = ticker_.currentTime();
}

void VornDotMatrixView::countWaitTime() { animationTime_ += wake_.currentTime() / 1000.0; }

// A wait cut short counts for the time it ran.
void VornDotMatrixView::stopWaiting() {
  if (wake_.state() != QAbstractAnimation::Running) return;
  countWaitTime();
  wake_.stop();
}

// A voice reports its level and its bands one after the other, a hundred times a second: once a
// frame is waited for, the reports until it is drawn have nothing to add.
void VornDotMatrixView::voiceChanged() {
  if (voiceChanged_ &&
      (ticker_.state() == QAbstractAnimation::Running || wake_.state() == QAbstractAnimation::Running)) {
    return;
  }
  voiceChanged_ = true;
  keepTicking();
}

void VornDotMatrixView::keepTicking() {
  const bool wanted =
      drawable() && (voiceChanged_ || drawsContinuously()) && wake_.state() != QAbstractAnimation::Running;
  if (wanted == (ticker_.state() == QAbstractAnimation::Running)) return;
  if (wanted) {
    tickerMs_ = 0;
    ticker_.start();
  } else {
    countTickerTime();
    ticker_.stop();
  }
}

// On each step of the animation timer: a frame once the schedule's interval has passed since the
// last one was asked for, when the picture moves by itself or the voice changed; a view with
// neither stops its ticker until there is something to draw, and one whose next frame is more
// than a step away waits for it without.
void VornDotMatrixView::onTick() {
  countTickerTime();
  if (!drawable() || !(voiceChanged_ || drawsContinuously())) {
    ticker_.stop();
    return;
  }
  if (framePending_) return;
  const double interval = schedule().interval;
  const double elapsed = frameAskedAt_ ? animationTime_ - *frameAskedAt_ : interval;
  const double remaining = interval - std::min(stepSlack, interval / 4) - elapsed;
  if (remaining > oneStep) {
    ticker_.stop();
    wake_.setDuration(static_cast<int>(std::ceil((remaining - oneStep) * 1000)));
    wake_.start();
    return;
  }
  if (remaining > 0) return;
  framePending_ = true;
  frameAskedAt_ = animationTime_;
  update();
}

// What the view shows is taken anew only after it changed, not at every frame.
const VornDotMatrixFrame& VornDotMatrixView::look() {
  if (lookChanged_) {
    look_ = frame();
    lookChanged_ = false;
  }
  return look_;
}

VornDotMatrixFrame VornDotMatrixView::frame() const {
  VornDotMatrixFrame frame;
  frame.size = size();
  frame.configured = configured_;
  frame.designHeight = designHeight_;
  frame.style = fixedStyle_.value_or(StoredDotStyle::shared().style());
  frame.mode = mode_;
  frame.message = message_;
  frame.tint = tint_;
  frame.glow = glow_;
  frame.alarmTint = alarmTint_;
  static const QColor textColour = darkColour(VornDesign::Semantic::textPrimary);
  frame.textColor = textColour;
  frame.squareTop = squareTop_;
  if (reveal_ >= 0) frame.reveal = reveal_;
  if (cornerRadius_ >= 0) frame.cornerRadius = cornerRadius_;
  return frame;
}

VornDotMatrixVoice VornDotMatrixView::voice() const {
  static const std::vector<double> silence;
  const std::vector<double>& bands = model_ ? model_->bands() : silence;
  return {startDate() + animationTime_, bands, model_ ? model_->level() : 0.0, schedule().still, !active_};
}

void VornDotMatrixView::framePainted() {
  framePending_ = false;
  voiceChanged_ = false;
  ++framesPainted_;
}

void VornDotMatrixView::paint(QPainter* painter) {
  framePainted();
  lastFills_ = painter_.paint(*painter, look(), plate_, voice());
}

namespace {

// The frame's picture: an image node showing the texture this node owns. The node the window
// makes does not say whether it deletes a texture it is given in place of another, so this one
// holds each until the next replaces it, and the last until the scene graph deletes the node.
class PictureNode final : public QSGNode {
 public:
  explicit PictureNode(QSGImageNode* image) : image_(image) {
    image_->setFlag(QSGNode::OwnedByParent);
    appendChildNode(image_);
  }

  // Whether the node already shows this picture: the texture was made from it.
  bool shows(const QImage& picture, const QRectF& rect, bool smooth) const {
    return texture_ && picture == shown_ && rect == image_->rect() &&
           smooth == (image_->filtering() == QSGTexture::Linear);
  }

  void show(std::unique_ptr<QSGTexture> texture, const QImage& picture, const QRectF& rect, bool smooth) {
    shown_ = picture;
    image_->setTexture(texture.get());
    texture_ = std::move(texture);
    image_->setSourceRect(QRectF(QPointF(0, 0), texture_->textureSize()));
    image_->setRect(rect);
    image_->setFiltering(smooth ? QSGTexture::Linear : QSGTexture::Nearest);
    image_->markDirty(QSGNode::DirtyMaterial);
  }

 private:
  QSGImageNode* image_;
  std::unique_ptr<QSGTexture> texture_;
  QImage shown_;
};

// The frame's picture on Qt Quick's software renderer, painted with the renderer's own painter
// straight into the window: a texture there is a pixmap, and a new one at every frame cost an
// object, a copy of the picture and a material change for one blit. The node keeps a shared copy
// of the painter's image, which the painter then leaves alone and draws the next frame beside.
class PaintedPictureNode final : public QSGRenderNode {
 public:
  explicit PaintedPictureNode(QQuickWindow* window) : window_(window) {}

  // Whether the node already shows this picture, pixel for pixel, in that place.
  bool shows(const QImage& picture, const QRectF& rect, bool smooth) const {
    return picture == picture_ && rect == rect_ && smooth == smooth_;
  }

  void show(const QImage& picture, const QRectF& rect, bool smooth) {
    picture_ = picture;
    rect_ = rect;
    smooth_ = smooth;
    markDirty(QSGNode::DirtyMaterial);
  }

  StateFlags changedStates() const override { return {}; }
  RenderingFlags flags() const override { return BoundedRectRendering; }
  QRectF rect() const override { return rect_; }

  void render(const RenderState* state) override {
    auto* painter = static_cast<QPainter*>(
        window_->rendererInterface()->getResource(window_, QSGRendererInterface::PainterResource));
    if (painter == nullptr) return;
    // The clip is in window coordinates, so it is set before the node's own transform.
    const QRegion* clip = state->clipRegion();
    if (clip != nullptr && !clip->isEmpty()) painter->setClipRegion(*clip, Qt::ReplaceClip);
    painter->setTransform(matrix()->toTransform());
    painter->setOpacity(inheritedOpacity());
    // As the software renderer's image node draws: its antialiased clip would leave gaps.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth_);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawImage(rect_, picture_);
  }

 private:
  QQuickWindow* window_;
  QImage picture_;
  QRectF rect_;
  bool smooth_ = true;
};

bool paintsWithPainter(const QQuickWindow& window) {
  const QSGRendererInterface* renderer = window.rendererInterface();
  return renderer != nullptr && renderer->graphicsApi() == QSGRendererInterface::Software;
}

}  // namespace

// Runs while the window synchronises its scene, with this thread waiting: the frame is drawn
// here, where the painted item drew it, so a frame is still drawn only when the window renders.
QSGNode* VornDotMatrixView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QQuickWindow* shownIn = window();
  if (shownIn == nullptr || width() <= 0 || height() <= 0) {
    delete old;
    return nullptr;
  }
  framePainted();
  lastFills_ = painter_.render(look(), plate_, voice(), shownIn->effectiveDevicePixelRatio());
  const QImage& picture = painter_.picture();
  if (picture.isNull()) {
    delete old;
    return nullptr;
  }
  const QRectF rect(0, 0, static_cast<double>(picture.width()) / picture.devicePixelRatio(),
                    static_cast<double>(picture.height()) / picture.devicePixelRatio());
  // A window keeps its renderer while it has a scene: the node made for it stays of its kind. A
  // frame whose picture is the one on screen leaves the node as it is: nothing of the window is
  // then drawn again for it.
  if (paintsWithPainter(*shownIn)) {
    auto* node = static_cast<PaintedPictureNode*>(old);
    if (node == nullptr) node = new PaintedPictureNode(shownIn);
    if (!node->shows(picture, rect, antialiasing())) node->show(picture, rect, antialiasing());
    return node;
  }
  auto* node = static_cast<PictureNode*>(old);
  if (node != nullptr && node->shows(picture, rect, antialiasing())) return node;
  std::unique_ptr<QSGTexture> texture(shownIn->createTextureFromImage(picture, QQuickWindow::TextureHasAlphaChannel));
  if (!texture) {
    delete node;
    return nullptr;
  }
  if (node == nullptr) node = new PictureNode(shownIn->createImageNode());
  node->show(std::move(texture), picture, rect, antialiasing());
  return node;
}

void VornDotMatrixView::updateImplicitSize() {
  setImplicitWidth(VornDotGeometry::fixedWidth(configured_).value_or(0));
  setImplicitHeight(VornDotGeometry::fixedHeight(configured_).value_or(0));
}

QObject* VornDotMatrixView::model() const { return model_.data(); }

void VornDotMatrixView::setModel(QObject* model) {
  auto* levels = qobject_cast<AudioLevelModel*>(model);
  if (levels == model_.data()) return;
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = levels;
  if (model_) {
    connect(model_, &AudioLevelModel::levelChanged, this, &VornDotMatrixView::voiceChanged);
    connect(model_, &AudioLevelModel::bandsChanged, this, &VornDotMatrixView::voiceChanged);
  }
  emit modelChanged();
  redraw();
}

QString VornDotMatrixView::mode() const {
  for (const auto& [mode, name] : modeNames) {
    if (mode == mode_) return QString::fromLatin1(name);
  }
  return {};
}

void VornDotMatrixView::setMode(const QString& mode) {
  VornDotMatrixMode next = VornDotMatrixMode::voice;
  for (const auto& [value, name] : modeNames) {
    if (mode == QLatin1String(name)) next = value;
  }
  if (next == mode_) return;
  mode_ = next;
  emit modeChanged();
  redraw();
}

#define VORN_DOT_SETTER(Name, member, type, signal, after) \
  void VornDotMatrixView::Name(type value) {               \
    if (member == value) return;                           \
    member = value;                                        \
    after;                                                 \
    emit signal();                                         \
    redraw();                                              \
  }

VORN_DOT_SETTER(setColumns, configured_.columns, int, layoutChanged, updateImplicitSize())
VORN_DOT_SETTER(setRows, configured_.rows, int, layoutChanged, updateImplicitSize())
VORN_DOT_SETTER(setPitch, configured_.pitch, double, layoutChanged, updateImplicitSize())
VORN_DOT_SETTER(setDotSize, configured_.dotSize, double, layoutChanged, updateImplicitSize())
VORN_DOT_SETTER(setDesignHeight, designHeight_, double, layoutChanged, (void)0)
VORN_DOT_SETTER(setTint, tint_, const QColor&, coloursChanged, (void)0)
VORN_DOT_SETTER(setGlow, glow_, const QColor&, coloursChanged, (void)0)
VORN_DOT_SETTER(setAlarmTint, alarmTint_, const QColor&, coloursChanged, (void)0)
VORN_DOT_SETTER(setReduceMotion, reduceMotion_, bool, reduceMotionChanged, (void)0)
VORN_DOT_SETTER(setStyle, style_, const QString&, styleChanged, fixedStyle_ = VornDotStyles::fromString(style_))
VORN_DOT_SETTER(setSquareTop, squareTop_, bool, shapeChanged, (void)0)
VORN_DOT_SETTER(setActive, active_, bool, activeChanged, (void)0)
VORN_DOT_SETTER(setReveal, reveal_, double, shapeChanged, (void)0)
VORN_DOT_SETTER(setCornerRadius, cornerRadius_, double, shapeChanged, (void)0)
VORN_DOT_SETTER(setMessage, message_, const QString&, messageChanged, (void)0)
VORN_DOT_SETTER(setOnScreen, onScreen_, bool, onScreenChanged, (void)0)
VORN_DOT_SETTER(setFollowsVoice, followsVoice_, bool, followsVoiceChanged, (void)0)

#undef VORN_DOT_SETTER

}  // namespace pellumar::app
