// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The tooltip of a control shows beside it while it has the keyboard focus, in the tooltip's
// own style and text, as the mouse shows it on hover: a sighted pupil on the keyboard reads the
// element's name too. It stays while the control keeps the focus; Escape hides it, and any
// tooltip shown on hover, the focus staying where it is; the next focus or a hover elsewhere
// takes its place; it comes back when the window is activated again. A focus given by a
// click leaves the tooltip to the hover, as before. Screen readers read the name with the
// control, as its description, and leave tooltips unsaid unless asked, so it is heard once.
class FocusNames : public QObject {
public:
    // Once per program, after the application object exists.
    static void FollowTheFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusNames() = default;
    void ShowSoon();
    void ShowFor(QWidget* control);

    QPointer<QWidget> focused; // the control whose name is to show
    bool showQueued = false;
};
