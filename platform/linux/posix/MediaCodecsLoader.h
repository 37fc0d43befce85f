#pragma once

#include <QString>

#include "ffmpeg/MediaCodecs.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/audio/MediaReader.h"

namespace pellumar::platform {

// Loads the media codecs module at `path` (dlopen, then its entry point). A module that is missing,
// is no shared object, lacks the entry point or comes from another build is a `cannotOpen` error
// whose detail says that the media codecs could not be loaded and why. A loaded module stays
// loaded: the readers it hands out live in it.
Expected<const MediaCodecs*, MediaReaderError> loadMediaCodecs(const QString& path);

// Where this program's module lies: <folder of the running executable>/../lib/pellumar (the
// installed <prefix>/bin finds <prefix>/lib/pellumar; the build tree has the same layout). Taken
// from the executable itself (/proc/self/exe), never from the working directory or the
// environment, so that no folder a user happens to be in can supply code to load.
Expected<QString, MediaReaderError> mediaCodecsPath();

// The module of this program, loaded on the first call (from any thread, once) and kept; a
// failure is kept too, so that every later file meets the same clear error.
Expected<const MediaCodecs*, MediaReaderError> mediaCodecs();

}  // namespace pellumar::platform
