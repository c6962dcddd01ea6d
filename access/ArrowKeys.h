// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

class QWidget;

// The arrow keys move the keyboard focus by place among a group of controls that stand in
// rows, as the cells of a table: Left and Right to the neighbour in the same row, Up and Down to
// the row above or below, the nearest that has a control, and there to the control nearest
// across. The rows are read from where the controls stand, so they hold at every zoom. Tab and
// Shift+Tab keep their own order.
class ArrowKeys : public QObject {
public:
    // The group lives as long as its controls; all of them share one parent.
    static void Among(const QList<QWidget*>& controls);

    // Where the key leads from the control: nullptr where nothing lies that way.
    QWidget* Next(const QWidget* from, int key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ArrowKeys(const QList<QWidget*>& controls);

    QList<QWidget*> controls;
};
