// The overlay's layer surface against a compositor the test scripts (libwayland-server on a thread
// of the test, listening where the case's environment names it): one without the layer shell, one that leaves the
// size to the client, one that closes the surface, keyboards with keymaps good and bad. Each is a
// clear answer, never an abort.
#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include "pellumar/platform/overlay/OverlayLayerSurface.h"
#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/testing/WaitFor.h"
#include "wlr-layer-shell-unstable-v1-server-protocol.h"

namespace pellumar::platform {
namespace {

constexpr int answerTimeoutMs = 30'000;

class ScriptedCompositor {
 public:
  struct Script {
    bool offersLayerShell = true;
    // The size the first configure of each layer surface suggests (0: the client's own).
    unsigned width = 0;
    unsigned height = 0;
    // The scale of the one output it offers (0: none), whose surfaces enter it once they show.
    int outputScale = 0;
    // A keyboard on the seat (none: no keyboard), the keymap it sends, and once a shown layer
    // surface takes the keyboard: the keyboard's entry there and one press and release of A.
    enum class Keymap { none, good, notXkb, longerThanItsFile, garbage, empty, huge };
    Keymap keymap = Keymap::none;
  };

  explicit ScriptedCompositor(Script script) : script_(script) {
    display_ = wl_display_create();
    wl_display_init_shm(display_);
    wl_global_create(display_, &wl_compositor_interface, 4, this, &ScriptedCompositor::bindCompositor);
    wl_global_create(display_, &wl_seat_interface, 1, this, &ScriptedCompositor::bindSeat);
    if (script_.keymap != Script::Keymap::none) keymapFile_ = keymapFile(script_.keymap, &keymapBytes_);
    if (script_.outputScale > 0) {
      wl_global_create(display_, &wl_output_interface, 3, this, &ScriptedCompositor::bindOutput);
    }
    if (script_.offersLayerShell) {
      wl_global_create(display_, &zwlr_layer_shell_v1_interface, 1, this, &ScriptedCompositor::bindLayerShell);
    }
    // The socket the client reaches through WAYLAND_DISPLAY, in XDG_RUNTIME_DIR: both were set
    // for the case before any thread started.
    listening_ = wl_display_add_socket(display_, nullptr) == 0;
    thread_ = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(display_);
      while (!stop_) {
        wl_event_loop_dispatch(loop, 10);
        if (closeAsked_.exchange(false)) {
          std::lock_guard lock(mutex_);
          if (layer_) zwlr_layer_surface_v1_send_closed(layer_);
        }
        wl_display_flush_clients(display_);
      }
    });
  }

  ~ScriptedCompositor() {
    stop_ = true;
    thread_.join();
    if (keymapFile_ >= 0) ::close(keymapFile_);
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
  }

  // Whether the client can reach it where its environment says.
  bool listening() const { return listening_; }
  void closeTheSurface() { closeAsked_ = true; }

  std::atomic<int> layerSurfacesMade = 0;
  std::atomic<int> committedWidth = 0;
  std::atomic<int> committedHeight = 0;
  // What the last commit of a picture carried: the buffer's scale, and the surface's size and
  // left and top margins as the layer surface last asked them.
  std::atomic<int> committedScale = 0;
  std::atomic<int> askedWidth = 0;
  std::atomic<int> askedHeight = 0;
  std::atomic<int> askedLeft = -1;
  std::atomic<int> askedTop = -1;
  // The keyboard interactivity the layer surface last asked, and whether its keys were sent.
  std::atomic<int> askedKeyboard = -1;
  std::atomic<bool> keysSent = false;

