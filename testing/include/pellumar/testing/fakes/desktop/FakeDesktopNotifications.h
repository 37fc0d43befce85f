#pragma once

#include <QList>

#include "pellumar/platform/notifications/DesktopNotifications.h"

namespace pellumar::testing {

// Keeps every posted notice; a test clicks one as the user would.
class FakeDesktopNotifications final : public platform::DesktopNotifications {
 public:
  void post(const platform::DesktopNotice& notice) override { posted << notice; }
  void click(const platform::DesktopNotice& notice) { emit noticeClicked(notice.id, notice.category); }

  QList<platform::DesktopNotice> posted;
};

}  // namespace pellumar::testing
