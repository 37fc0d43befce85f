#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QQuickWindow;

namespace pellumar::app::testing {

// The texts of a drawn window that do not read on what they are drawn on: each visible text item
// whose colour, at its effective opacity, stands out less than 4.5:1 (3:1 for large text) from the
// ground under it in `picture`: the most frequent colour in the box its text fills besides the
// text's own ink (a glyph's own fill is not its ground), or the ink where it fills most of the box.
// Disabled controls are left out, as the guidelines leave them, and so are texts under a modal's
// dimming or under a popup drawn over them, which are not read on a ground of their own. One line
// per text: the ratio, the minimum, the colours and the text's first words.
QStringList lowContrastTexts(QQuickWindow* window, const QImage& picture);

}  // namespace pellumar::app::testing
