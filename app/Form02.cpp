// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form02.h"

#include "Controls.h"
#include "ProgramInfo.h"
#include "SystemColours.h"

#include <QGuiApplication>
#include <QLabel>

// Builds a window with a single label and puts a fixed paragraph in it. The constructor sets the
// title, menu, colours and the still empty label. Load adds the text from AuthorParagraph
// afterwards, so it relies on Label1 having been created.
QString Form02::Caption() {
    return QStringLiteral("Πληροφορίες για το πρόγραμμα ") + ProgramInfo::Credit();
}

QString Form02::AuthorParagraph() {
    return QStringLiteral(
        "Το Ζαρτέλιο είναι ένα μικρό εκπαιδευτικό πρόγραμμα για το μάθημα της Χημείας στο "
        "Γυμνάσιο και στο Λύκειο. Το έφτιαξε μια μικρή ομάδα ανάπτυξης εκπαιδευτικού "
        "λογισμικού, για να μάθουν οι μαθητές τα σύμβολα των χημικών στοιχείων με ασκήσεις και "
        "τεστ. Ο περιοδικός πίνακας και οι ασκήσεις λειτουργούν χωρίς σύνδεση στο διαδίκτυο και "
        "δεν κρατούν κανένα προσωπικό στοιχείο. Σχόλια και προτάσεις από καθηγητές και μαθητές "
        "είναι πάντα ευπρόσδεκτα.");
}

Form02::Form02()
    : AccessibleWindow(QStringLiteral("Form02"), {5232, 4428}, Border::Sizable,
                       Placement::Centred) {
    setWindowTitle(Caption());
    connect(AddFileMenu(QStringLiteral("μνΑ")), &QAction::triggered, this, &QWidget::close);
    // The client area and the label get the same colour, so the text box does not stand out from
    // the window around it.
    const QColor background =
        SystemColours::Resolve(SystemColour::HighlightText, QGuiApplication::palette());
    Controls::SetFont(Client(), 12.0);
    Controls::SetBackground(Client(), background);
    // The box ends at 480 + 4332 = 4812 across and 360 + 3732 = 4092 down, inside the client area
    // of 5232 by 4428.
    Label1 = Controls::Label(Client(), QStringLiteral("Label1"), 480, 360, 4332, 3732, 10.8);
    Controls::SetBackground(Label1, background);
}

void Form02::Load() {
    Label1->setText(AuthorParagraph());
}
