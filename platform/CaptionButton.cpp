// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptionButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
// Paints a button normally while its caption fits, and otherwise draws the empty face first and
// the wrapped caption over it. Wraps makes that choice afresh at each paint, so a new size, font
// or text needs no bookkeeping.
constexpr int OneLine = Qt::AlignCenter | Qt::TextShowMnemonic;
}

QRect CaptionButton::Room(const QStyleOptionButton& option) const {
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

bool CaptionButton::Wraps() const {
    // Without a space there is nowhere to break, so such a caption stays on one line.
    if (!text().contains(u' '))
        return false;
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect room = Room(option);
    return fontMetrics().boundingRect(room, OneLine, text()).width() > room.width();
}

void CaptionButton::paintEvent(QPaintEvent* event) {
    if (!Wraps()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear(); // the face, the frame and the focus, without the one-line caption
    painter.drawControl(QStyle::CE_PushButton, option);
    QRect room = Room(option);
    // Moves the caption with the face when the button is pressed or checked, as the style does for
    // its own text.
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        room.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.drawItemText(room, OneLine | Qt::TextWordWrap, option.palette, isEnabled(), caption,
                         QPalette::ButtonText);
}
