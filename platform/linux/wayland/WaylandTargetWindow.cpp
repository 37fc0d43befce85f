#include "wayland/WaylandInsertion.h"

namespace pellumar::platform::wayland {

namespace targetwindow {

class WaylandTargetWindow final : public TargetWindow {
 public:
  std::optional<TargetApplication> activeApplication() override { return std::nullopt; }
  std::optional<TargetApplication> application(qint64) override { return std::nullopt; }
  std::optional<qint64> frontmostProcess() override { return std::nullopt; }
  void requestActivation(qint64) override {}
};

}  // namespace targetwindow

std::unique_ptr<TargetWindow> makeWaylandTargetWindow() { return std::make_unique<targetwindow::WaylandTargetWindow>(); }

}  // namespace pellumar::platform::wayland
