#pragma once

#include "pellumar/core/concurrency/QueueAssertion.h"

namespace pellumar {

// Whether the calling thread runs a graphical application's event loop: the thread of a
// QGuiApplication (or QApplication). A plain QCoreApplication's thread (a command-line program, a
// test of the engines) is not one: nothing on screen waits on it.
bool isOnGuiThread();

}  // namespace pellumar

// Work that may block for seconds (a text-model answer) says at its entry that it never runs where
// the screens would freeze while it does.
#define PELLUMAR_ASSERT_OFF_GUI_THREAD() \
  PELLUMAR_ASSERT_ON_THREAD(!::pellumar::isOnGuiThread(), "a worker thread (not the GUI thread)")
