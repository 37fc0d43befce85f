#include "pellumar/core/text/tone/TranscriptTone.h"

#include <QCoreApplication>

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::TranscriptTones {

namespace {

constexpr auto rawValues = makeEnumTable<TranscriptTone>({
    {TranscriptTone::veryCasual, "veryCasual"},
    {TranscriptTone::casual, "casual"},
    {TranscriptTone::neutral, "neutral"},
    {TranscriptTone::professional, "professional"},
});

}  // namespace

QString toString(TranscriptTone tone) { return rawValues.toString(tone); }

std::optional<TranscriptTone> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

QString displayName(TranscriptTone tone) {
  switch (tone) {
    case TranscriptTone::veryCasual:
      return QCoreApplication::translate("TranscriptTone", "Very casual");
    case TranscriptTone::casual:
      return QCoreApplication::translate("TranscriptTone", "Casual");
    case TranscriptTone::neutral:
      return QCoreApplication::translate("TranscriptTone", "Neutral");
    case TranscriptTone::professional:
      return QCoreApplication::translate("TranscriptTone", "Professional");
  }
  return {};
}

QString example(TranscriptTone tone) {
  switch (tone) {
    case TranscriptTone::veryCasual:
      return QCoreApplication::translate("TranscriptTone", "hey are we still on for 5 pm?");
    case TranscriptTone::casual:
    case TranscriptTone::neutral:
      return QCoreApplication::translate("TranscriptTone", "Hey, are we still on for 5 pm?");
    case TranscriptTone::professional:
      return QCoreApplication::translate("TranscriptTone", "Hello, are we still meeting at 5 pm?");
  }
  return {};
}

}  // namespace pellumar::TranscriptTones
