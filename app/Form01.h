// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AccessibleWindow.h"

#include <array>

class Program;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The main window: the periodic table, the exercise chooser and the menus.
class Form01 : public AccessibleWindow {
    Q_OBJECT
public:
    explicit Form01(Program& program);

    void Load() override;

    static QString Caption();
    // The restored client area: just large enough for every control.
    static QSize ClientExtentTwips();

protected:
    void InitialFocus() override;
    void changeEvent(QEvent* event) override;

private:
    void Launch();
    void PaintCellFaces();

    Program& program;
    QComboBox* Combo1;
    QPushButton* cmdEyresh;
    std::array<QPushButton*, 118> cells{}; // cells[n - 1] is CommandN
    std::array<QLabel*, 25> labels{};      // labels[n - 1] is LabelN
    QFrame* Line1;
};
