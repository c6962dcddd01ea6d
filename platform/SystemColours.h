// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

// The desktop's colour roles that the windows paint with, resolved from the current palette so
// they follow the theme. The one mapping onto Qt's palette roles:
//   ButtonFace      -> QPalette::Button           (the default face of a push button)
//   HighlightText   -> QPalette::HighlightedText  (text on a selection; white in most themes)
//   AppWorkspace    -> QPalette::Dark             (the grey behind documents; Qt has no own role)
//   ThreeDHighlight -> QPalette::Light            (the lit edge of a raised control)
//   Desktop         -> QPalette::Shadow           (the dark desktop background)
enum class SystemColour { ButtonFace, HighlightText, AppWorkspace, ThreeDHighlight, Desktop };

class SystemColours {
public:
    static QPalette::ColorRole RoleOf(SystemColour colour);
    static QColor Resolve(SystemColour colour, const QPalette& palette);
};
