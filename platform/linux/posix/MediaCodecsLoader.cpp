#include "posix/MediaCodecsLoader.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pellumar::platform {

namespace {

Unexpected<MediaReaderError> notLoaded(const QString& why) {
  return unexpected(MediaReaderError{MediaReaderError::Kind::cannotOpen,
                                     QStringLiteral("the media codecs could not be loaded: %1").arg(why)});
}

QString lastLoaderError() {
  const char* text = dlerror();
  return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

}  // namespace

Expected<const MediaCodecs*, MediaReaderError> loadMediaCodecs(const QString& path) {
  // Bound at once, so that a module missing one of FFmpeg's symbols fails here with dlerror's
  // text and not later, in the middle of a file, with none. Kept to itself, so that nothing in it
  // stands in for a symbol of the program.
  void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return notLoaded(lastLoaderError());
  dlerror();
  const auto entry = reinterpret_cast<MediaCodecsEntry>(dlsym(module, mediaCodecsEntryPoint));
  if (!entry) return notLoaded(lastLoaderError());
  const MediaCodecs* codecs = entry();
  if (!codecs || codecs->interfaceVersion != mediaCodecsInterfaceVersion) {
    return notLoaded(QStringLiteral("%1 was built for another version of Pellumar").arg(path));
  }
  return codecs;
}

Expected<QString, MediaReaderError> mediaCodecsPath() {
  const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  if (executable.isEmpty()) return notLoaded(QStringLiteral("the running program could not be located"));
  return QDir::cleanPath(QFileInfo(executable).absolutePath() + QStringLiteral("/" PELLUMAR_MEDIA_CODECS_FROM_EXECUTABLE));
}

Expected<const MediaCodecs*, MediaReaderError> mediaCodecs() {
  static const Expected<const MediaCodecs*, MediaReaderError> loaded = []() -> Expected<const MediaCodecs*, MediaReaderError> {
    const auto path = mediaCodecsPath();
    if (!path) return unexpected(path.error());
    return loadMediaCodecs(*path);
  }();
  return loaded;
}

}  // namespace pellumar::platform
