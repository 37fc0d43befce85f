#pragma once

#include <QList>

#include "pellumar/platform/notifications/DesktopNotifications.h"

namespace pellumar::testing {

// Keeps every posted notice and answers its delivery at once: delivered, unless a test says why
// not; a test clicks one as the user would.
class FakeDesktopNotifications final : public platform::DesktopNotifications {
 public:
  void post(const platform::DesktopNotice& notice, Delivery delivered) override {
    posted << notice;
    delivered(undelivered);
  }
  void click(const platform::DesktopNotice& notice) { emit noticeClicked(notice.id, notice.category); }

  QList<platform::DesktopNotice> posted;
  // Why the desktop does not take the notices; none while it does.
  std::optional<platform::NoticeNotDelivered> undelivered;
};

}  // namespace pellumar::testing
