// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemColours.h"

// Translates a colour name into a palette role, then reads that role from the Active group, so an
// inactive window gets the same colour.
QPalette::ColorRole SystemColours::RoleOf(SystemColour colour) {
    switch (colour) {
    case SystemColour::ButtonFace:
        return QPalette::Button;
    case SystemColour::HighlightText:
        return QPalette::HighlightedText;
    case SystemColour::AppWorkspace:
        return QPalette::Dark;
    case SystemColour::ThreeDHighlight:
        return QPalette::Light;
    case SystemColour::Desktop:
        return QPalette::Shadow;
    }
    // Reached only by a value outside the enumeration.
    return QPalette::Button;
}

QColor SystemColours::Resolve(SystemColour colour, const QPalette& palette) {
    return palette.color(QPalette::Active, RoleOf(colour));
}
