#pragma once

#include <wayland-client.h>

#include <cstring>
#include <vector>

#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace pellumar::platform {

// Another application's own connection to the seat's clipboard, as the misbehaving clients of the
// clipboard tests make it: the seat, the data-control manager and a device of its own, with every
// offer the compositor makes it kept (to be let go with the rest) and the last selection offered.
// Nothing works unless connected().
class DataControlTestClient {
 public:
  DataControlTestClient(const DataControlTestClient&) = delete;
  DataControlTestClient& operator=(const DataControlTestClient&) = delete;

 protected:
  DataControlTestClient() : display_(wl_display_connect(nullptr)) {
    if (!display_) return;
    registry_ = wl_display_get_registry(display_);
    static const wl_registry_listener listener{&DataControlTestClient::global, [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry_, &listener, this);
    if (wl_display_roundtrip(display_) < 0 || !seat_ || !manager_) return;
    device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
    static const zwlr_data_control_device_v1_listener offers{
        [](void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
          static const zwlr_data_control_offer_v1_listener types{[](void*, zwlr_data_control_offer_v1*, const char*) {}};
          zwlr_data_control_offer_v1_add_listener(offer, &types, data);
          static_cast<DataControlTestClient*>(data)->offers_.push_back(offer);
        },
        [](void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
          static_cast<DataControlTestClient*>(data)->selection_ = offer;
        },
        [](void*, zwlr_data_control_device_v1*) {},
        [](void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {},
    };
    zwlr_data_control_device_v1_add_listener(device_, &offers, this);
  }
  // The proxies are the client's own memory: they go with it, unread requests and all.
  ~DataControlTestClient() {
    for (zwlr_data_control_offer_v1* offer : offers_) zwlr_data_control_offer_v1_destroy(offer);
    if (device_) zwlr_data_control_device_v1_destroy(device_);
    if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
  }

  bool connected() const { return device_ != nullptr; }

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  zwlr_data_control_device_v1* device_ = nullptr;
  std::vector<zwlr_data_control_offer_v1*> offers_;
  // The clipboard's selection as last offered to this client; none before a round trip.
  zwlr_data_control_offer_v1* selection_ = nullptr;

 private:
  static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* self = static_cast<DataControlTestClient*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_) {
      self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
      self->manager_ = static_cast<zwlr_data_control_manager_v1*>(
          wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    }
  }
};

}  // namespace pellumar::platform
