// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form03.h"

#include "Controls.h"
#include "ProgramInfo.h"
#include "SystemColours.h"

#include <QGuiApplication>
#include <QLabel>

// Shows a column of eight text labels described by the Paragraphs table. The constructor creates
// and places them from top to bottom. Load fills in the texts afterwards and takes
// ContactParagraph for the row that has none. Both reach a label through its number minus one, so
// the order of the table may differ from the numbering.
QString Form03::Caption() {
    return QStringLiteral("Πληροφορίες για το πρόγραμμα  ") + ProgramInfo::Credit();
}

QString Form03::ContactParagraph() {
    return QStringLiteral("  Για απορίες, παρατηρήσεις και προτάσεις μπορείς να γράψεις στην "
                          "ομάδα ανάπτυξης: ") +
           ProgramInfo::ContactEmail();
}

Form03::Form03()
    : AccessibleWindow(QStringLiteral("Form03"), {8868, 6480}, Border::Sizable,
                       Placement::SystemPlaced) {
    setWindowTitle(Caption());
    connect(AddFileMenu(QStringLiteral("μνΑ")), &QAction::triggered, this, &QWidget::close);
    const QColor background =
        SystemColours::Resolve(SystemColour::HighlightText, QGuiApplication::palette());
    for (const Paragraph& paragraph : Paragraphs) {
        QLabel* label = Controls::Label(Client(), QStringLiteral("Label%1").arg(paragraph.Label), 0,
                                        paragraph.Top, 8892, paragraph.Height, 12.0,
                                        Controls::Align::Left, true);
        Controls::SetBackground(label, background);
        // Label picks the slot, not the loop position: the sixth row has number 8 and goes to
        // labels[7].
        labels[paragraph.Label - 1] = label;
    }
}

void Form03::Load() {
    // The numbers 1 to 8 appear once here and once in Paragraphs, so every label gets one text; a
    // number left out would stay blank.
    for (int number : {1, 2, 3, 4, 5, 6, 8, 7}) {
        for (const Paragraph& paragraph : Paragraphs)
            if (paragraph.Label == number)
                labels[number - 1]->setText(paragraph.Text ? QString::fromUtf8(paragraph.Text)
                                                           : ContactParagraph());
    }
}
