// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QGroupBox;
class QLabel;
class QPushButton;
class QString;
class QWidget;

// What a screen reader is told of how one control stands to another, where Qt's own accessible
// interfaces tell it nothing or too much. Orca builds its braille line from the focused control
// and what names it, and speaks the same things, so each link puts a text on the line while
// speech keeps its words:
// - the text of a message box labels its OK button: it stands on the line with OK, and is spoken
//   between the title and OK as before;
// - the options of a multiple-choice window lie in an area of their own inside the frame, so
//   that an option no longer takes the frame as its label, which Orca read with every arrow as
//   the group's name; it is said once, as the frame's, when the focus comes among the options.
//   Before Qt 6.8 the question labels that area, and Orca 43 shows it on the line as the group's
//   name; from Qt 6.8 on the area is a list, above which Orca 48 looks for no group's name, and
//   the open question is the list's text, which Orca 48 shows on the braille line and does not
//   speak for an ancestor;
// - before Qt 6.8 the element's name labels its cell, the only way Orca 43 shows it on the line;
//   it is then spoken with the cell in place of the description (Orca 48 shows the description).
// A desktop's Orca comes with its Qt, as for ScreenReader's announcements: Orca 43 with Qt 6.4
// (Debian 12), Orca 48 with Qt 6.8 (Debian 13).
class ReaderLinks {
public:
    // Once per program, after the application object exists; every window calls it.
    static void Install();

    // The area inside the frame that holds the options, as large as the frame; the question is
    // the label that poses it.
    static QWidget* OptionsArea(QGroupBox* frame, const QLabel* question);

    // The question the options answer while it is open; empty when none is (before a test's
    // start, in its pause, after a lesson's end). From Qt 6.8 on it is the area's text; before,
    // the question's label labels the area throughout.
    static void Pose(QWidget* area, const QString& question);

    // The element's name, the cell's tooltip, which a screen reader reads with the cell.
    static void NameCell(QPushButton* cell, const QString& name);
};
