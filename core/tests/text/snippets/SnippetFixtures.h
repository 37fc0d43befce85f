#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include "pellumar/core/text/snippets/VoiceSnippet.h"

namespace pellumar::testing {

// A snippet whose id follows from its name, so that two fixtures with one name are one snippet.
inline VoiceSnippet snippetNamed(const char* name, const char* trigger, const char* content,
                                 QStringList aliases = {}, QStringList appBundleIDs = {}, bool enabled = true) {
  VoiceSnippet snippet;
  snippet.id = QUuid::createUuidV5(QUuid(), QString::fromUtf8(name));
  snippet.name = QString::fromUtf8(name);
  snippet.trigger = QString::fromUtf8(trigger);
  snippet.content = QString::fromUtf8(content);
  snippet.enabled = enabled;
  snippet.aliases = std::move(aliases);
  snippet.appBundleIDs = std::move(appBundleIDs);
  return snippet;
}

inline QString u8(const char* text) { return QString::fromUtf8(text); }

}  // namespace pellumar::testing
