// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QPoint;
class QWidget;

// Tooltips that follow the pointer from one control to the next. Qt keeps a tooltip that is
// already showing for the next control and moves it there; a Wayland compositor places a popup
// once, when it opens, and Qt's wayland plugin cannot move it afterwards, so the name of the
// next cell would appear at the previous one. On such a platform the showing tooltip is closed
// as the pointer comes to rest on a control with another tooltip, and Qt opens a new one at the
// pointer. Elsewhere nothing changes.
class ToolTips : public QObject {
public:
    // Once per program, after the application object exists; a no-op where tooltips move.
    static void FollowThePointer();

    // Whether a tooltip that is showing can be moved on this platform.
    static bool CanMoveShownTip();
    // The tooltip window that is showing, if one is.
    static QWidget* ShownTip();
    // Hides the tooltip that is showing at once, so that the next one opens anew.
    static void HideShownTip();
    // Shows the control's tooltip at the point, for as long as given, in a tooltip opened anew:
    // one that is showing cannot be moved on every platform.
    static void ShowTipAt(QWidget* control, QPoint at, int milliseconds);
    // Whether the event activates the control's window. Qt hides every tooltip then, and a
    // compositor may activate a window only after the keys or a finger have brought up a name.
    static bool ActivatesWindowOf(const QObject* watched, const QEvent* event,
                                  const QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ToolTips() = default;

    QPointer<QWidget> shownFor; // the control whose tooltip was last let through
};
