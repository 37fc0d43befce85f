#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

namespace pellumar {

// Marker files that any process can probe: holding a marker is holding an exclusive lock on a file
// of a folder, and the kernel drops the lock of a process that ends, however it ends. Core decides
// which markers exist and what they mean; the backend only creates, locks, probes and removes files.
// Safe to use from any thread.
class ActivityMarkers {
 public:
  // A marker this process holds; destroying it drops the lock and leaves the file.
  class Hold {
   public:
    virtual ~Hold() = default;
  };

  virtual ~ActivityMarkers() = default;

  // The identifier other processes know this one by.
  virtual qint64 processIdentifier() const = 0;

  // Creates `folder` and its missing parents owner-only (folders that exist keep their
  // permissions), opens or creates `name` in it owner-only without following a link, and takes its
  // exclusive lock without waiting. Nothing when any step fails or someone else holds the lock.
  virtual std::unique_ptr<Hold> hold(const QString& folder, const QString& name) = 0;

  // The names in `folder`; none when it can't be read.
  virtual QStringList names(const QString& folder) const = 0;

  // Whether some process, this one included, holds the exclusive lock of `name` in `folder`. Never
  // waits and never looks through a link; something that can't be opened is not held.
  virtual bool isHeld(const QString& folder, const QString& name) const = 0;

  // Removes the file `name` of `folder` when no process holds its lock, which a holder that ended
  // (however it ended) no longer does. Never waits and never looks through a link; false when the
  // file is held, is not a regular file, or can't be removed.
  virtual bool removeUnheld(const QString& folder, const QString& name) = 0;
};

}  // namespace pellumar
