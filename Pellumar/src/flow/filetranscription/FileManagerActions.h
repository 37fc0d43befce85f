#pragma once

#include <QString>
#include <QStringList>

namespace pellumar::app {

// The "Transcribe with Pellumar" action of the file managers that read one from the user's data
// folder: a KDE service menu (Dolphin), a Nemo action and a Nautilus script. Each is written
// only where it is missing; one that exists, whatever it holds (a user may have edited it, or
// emptied it to switch it off), is left as it is.
namespace FileManagerActions {

struct Action {
  QString path;      // below the data folder
  QString contents;  // what is written
  bool executable;   // the file managers run scripts and trust service menus only when they are
};

// The actions for the program at `executable`, under the data folder `dataHome`: the three, or
// only the Nautilus script when the path holds a character a desktop entry's Exec cannot carry.
QList<Action> actions(const QString& dataHome, const QString& executable);

// Writes the missing ones; the paths written, none when everything was there.
QStringList enableMissing(const QString& dataHome, const QString& executable);

}  // namespace FileManagerActions

}  // namespace pellumar::app
