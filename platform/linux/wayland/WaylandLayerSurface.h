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
struct wl_output;
struct wl_pointer;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

namespace pellumar::platform::wayland {

class WaylandConnection;
class WaylandSeatKeyboard;
struct SurfaceKey;

// The overlay's layer surface on a connection of our own: Qt gives its own windows the xdg-shell
// role, and a surface takes one role for its life, so the picture Qt Quick draws offscreen goes
// into shared-memory buffers of a surface we made. On an output of a scale above 1 the picture's
// pixels are the output's own (the buffer's scale is the output's), so that the overlay is sharp
// and of its size in the compositor's units. The connection's events are read on the main thread
// when its socket has some, never waited for.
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
  void setTakesKeyboard(bool takes) override;

  // The compositor's answers, as the protocol's listeners hand them on.
  void configure(unsigned serial, unsigned width, unsigned height);
  void close();
  void seatCapabilities(bool hasPointer, bool hasKeyboard);
  void pointerEnter(wl_surface* surface, double x, double y);
  void pointerLeave();
  void pointerMotion(double x, double y);
  void pointerButton(unsigned button, bool pressed);
  void bufferReleased(wl_buffer* buffer);
  void outputScale(wl_output* output, int scale);
  void outputDone(wl_output* output);
  void surfaceEntered(wl_output* output);
  void surfaceLeft(wl_output* output);

  // The scale the surface's buffers are drawn at: that of the outputs it is on (the largest), or
  // before it is on one, the largest of all.
  int bufferScale() const;

 private:
  struct Buffer;
  struct Output {
    unsigned name = 0;
    wl_output* output = nullptr;
    int scale = 1;
    // Told by a scale event, taken at the output's done event.
    int pendingScale = 1;
  };
  WaylandLayerSurface(std::unique_ptr<WaylandConnection> connection, wl_compositor* compositor, wl_shm* shm,
                      zwlr_layer_shell_v1* shell);
  void makeSurface();
  void destroySurface();
  // Puts the newest picture on the surface once it may carry one and a buffer is free.
  void draw();
  Buffer* freeBuffer(QSize size);
  void applyInputRegion();
  // Binds the outputs announced since the last look and lets go of those withdrawn.
  void followOutputs();
  // A new scale: the picture goes on again at it.
  void scaleMayHaveChanged();
  void readEvents();
  void send();
  void lost(const char* why);
  void applyKeyboardInteractivity();
  void keyboardEntered(wl_surface* surface, bool entered);
  void keyArrived(const SurfaceKey& key);

  std::unique_ptr<WaylandConnection> connection_;
  wl_compositor* compositor_;
  wl_shm* shm_;
  zwlr_layer_shell_v1* shell_;
  wl_pointer* pointer_ = nullptr;
  std::unique_ptr<WaylandSeatKeyboard> keyboard_;
  bool takesKeyboard_ = false;
  bool keyboardInside_ = false;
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
  std::vector<Output> outputs_;
  std::vector<wl_output*> entered_;
  int sentScale_ = 1;
};

}  // namespace pellumar::platform::wayland
