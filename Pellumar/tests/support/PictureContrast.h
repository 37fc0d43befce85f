#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QQuickWindow;

namespace pellumar::app::testing {

// The texts of a drawn window that do not read on what they are drawn on: each visible text item
// whose colour, at its effective opacity, stands out less than 4.5:1 (3:1 for large text) from the
// ground under it in `picture` (the most frequent colour in the box its text fills, which the
// glyphs' own pixels never outnumber). Disabled controls are left out, as the guidelines leave
// them. One line per text: the ratio, the minimum, the colours and the text's first words.
QStringList lowContrastTexts(QQuickWindow* window, const QImage& picture);

}  // namespace pellumar::app::testing
