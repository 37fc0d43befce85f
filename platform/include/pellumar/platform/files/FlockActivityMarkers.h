#pragma once

#include "pellumar/core/dictation/ActivityMarkers.h"

namespace pellumar::platform {

// Activity markers as flock(2) locks on files: an exclusive lock for a held marker, a shared
// non-blocking probe for everyone else. Every open is non-blocking and refuses links, so a FIFO or
// a link named like a marker can neither stall a probe nor lend its target's lock. A file is removed
// only under its exclusive lock, and a hold checks after locking that its name still leads to the
// locked file, so a removal racing a hold never leaves the holder locking a file nobody can find.
class FlockActivityMarkers final : public ActivityMarkers {
 public:
  qint64 processIdentifier() const override;
  std::unique_ptr<Hold> hold(const QString& folder, const QString& name) override;
  QStringList names(const QString& folder) const override;
  bool isHeld(const QString& folder, const QString& name) const override;
  bool removeUnheld(const QString& folder, const QString& name) override;
};

}  // namespace pellumar::platform
