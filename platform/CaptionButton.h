// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

class QStyleOptionButton;

// A push button whose caption, when it does not fit on one line, wraps at its spaces as on the
// desktop the layout was drawn for. Its text, and so its name for screen readers, stays whole.
class CaptionButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    // Whether the caption needs more than one line in the button as it is now.
    bool Wraps() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect Room(const QStyleOptionButton& option) const;
};
