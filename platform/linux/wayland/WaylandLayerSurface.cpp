#include "wayland/WaylandLayerSurface.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <linux/input-event-codes.h>
#include <utility>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wayland/WaylandConnection.h"
#include "wayland/WaylandSeatKeyboard.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace pellumar::platform::wayland {

namespace layersurface {

Q_LOGGING_CATEGORY(layerSurfaceLog, "com.pellumar.app.overlay")

// The overlay's namespace, as a compositor's layer rules would name it.
constexpr const char* surfaceNamespace = "pellumar-overlay";
// A picture in flight on the compositor, one being drawn and one spare: more would only queue.
constexpr std::size_t maximumBuffers = 3;

WaylandLayerSurface* owner(void* data) { return static_cast<WaylandLayerSurface*>(data); }

void configured(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height) {
  owner(data)->configure(serial, width, height);
}
void closed(void* data, zwlr_layer_surface_v1*) { owner(data)->close(); }
const zwlr_layer_surface_v1_listener layerListener = {configured, closed};

void entered(void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  owner(data)->pointerEnter(surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void left(void* data, wl_pointer*, uint32_t, wl_surface*) { owner(data)->pointerLeave(); }
void moved(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  owner(data)->pointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
  owner(data)->pointerButton(code, state == WL_POINTER_BUTTON_STATE_PRESSED);
}
// The overlay scrolls nothing; a seat of version 1 sends none of the later events either.
void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void frame(void*, wl_pointer*) {}
void axisSource(void*, wl_pointer*, uint32_t) {}
void axisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void axisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void axisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener pointerListener = {entered, left, moved, button, axis, frame,
                                             axisSource, axisStop, axisDiscrete, axisValue120};

// A pointer and a keyboard come and go with the seat's devices; one asked for while there is none
// would stay inert.
void capabilities(void* data, wl_seat*, uint32_t capabilities) {
  owner(data)->seatCapabilities((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0,
                                (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0);
}

// The layer shell's keyboard interactivity: none, or the keyboard the surface's for as long as it
// asks (version 1's "exclusive", the only other value every version knows).
constexpr uint32_t keyboardNone = 0;
constexpr uint32_t keyboardExclusive = 1;
void seatName(void*, wl_seat*, const char*) {}
const wl_seat_listener seatListener = {capabilities, seatName};

void released(void* data, wl_buffer* buffer) { owner(data)->bufferReleased(buffer); }
const wl_buffer_listener bufferListener = {released};

// Of an output only its scale matters here: the compositor places the surface itself.
void outputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
void outputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void outputDone(void* data, wl_output* output) { owner(data)->outputDone(output); }
void outputScale(void* data, wl_output* output, int32_t scale) { owner(data)->outputScale(output, scale); }
void outputName(void*, wl_output*, const char*) {}
void outputDescription(void*, wl_output*, const char*) {}
const wl_output_listener outputListener = {outputGeometry, outputMode, outputDone, outputScale, outputName,
                                           outputDescription};

void surfaceEnter(void* data, wl_surface*, wl_output* output) { owner(data)->surfaceEntered(output); }
void surfaceLeave(void* data, wl_surface*, wl_output* output) { owner(data)->surfaceLeft(output); }
const wl_surface_listener surfaceListener = {surfaceEnter, surfaceLeave};

// wl_surface.set_buffer_scale came with version 3 of the compositor; wl_output.release with 3 too.
constexpr unsigned scalingVersion = 3;

// A size in pixels of the picture as the compositor's units at a buffer scale, rounded up so that
// the whole picture shows.
QSize inUnits(QSize pixels, int scale) {
  return QSize((pixels.width() + scale - 1) / scale, (pixels.height() + scale - 1) / scale);
}

}  // namespace layersurface

// A picture's memory shared with the compositor, busy from its attachment to its release.
struct WaylandLayerSurface::Buffer {
  ~Buffer() {
    if (buffer) wl_buffer_destroy(buffer);
    if (data != MAP_FAILED) ::munmap(data, bytes);
  }
  QSize size;
  std::size_t bytes = 0;
  void* data = MAP_FAILED;
  wl_buffer* buffer = nullptr;
  bool busy = false;
};

Expected<std::unique_ptr<WaylandLayerSurface>, QString> WaylandLayerSurface::open() {
  auto connection = WaylandConnection::open();
  if (!connection) return unexpected(connection.error());
  auto& opened = *connection.value();
  // Version 1 has all the overlay asks for; a later layer shell speaks it as well.
  auto* shell = static_cast<zwlr_layer_shell_v1*>(opened.bind(zwlr_layer_shell_v1_interface, 1));
  if (!shell) return unexpected(missingProtocolMessage(zwlr_layer_shell_v1_interface.name));
  auto* compositor = static_cast<wl_compositor*>(opened.bind(wl_compositor_interface, layersurface::scalingVersion));
  auto* shm = static_cast<wl_shm*>(opened.bind(wl_shm_interface, 1));
  if (!compositor || !shm) {
    if (compositor) wl_compositor_destroy(compositor);
    if (shm) wl_shm_destroy(shm);
    zwlr_layer_shell_v1_destroy(shell);
    return unexpected(missingProtocolMessage(compositor ? wl_shm_interface.name : wl_compositor_interface.name));
  }
  std::unique_ptr<WaylandLayerSurface> made(new WaylandLayerSurface(std::move(connection.value()), compositor, shm, shell));
  // The outputs' scales, known before the first picture is drawn at one of them.
  if (const auto answered = made->connection_->roundtrip(); !answered) {
    if (answered.error() == WaitFailure::unanswered) {
      return unexpected(QCoreApplication::translate("Wayland", "the Wayland display does not answer"));
    }
    return unexpected(QCoreApplication::translate("Wayland", "the Wayland display broke the connection"));
  }
  return made;
}

WaylandLayerSurface::WaylandLayerSurface(std::unique_ptr<WaylandConnection> connection, wl_compositor* compositor,
                                         wl_shm* shm, zwlr_layer_shell_v1* shell)
    : connection_(std::move(connection)), compositor_(compositor), shm_(shm), shell_(shell) {
  wl_seat_add_listener(connection_->seat(), &layersurface::seatListener, this);
  followOutputs();
  const int socket = wl_display_get_fd(connection_->display());
  reading_ = new QSocketNotifier(socket, QSocketNotifier::Read, this);
  connect(reading_, &QSocketNotifier::activated, this, [this] { readEvents(); });
  writing_ = new QSocketNotifier(socket, QSocketNotifier::Write, this);
  writing_->setEnabled(false);
  connect(writing_, &QSocketNotifier::activated, this, [this] { send(); });
  send();
}

WaylandLayerSurface::~WaylandLayerSurface() {
  destroySurface();
  buffers_.clear();
  if (pointer_) wl_pointer_destroy(pointer_);
  keyboard_.reset();
  for (const Output& output : outputs_) {
    if (wl_output_get_version(output.output) >= layersurface::scalingVersion) wl_output_release(output.output);
    else wl_output_destroy(output.output);
  }
  zwlr_layer_shell_v1_destroy(shell_);
  wl_shm_destroy(shm_);
  wl_compositor_destroy(compositor_);
  if (!broken_) wl_display_flush(connection_->display());
}

void WaylandLayerSurface::present(const QImage& picture, QPoint offset) {
  if (broken_ || picture.isNull()) return;
  picture_ = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  offset_ = QPoint(std::max(0, offset.x()), std::max(0, offset.y()));
  pictureWaiting_ = true;
  if (!layer_) makeSurface();
  draw();
  send();
}

void WaylandLayerSurface::withdraw() {
  pictureWaiting_ = false;
  destroySurface();
  send();
}

void WaylandLayerSurface::setPassesPointer(bool passes) {
  if (passesPointer_ == passes) return;
  passesPointer_ = passes;
  if (!surface_ || broken_) return;
  applyInputRegion();
  wl_surface_commit(surface_);
  send();
}

void WaylandLayerSurface::makeSurface() {
  surface_ = wl_compositor_create_surface(compositor_);
  wl_surface_add_listener(surface_, &layersurface::surfaceListener, this);
  entered_.clear();
  // No output named: the compositor puts it on the one the user works on.
  layer_ = zwlr_layer_shell_v1_get_layer_surface(shell_, surface_, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_TOP,
                                                 layersurface::surfaceNamespace);
  zwlr_layer_surface_v1_add_listener(layer_, &layersurface::layerListener, this);
  zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
  // The overlay takes the keys from the window the user dictates into only while asked (a review).
  zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, takesKeyboard_ ? layersurface::keyboardExclusive
                                                                          : layersurface::keyboardNone);
  sentScale_ = bufferScale();
  if (sentScale_ > 1) wl_surface_set_buffer_scale(surface_, sentScale_);
  sentSize_ = layersurface::inUnits(picture_.size(), sentScale_);
  sentOffset_ = offset_ / sentScale_;
  zwlr_layer_surface_v1_set_size(layer_, unsigned(sentSize_.width()), unsigned(sentSize_.height()));
  zwlr_layer_surface_v1_set_margin(layer_, sentOffset_.y(), 0, 0, sentOffset_.x());
  applyInputRegion();
  // The first commit carries no picture: the compositor answers it with the first configure.
  configured_ = false;
  wl_surface_commit(surface_);
}

void WaylandLayerSurface::destroySurface() {
  if (pointerInside_) pointerLeave();
  if (std::exchange(keyboardInside_, false)) emit keyboardFocus(false);
  if (layer_) zwlr_layer_surface_v1_destroy(layer_);
  if (surface_) wl_surface_destroy(surface_);
  layer_ = nullptr;
  surface_ = nullptr;
  configured_ = false;
  entered_.clear();
}

void WaylandLayerSurface::configure(unsigned serial, unsigned width, unsigned height) {
  if (!layer_) return;
  zwlr_layer_surface_v1_ack_configure(layer_, serial);
  const bool first = !configured_;
  configured_ = true;
  // A size the compositor suggests (or 0: ours to choose) does not change the overlay's: it is
  // anchored to one corner, where the picture's own size is the one that holds.
  Q_UNUSED(width);
  Q_UNUSED(height);
  if (first && !pictureWaiting_ && !picture_.isNull()) pictureWaiting_ = true;
  draw();
  send();
  if (first) emit shown();
}

void WaylandLayerSurface::close() {
  qCInfo(layersurface::layerSurfaceLog, "the compositor closed the overlay's layer surface; the next showing makes a new one");
  destroySurface();
  send();
  emit closed();
}

void WaylandLayerSurface::draw() {
  if (!layer_ || !configured_ || !pictureWaiting_) return;
  const int scale = bufferScale();
  const QSize units = layersurface::inUnits(picture_.size(), scale);
  // A buffer's size is a whole number of the compositor's units: a picture of another size is
  // padded with transparent pixels at its right and bottom.
  Buffer* buffer = freeBuffer(units * scale);
  // Every buffer is still on the compositor: the picture goes on when one comes back.
  if (!buffer) return;
  const auto pictureStride = static_cast<std::size_t>(picture_.width()) * 4;
  const auto bufferStride = static_cast<std::size_t>(buffer->size.width()) * 4;
  auto* target = static_cast<uchar*>(buffer->data);
  for (int row = 0; row < buffer->size.height(); ++row) {
    uchar* line = target + bufferStride * std::size_t(row);
    const std::size_t copied = row < picture_.height() ? pictureStride : 0;
    if (copied) std::memcpy(line, picture_.constScanLine(row), copied);
    std::memset(line + copied, 0, bufferStride - copied);
  }
  if (scale != sentScale_) {
    sentScale_ = scale;
    wl_surface_set_buffer_scale(surface_, scale);
  }
  if (units != sentSize_) {
    sentSize_ = units;
    zwlr_layer_surface_v1_set_size(layer_, unsigned(sentSize_.width()), unsigned(sentSize_.height()));
  }
  if (offset_ / scale != sentOffset_) {
    sentOffset_ = offset_ / scale;
    zwlr_layer_surface_v1_set_margin(layer_, sentOffset_.y(), 0, 0, sentOffset_.x());
  }
  buffer->busy = true;
  wl_surface_attach(surface_, buffer->buffer, 0, 0);
  wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(surface_);
  pictureWaiting_ = false;
}

WaylandLayerSurface::Buffer* WaylandLayerSurface::freeBuffer(QSize size) {
  for (auto& buffer : buffers_) {
    if (!buffer->busy && buffer->size == size) return buffer.get();
  }
  // A free buffer of another size is let go to make room for one of this size.
  std::erase_if(buffers_, [](const auto& buffer) { return !buffer->busy; });
  if (buffers_.size() >= layersurface::maximumBuffers) return nullptr;
  auto made = std::make_unique<Buffer>();
  made->size = size;
  const auto stride = static_cast<std::size_t>(size.width()) * 4;
  made->bytes = stride * static_cast<std::size_t>(size.height());
  const int fd = memfd_create("pellumar-overlay", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (::ftruncate(fd, static_cast<off_t>(made->bytes)) == 0) {
    made->data = ::mmap(nullptr, made->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (made->data != MAP_FAILED) {
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(made->bytes));
    made->buffer = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), static_cast<int32_t>(stride),
                                             WL_SHM_FORMAT_ARGB8888);
    // The buffer keeps the pool's memory; the pool itself is not needed again.
    wl_shm_pool_destroy(pool);
    wl_buffer_add_listener(made->buffer, &layersurface::bufferListener, this);
  }
  ::close(fd);
  if (!made->buffer) {
    qCWarning(layersurface::layerSurfaceLog, "no shared memory for the overlay's picture: %s", std::strerror(errno));
    return nullptr;
  }
  buffers_.push_back(std::move(made));
  return buffers_.back().get();
}

void WaylandLayerSurface::bufferReleased(wl_buffer* released) {
  for (auto& buffer : buffers_) {
    if (buffer->buffer == released) buffer->busy = false;
  }
  draw();
  send();
}

int WaylandLayerSurface::bufferScale() const {
  if (wl_compositor_get_version(compositor_) < layersurface::scalingVersion) return 1;
  int scale = 1;
  for (const Output& output : outputs_) {
    const bool counts = entered_.empty() || std::find(entered_.begin(), entered_.end(), output.output) != entered_.end();
    if (counts) scale = std::max(scale, output.scale);
  }
  return scale;
}

void WaylandLayerSurface::outputScale(wl_output* output, int scale) {
  for (Output& known : outputs_) {
    if (known.output == output) known.pendingScale = std::max(1, scale);
  }
}

void WaylandLayerSurface::outputDone(wl_output* output) {
  for (Output& known : outputs_) {
    if (known.output == output) known.scale = known.pendingScale;
  }
  scaleMayHaveChanged();
}

void WaylandLayerSurface::surfaceEntered(wl_output* output) {
  const bool ours = std::any_of(outputs_.begin(), outputs_.end(), [&](const Output& known) { return known.output == output; });
  if (!ours || std::find(entered_.begin(), entered_.end(), output) != entered_.end()) return;
  entered_.push_back(output);
  scaleMayHaveChanged();
}

void WaylandLayerSurface::surfaceLeft(wl_output* output) {
  std::erase(entered_, output);
  scaleMayHaveChanged();
}

void WaylandLayerSurface::followOutputs() {
  const std::vector<unsigned> names = connection_->namesOf(wl_output_interface);
  const auto gone = [&](const Output& output) { return std::find(names.begin(), names.end(), output.name) == names.end(); };
  bool changed = false;
  for (const Output& output : outputs_) {
    if (!gone(output)) continue;
    std::erase(entered_, output.output);
    if (wl_output_get_version(output.output) >= layersurface::scalingVersion) wl_output_release(output.output);
    else wl_output_destroy(output.output);
    changed = true;
  }
  std::erase_if(outputs_, gone);
  for (const unsigned name : names) {
    if (std::any_of(outputs_.begin(), outputs_.end(), [&](const Output& output) { return output.name == name; })) continue;
    auto* bound = static_cast<wl_output*>(connection_->bindNamed(name, wl_output_interface, layersurface::scalingVersion));
    if (!bound) continue;
    wl_output_add_listener(bound, &layersurface::outputListener, this);
    outputs_.push_back({name, bound, 1, 1});
  }
  if (changed) scaleMayHaveChanged();
}

void WaylandLayerSurface::scaleMayHaveChanged() {
  if (!layer_ || !configured_ || picture_.isNull() || bufferScale() == sentScale_) return;
  pictureWaiting_ = true;
  draw();
}

void WaylandLayerSurface::applyInputRegion() {
  if (!passesPointer_) {
    // The whole surface takes the pointer.
    wl_surface_set_input_region(surface_, nullptr);
    return;
  }
  wl_region* empty = wl_compositor_create_region(compositor_);
  wl_surface_set_input_region(surface_, empty);
  wl_region_destroy(empty);
}

void WaylandLayerSurface::setTakesKeyboard(bool takes) {
  if (takesKeyboard_ == takes) return;
  takesKeyboard_ = takes;
  if (!layer_ || broken_) return;
  applyKeyboardInteractivity();
  wl_surface_commit(surface_);
  send();
}

void WaylandLayerSurface::applyKeyboardInteractivity() {
  zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, takesKeyboard_ ? layersurface::keyboardExclusive
                                                                          : layersurface::keyboardNone);
}

void WaylandLayerSurface::keyboardEntered(wl_surface* surface, bool entered) {
  if (!surface_ || surface != surface_ || keyboardInside_ == entered) return;
  keyboardInside_ = entered;
  qCInfo(layersurface::layerSurfaceLog, entered ? "the overlay has the keyboard" : "the overlay gave the keyboard back");
  emit keyboardFocus(entered);
}

void WaylandLayerSurface::keyArrived(const SurfaceKey& key) {
  if (!keyboardInside_) return;
  emit this->key(key.pressed ? QEvent::KeyPress : QEvent::KeyRelease, key.key, key.modifiers, key.text, key.autoRepeat);
}

void WaylandLayerSurface::seatCapabilities(bool hasPointer, bool hasKeyboard) {
  if (hasKeyboard && !keyboard_) {
    keyboard_ = std::make_unique<WaylandSeatKeyboard>(
        connection_->seat(), [this](wl_surface* surface, bool entered) { keyboardEntered(surface, entered); },
        [this](const SurfaceKey& key) { keyArrived(key); });
  } else if (!hasKeyboard && keyboard_) {
    keyboard_.reset();
    if (std::exchange(keyboardInside_, false)) emit keyboardFocus(false);
  }
  if (hasPointer && !pointer_) {
    pointer_ = wl_seat_get_pointer(connection_->seat());
    wl_pointer_add_listener(pointer_, &layersurface::pointerListener, this);
  } else if (!hasPointer && pointer_) {
    pointerLeave();
    wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
  }
  send();
}

void WaylandLayerSurface::pointerEnter(wl_surface* surface, double x, double y) {
  if (!surface_ || surface != surface_) return;
  pointerInside_ = true;
  // The compositor counts in its units, the overlay's picture in its pixels.
  pointerAt_ = QPointF(x, y) * sentScale_;
  emit pointer(QEvent::MouseMove, pointerAt_, Qt::NoButton);
}

void WaylandLayerSurface::pointerLeave() {
  if (!std::exchange(pointerInside_, false)) return;
  emit pointer(QEvent::Leave, pointerAt_, Qt::NoButton);
}

void WaylandLayerSurface::pointerMotion(double x, double y) {
  if (!pointerInside_) return;
  pointerAt_ = QPointF(x, y) * sentScale_;
  emit pointer(QEvent::MouseMove, pointerAt_, Qt::NoButton);
}

void WaylandLayerSurface::pointerButton(unsigned code, bool pressed) {
  if (!pointerInside_) return;
  Qt::MouseButton button = Qt::NoButton;
  if (code == BTN_LEFT) button = Qt::LeftButton;
  else if (code == BTN_RIGHT) button = Qt::RightButton;
  else if (code == BTN_MIDDLE) button = Qt::MiddleButton;
  if (button == Qt::NoButton) return;
  emit pointer(pressed ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, pointerAt_, button);
}

void WaylandLayerSurface::readEvents() {
  if (broken_) return;
  wl_display* display = connection_->display();
  // The socket has something: read it without waiting, then hand each event to its listener.
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) return lost("its events could not be handled");
  }
  if (wl_display_read_events(display) < 0) return lost("its connection broke");
  if (wl_display_dispatch_pending(display) < 0) return lost("its events could not be handled");
  followOutputs();
  send();
}

void WaylandLayerSurface::send() {
  if (broken_) return;
  if (wl_display_flush(connection_->display()) >= 0) {
    writing_->setEnabled(false);
    return;
  }
  // The socket is full: the rest goes once the compositor has read some, never waited for here.
  if (errno == EAGAIN) {
    writing_->setEnabled(true);
    return;
  }
  lost("its connection broke");
}

void WaylandLayerSurface::lost(const char* why) {
  if (std::exchange(broken_, true)) return;
  reading_->setEnabled(false);
  writing_->setEnabled(false);
  qCWarning(layersurface::layerSurfaceLog, "the compositor's layer surface for the overlay is gone (%s, error %d)", why,
            wl_display_get_error(connection_->display()));
  const bool wasShown = isShown();
  // Nothing more goes to a broken connection; the proxies go with it.
  layer_ = nullptr;
  surface_ = nullptr;
  configured_ = false;
  pointerInside_ = false;
  if (std::exchange(keyboardInside_, false)) emit keyboardFocus(false);
  if (wasShown || pictureWaiting_) emit closed();
}

}  // namespace pellumar::platform::wayland
