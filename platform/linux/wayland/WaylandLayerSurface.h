#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/overlay/OverlayLayerSurface.h"

class QSocketNotifier;
struct wl_buffer;
struct wl_compositor;
struct wl_pointer;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

namespace pellumar::platform::wayland {

class WaylandConnection;

// The overlay's layer surface on a connection of our own: Qt gives its own windows the xdg-shell
// role, and a surface takes one role for its life, so the picture Qt Quick draws offscreen goes
// into shared-memory buffers of a surface we made. The connection's events are read on the main
// thread when its socket has some, never waited for.
class WaylandLayerSurface final : public OverlayLayerSurface {
 public:
  // The error says why there is none: no compositor, or one without the layer shell, shared
  // memory or a seat.
  static Expected<std::unique_ptr<WaylandLayerSurface>, QString> open();
  ~WaylandLayerSurface() override;

  void present(const QImage& picture, QPoint offset) override;
  void withdraw() override;
  bool isShown() const override { return layer_ && configured_; }
  void setPassesPointer(bool passes) override;

  // The compositor's answers, as the protocol's listeners hand them on.
  void configure(unsigned serial, unsigned width, unsigned height);
  void close();
  void seatCapabilities(bool hasPointer);
  void pointerEnter(wl_surface* surface, double x, double y);
  void pointerLeave();
  void pointerMotion(double x, double y);
  void pointerButton(unsigned button, bool pressed);
  void bufferReleased(wl_buffer* buffer);

 private:
  struct Buffer;
  WaylandLayerSurface(std::unique_ptr<WaylandConnection> connection, wl_compositor* compositor, wl_shm* shm,
                      zwlr_layer_shell_v1* shell);
  void makeSurface();
  void destroySurface();
  // Puts the newest picture on the surface once it may carry one and a buffer is free.
  void draw();
  Buffer* freeBuffer(QSize size);
  void applyInputRegion();
  void readEvents();
  void send();
  void lost(const char* why);

  std::unique_ptr<WaylandConnection> connection_;
  wl_compositor* compositor_;
  wl_shm* shm_;
  zwlr_layer_shell_v1* shell_;
  wl_pointer* pointer_ = nullptr;
  QSocketNotifier* reading_ = nullptr;
  QSocketNotifier* writing_ = nullptr;
  bool broken_ = false;

  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  bool configured_ = false;
  bool pointerInside_ = false;
  QPointF pointerAt_;
  bool passesPointer_ = false;
  // The newest picture, kept until it is on the surface.
  QImage picture_;
  QPoint offset_;
  bool pictureWaiting_ = false;
  QSize sentSize_;
  QPoint sentOffset_{-1, -1};
  std::vector<std::unique_ptr<Buffer>> buffers_;
};

}  // namespace pellumar::platform::wayland