 private:
  static ScriptedCompositor& of(wl_resource* resource) {
    return *static_cast<ScriptedCompositor*>(wl_resource_get_user_data(resource));
  }
  static void destroy(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

  static void bindCompositor(wl_client* client, void* data, uint32_t version, uint32_t id) {
    static const struct wl_compositor_interface implementation = {createSurface, createRegion};
    wl_resource* resource = wl_resource_create(client, &wl_compositor_interface, int(version), id);
    wl_resource_set_implementation(resource, &implementation, data, nullptr);
  }
  static void createSurface(wl_client* client, wl_resource* compositor, uint32_t id) {
    static const struct wl_surface_interface implementation = {
        destroy,
        attach,
        [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
        [](wl_client*, wl_resource*, uint32_t) {},
        [](wl_client*, wl_resource*, wl_resource*) {},
        [](wl_client*, wl_resource*, wl_resource*) {},
        commit,
        [](wl_client*, wl_resource*, int32_t) {},
        [](wl_client*, wl_resource* surface, int32_t scale) { of(surface).pendingScale_ = scale; },
        [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
        [](wl_client*, wl_resource*, int32_t, int32_t) {}};
    wl_resource* resource = wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
    wl_resource_set_implementation(resource, &implementation, &of(compositor), nullptr);
  }
  static void createRegion(wl_client* client, wl_resource* compositor, uint32_t id) {
    static const struct wl_region_interface implementation = {
        destroy, [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
        [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}};
    wl_resource* resource = wl_resource_create(client, &wl_region_interface, 1, id);
    wl_resource_set_implementation(resource, &implementation, &of(compositor), nullptr);
  }
  static void attach(wl_client*, wl_resource* surface, wl_resource* buffer, int32_t, int32_t) {
    of(surface).attached_ = buffer;
  }
  static void commit(wl_client*, wl_resource* surface) {
    auto& self = of(surface);
    std::lock_guard lock(self.mutex_);
    if (self.layer_ && !self.configured_) {
      // The first commit of a layer surface: the answer the script gives.
      self.configured_ = true;
      zwlr_layer_surface_v1_send_configure(self.layer_, 1, self.script_.width, self.script_.height);
    }
    if (self.layer_ && self.configured_ && self.askedKeyboard == 1 && self.keyboard_ && !self.keysSent) {
      // The surface takes the keyboard: it enters there, and A is typed.
      self.keysSent = true;
      wl_array held;
      wl_array_init(&held);
      wl_keyboard_send_enter(self.keyboard_, 2, surface, &held);
      wl_array_release(&held);
      wl_keyboard_send_modifiers(self.keyboard_, 3, 0, 0, 0, 0);
      wl_keyboard_send_key(self.keyboard_, 4, 0, KEY_A, WL_KEYBOARD_KEY_STATE_PRESSED);
      wl_keyboard_send_key(self.keyboard_, 5, 1, KEY_A, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    if (self.attached_) {
      if (wl_shm_buffer* shm = wl_shm_buffer_get(self.attached_)) {
        self.committedWidth = wl_shm_buffer_get_width(shm);
        self.committedHeight = wl_shm_buffer_get_height(shm);
        self.committedScale = self.pendingScale_;
      }
      // Shown: the surface is on the output now.
      if (self.output_ && !self.entered_) {
        self.entered_ = true;
        wl_surface_send_enter(surface, self.output_);
      }
      wl_buffer_send_release(self.attached_);
      self.attached_ = nullptr;
    }
  }

  static void bindSeat(wl_client* client, void* data, uint32_t version, uint32_t id) {
    static const struct wl_seat_interface implementation = {
        [](wl_client* owner, wl_resource* seat, uint32_t pointer) {
          static const struct wl_pointer_interface pointerImplementation = {
              [](wl_client*, wl_resource*, uint32_t, wl_resource*, int32_t, int32_t) {}, destroy};
          wl_resource* made = wl_resource_create(owner, &wl_pointer_interface, wl_resource_get_version(seat), pointer);
          wl_resource_set_implementation(made, &pointerImplementation, nullptr, nullptr);
        },
        [](wl_client* owner, wl_resource* seat, uint32_t keyboard) {
          static const struct wl_keyboard_interface keyboardImplementation = {destroy};
          auto& self = of(seat);
          wl_resource* made = wl_resource_create(owner, &wl_keyboard_interface, wl_resource_get_version(seat), keyboard);
          wl_resource_set_implementation(made, &keyboardImplementation, &self, nullptr);
          self.keyboard_ = made;
          const uint32_t format = self.script_.keymap == Script::Keymap::notXkb ? WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP
                                                                                 : WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1;
          wl_keyboard_send_keymap(made, format, self.keymapFile_, self.keymapBytes_);
        },
        [](wl_client*, wl_resource*, uint32_t) {}, destroy};
    auto& self = *static_cast<ScriptedCompositor*>(data);
    wl_resource* resource = wl_resource_create(client, &wl_seat_interface, int(version), id);
    wl_resource_set_implementation(resource, &implementation, data, nullptr);
    const bool keyboard = self.script_.keymap != Script::Keymap::none;
    wl_seat_send_capabilities(resource, WL_SEAT_CAPABILITY_POINTER | (keyboard ? WL_SEAT_CAPABILITY_KEYBOARD : 0));
  }

  // The keymap's file as the script has it, and the length the compositor claims for it.
  static int keymapFile(Script::Keymap keymap, uint32_t* claimed) {
    QByteArray text;
    if (keymap == Script::Keymap::good || keymap == Script::Keymap::notXkb || keymap == Script::Keymap::longerThanItsFile ||
        keymap == Script::Keymap::huge) {
      xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
      const xkb_rule_names us{"evdev", "pc105", "us", "", ""};
      xkb_keymap* compiled = context ? xkb_keymap_new_from_names(context, &us, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
      if (char* written = compiled ? xkb_keymap_get_as_string(compiled, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr) {
        text = QByteArray(written) + '\0';
        std::free(written);
      }
      if (compiled) xkb_keymap_unref(compiled);
      if (context) xkb_context_unref(context);
    } else if (keymap == Script::Keymap::garbage) {
      text = QByteArray("xkb_keymap { this is not a keymap at all ;;; }") + '\0';
    }
    const int file = ::memfd_create("keymap", MFD_CLOEXEC);
    if (file < 0) return -1;
    if (!text.isEmpty() && ::write(file, text.constData(), size_t(text.size())) != text.size()) return -1;
    *claimed = uint32_t(text.size());
    // Twice what the file holds, with no terminating zero in it: read to its claimed end, the
    // mapping's second half would fault.
    if (keymap == Script::Keymap::longerThanItsFile) {
      if (::ftruncate(file, text.size() - 1) != 0) return -1;
      *claimed *= 2;
    }
    // Far more than any keymap, and more than the file too.
    if (keymap == Script::Keymap::huge) *claimed = 1u << 30;
    return file;
  }

  static void bindOutput(wl_client* client, void* data, uint32_t version, uint32_t id) {
    static const struct wl_output_interface implementation = {destroy};
    auto& self = *static_cast<ScriptedCompositor*>(data);
    wl_resource* resource = wl_resource_create(client, &wl_output_interface, int(version), id);
    wl_resource_set_implementation(resource, &implementation, data, nullptr);
    wl_output_send_scale(resource, self.script_.outputScale);
    wl_output_send_done(resource);
    self.output_ = resource;
  }

  static void bindLayerShell(wl_client* client, void* data, uint32_t version, uint32_t id) {
    static const struct zwlr_layer_shell_v1_interface implementation = {getLayerSurface};
    wl_resource* resource = wl_resource_create(client, &zwlr_layer_shell_v1_interface, int(version), id);
    wl_resource_set_implementation(resource, &implementation, data, nullptr);
  }
  static void getLayerSurface(wl_client* client, wl_resource* shell, uint32_t id, wl_resource*, wl_resource*, uint32_t,
                              const char*) {
    static const struct zwlr_layer_surface_v1_interface implementation = {
        [](wl_client*, wl_resource* layer, uint32_t width, uint32_t height) {
          of(layer).askedWidth = int(width);
          of(layer).askedHeight = int(height);
        },
        [](wl_client*, wl_resource*, uint32_t) {},
        [](wl_client*, wl_resource*, int32_t) {},
        [](wl_client*, wl_resource* layer, int32_t top, int32_t, int32_t, int32_t left) {
          of(layer).askedTop = top;
          of(layer).askedLeft = left;
        },
        [](wl_client*, wl_resource* layer, uint32_t interactivity) { of(layer).askedKeyboard = int(interactivity); },
        [](wl_client*, wl_resource*, wl_resource*) {},
        [](wl_client*, wl_resource*, uint32_t) {},
        destroy,
        [](wl_client*, wl_resource*, uint32_t) {}};
    auto& self = of(shell);
    wl_resource* resource = wl_resource_create(client, &zwlr_layer_surface_v1_interface, 1, id);
    wl_resource_set_implementation(resource, &implementation, &self, [](wl_resource* gone) {
      auto& owner = of(gone);
      std::lock_guard lock(owner.mutex_);
      if (owner.layer_ == gone) owner.layer_ = nullptr;
    });
    std::lock_guard lock(self.mutex_);
    self.layer_ = resource;
    self.configured_ = false;
    ++self.layerSurfacesMade;
  }

  Script script_;
  wl_display* display_ = nullptr;
  bool listening_ = false;
  std::mutex mutex_;
  wl_resource* layer_ = nullptr;
  bool configured_ = false;
  wl_resource* attached_ = nullptr;
  wl_resource* output_ = nullptr;
  bool entered_ = false;
  int pendingScale_ = 1;
  wl_resource* keyboard_ = nullptr;
  int keymapFile_ = -1;
  uint32_t keymapBytes_ = 0;
  std::atomic<bool> closeAsked_ = false;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

QImage overlayPicture(QSize size) {
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(40, 40, 40));
  return picture;
}

// WaylandConnection names the compositor by WAYLAND_DISPLAY before it connects, and glibc's getenv
// is not safe against a setenv while other threads run (the compositor's, Qt's): each case is
// started with a runtime folder of its own and the compositor's name in it, set by the tests' main
// while the process has one thread.
PELLUMAR_CASE_STARTS_WITH_OWN_TEMPORARY_FOLDER("HostileCompositor.*", "XDG_RUNTIME_DIR");
PELLUMAR_CASE_STARTS_WITH("HostileCompositor.*", "WAYLAND_DISPLAY", "scripted-compositor");

class HostileCompositor : public ::testing::Test {
 protected:
  void SetUp() override { PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN(); }
};

TEST_F(HostileCompositor, WithoutTheLayerShellThereIsNoSurfaceAndTheReasonNamesIt) {
  ScriptedCompositor compositor({.offersLayerShell = false});
  ASSERT_TRUE(compositor.listening());
  const auto made = makeOverlayLayerSurface();
  ASSERT_FALSE(made.hasValue());
  EXPECT_TRUE(made.error().contains(QLatin1String("zwlr_layer_shell_v1"))) << made.error().toStdString();
}

// A configure of size 0 leaves the size to the client: the picture's own, as the overlay asked.
TEST_F(HostileCompositor, AConfigureOfSizeZeroKeepsThePicturesOwnSize) {
  ScriptedCompositor compositor({});
  ASSERT_TRUE(compositor.listening());
  auto made = makeOverlayLayerSurface();
  ASSERT_TRUE(made.hasValue()) << made.error().toStdString();
  auto& surface = *made.value();
  bool shown = false;
  QObject::connect(&surface, &OverlayLayerSurface::shown, [&] { shown = true; });
  surface.present(overlayPicture(QSize(420, 44)), QPoint(430, 8));
  ASSERT_TRUE(testing::waitUntil([&] { return shown; }, answerTimeoutMs)) << "the configure was never taken";
  EXPECT_TRUE(testing::waitUntil(
      [&] { return compositor.committedWidth == 420 && compositor.committedHeight == 44; }, answerTimeoutMs))
      << "committed " << compositor.committedWidth << "x" << compositor.committedHeight;
}

// A compositor that suggests another size does not stretch the overlay either.
TEST_F(HostileCompositor, ASuggestedSizeDoesNotStretchThePicture) {
  ScriptedCompositor compositor({.width = 1280, .height = 800});
  ASSERT_TRUE(compositor.listening());
  auto made = makeOverlayLayerSurface();
  ASSERT_TRUE(made.hasValue()) << made.error().toStdString();
  made.value()->present(overlayPicture(QSize(300, 40)), QPoint(0, 0));
  EXPECT_TRUE(testing::waitUntil(
      [&] { return compositor.committedWidth == 300 && compositor.committedHeight == 40; }, answerTimeoutMs))
      << "committed " << compositor.committedWidth << "x" << compositor.committedHeight;
}

// On an output of scale 2 the picture's pixels are the screen's: the buffer is the picture, at
// the output's scale, and the surface's size and place are half its pixels in the compositor's
// units. Drawn at scale 1 the overlay would show at twice its size, or blurred if shrunk.
TEST_F(HostileCompositor, OnAnOutputOfScaleTwoTheBufferIsAtTheOutputsScale) {
  ScriptedCompositor compositor({.outputScale = 2});
  ASSERT_TRUE(compositor.listening());
  auto made = makeOverlayLayerSurface();
  ASSERT_TRUE(made.hasValue()) << made.error().toStdString();
  made.value()->present(overlayPicture(QSize(840, 88)), QPoint(220, 16));
  EXPECT_TRUE(testing::waitUntil(
      [&] {
        return compositor.committedWidth == 840 && compositor.committedHeight == 88 && compositor.committedScale == 2 &&
               compositor.askedWidth == 420 && compositor.askedHeight == 44 && compositor.askedLeft == 110 &&
               compositor.askedTop == 8;
      },
      answerTimeoutMs))
      << "committed " << compositor.committedWidth << "x" << compositor.committedHeight << " at scale "
      << compositor.committedScale << ", asked " << compositor.askedWidth << "x" << compositor.askedHeight << " at "
      << compositor.askedLeft << "," << compositor.askedTop;
  // A picture of an odd number of pixels is padded to whole units, never cut or stretched.
  made.value()->present(overlayPicture(QSize(301, 41)), QPoint(0, 0));
  EXPECT_TRUE(testing::waitUntil(
      [&] {
        return compositor.committedWidth == 302 && compositor.committedHeight == 42 && compositor.askedWidth == 151 &&
               compositor.askedHeight == 21;
      },
      answerTimeoutMs))
      << "committed " << compositor.committedWidth << "x" << compositor.committedHeight << ", asked "
      << compositor.askedWidth << "x" << compositor.askedHeight;
}

// Closed by the compositor: said so, shown no more, and the next picture makes a new surface.
TEST_F(HostileCompositor, AClosedSurfaceIsToldAndTheNextPictureMakesANewOne) {
  ScriptedCompositor compositor({});
  ASSERT_TRUE(compositor.listening());
  auto made = makeOverlayLayerSurface();
  ASSERT_TRUE(made.hasValue()) << made.error().toStdString();
  auto& surface = *made.value();
  int closings = 0;
  QObject::connect(&surface, &OverlayLayerSurface::closed, [&] { ++closings; });
  surface.present(overlayPicture(QSize(200, 40)), QPoint(0, 0));
  ASSERT_TRUE(testing::waitUntil([&] { return surface.isShown(); }, answerTimeoutMs));
  compositor.closeTheSurface();
  ASSERT_TRUE(testing::waitUntil([&] { return closings == 1; }, answerTimeoutMs)) << "the closing was never told";
  EXPECT_FALSE(surface.isShown());
  surface.present(overlayPicture(QSize(200, 40)), QPoint(0, 0));
  EXPECT_TRUE(testing::waitUntil([&] { return surface.isShown() && compositor.layerSurfacesMade == 2; }, answerTimeoutMs));
}

// What the surface told of the keyboard.
struct Keys {
  int entries = 0;
  std::vector<std::pair<int, QString>> pressed;
  int released = 0;
};

void listen(OverlayLayerSurface& surface, Keys& keys) {
  QObject::connect(&surface, &OverlayLayerSurface::keyboardFocus, [&](bool has) { keys.entries += has ? 1 : 0; });
  QObject::connect(&surface, &OverlayLayerSurface::key,
                   [&](QEvent::Type type, int key, Qt::KeyboardModifiers, const QString& text, bool) {
                     if (type == QEvent::KeyPress) keys.pressed.emplace_back(key, text);
                     else ++keys.released;
                   });
}

// The keyboard is asked for only while the overlay takes it, and with the compositor's own keymap
// its keys come back as Qt's key and text.
TEST_F(HostileCompositor, TheKeyboardIsTakenOnlyWhenAskedAndItsKeysComeBackInQtsTerms) {
  ScriptedCompositor compositor({.keymap = ScriptedCompositor::Script::Keymap::good});
  ASSERT_TRUE(compositor.listening());
  auto made = makeOverlayLayerSurface();
  ASSERT_TRUE(made.hasValue()) << made.error().toStdString();
  auto& surface = *made.value();
  Keys keys;
  listen(surface, keys);
  surface.present(overlayPicture(QSize(200, 40)), QPoint(0, 0));
  ASSERT_TRUE(testing::waitUntil([&] { return surface.isShown(); }, answerTimeoutMs));
  EXPECT_EQ(compositor.askedKeyboard, 0) << "the overlay asked for the keyboard unasked";
  surface.setTakesKeyboard(true);
  ASSERT_TRUE(testing::waitUntil([&] { return keys.released == 1; }, answerTimeoutMs))
      << "the key never came back (" << keys.pressed.size() << " presses)";
  EXPECT_EQ(compositor.askedKeyboard, 1);
  EXPECT_EQ(keys.entries, 1);
  ASSERT_EQ(keys.pressed.size(), 1u);
  EXPECT_EQ(keys.pressed[0].first, int(Qt::Key_A));
  EXPECT_EQ(keys.pressed[0].second, QStringLiteral("a"));
  surface.setTakesKeyboard(false);
  EXPECT_TRUE(testing::waitUntil([&] { return compositor.askedKeyboard == 0; }, answerTimeoutMs))
      << "the keyboard was never given back";
}

// A keymap that is not XKB's, garbage, empty, longer than its file or of a gibibyte is refused:
// the keyboard still comes and goes, its keys type nothing, and the surface shows on.
TEST_F(HostileCompositor, ABadKeymapIsRefusedAndTheSurfaceLivesOn) {
  using Keymap = ScriptedCompositor::Script::Keymap;
  for (const auto& [keymap, name] : std::vector<std::pair<Keymap, const char*>>{{Keymap::notXkb, "not XKB's"},
                                                                               {Keymap::garbage, "garbage"},
                                                                               {Keymap::empty, "empty"},
                                                                               {Keymap::longerThanItsFile, "longer than its file"},
                                                                               {Keymap::huge, "a gibibyte"}}) {
    SCOPED_TRACE(name);
    ScriptedCompositor compositor({.keymap = keymap});
    ASSERT_TRUE(compositor.listening());
    auto made = makeOverlayLayerSurface();
    ASSERT_TRUE(made.hasValue()) << made.error().toStdString();
    auto& surface = *made.value();
    Keys keys;
    listen(surface, keys);
    surface.setTakesKeyboard(true);
    surface.present(overlayPicture(QSize(200, 40)), QPoint(0, 0));
    ASSERT_TRUE(testing::waitUntil([&] { return surface.isShown() && compositor.keysSent && keys.entries == 1; },
                                   answerTimeoutMs))
        << "the keyboard never came to the surface";
    // The surface's next picture is committed after the keys: once the compositor has it, the keys
    // were read.
    const int before = compositor.committedWidth;
    surface.present(overlayPicture(QSize(before == 300 ? 200 : 300, 40)), QPoint(0, 0));
    ASSERT_TRUE(testing::waitUntil([&] { return compositor.committedWidth != before; }, answerTimeoutMs));
    ASSERT_TRUE(testing::waitUntil([&] { return surface.isShown(); }, answerTimeoutMs));
    EXPECT_TRUE(keys.pressed.empty()) << "a key typed with a refused keymap";
  }
}

}  // namespace
}  // namespace pellumar::platform
