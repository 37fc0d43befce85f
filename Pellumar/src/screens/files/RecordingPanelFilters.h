#pragma once

#include <QStringList>

namespace pellumar {

// The filters of the open panel that picks recordings to transcribe: first every supported
// recording at once, then one filter per recording type, each named by its MIME type's description.
namespace RecordingPanelFilters {

QStringList nameFilters();

}  // namespace RecordingPanelFilters

}  // namespace pellumar
