// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form01.h"

#include "ArrowKeys.h"
#include "Controls.h"
#include "ExerciseKind.h"
#include "MessageBox.h"
#include "PeriodicTable.h"
#include "Program.h"
#include "ProgramInfo.h"
#include "ReaderLinks.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>
#include <map>

namespace {
// Used twice, and both uses must agree: Load fills the client area and the labels with it, and
// PaintCellFaces puts it into the palettes of the cells.
const QColor Background(0, 255, 125);
const QColor TitleColour(255, 100, 0);

// The window's own controls over the grid, in twips: left, top, width, height.
struct Box {
    int Left, Top, Width, Height;
};
constexpr Box TitlePlace{1920, 0, 4092, 492};
constexpr Box ChooserPlace{1320, 600, 4572, 324};
constexpr Box FindPlace{2040, 1080, 2292, 372};

// Restored, the client area is just large enough for every control: the grid reaches past
// both edges that a fixed size of 8520 × 7344 twips would give it on the right.
constexpr QSize ClientExtent() {
    // Controls are measured from the client area's origin, so its extent is simply the furthest
    // right edge and the furthest bottom edge. The three boxes alone give right = 1920 + 4092 =
    // 6012 (the title) and bottom = 1080 + 372 = 1452 (the find button); the table's entries can
    // only push these outwards.
    int right = 0, bottom = 0;
    const auto take = [&](int left, int top, int width, int height) {
        right = std::max(right, left + width);
        bottom = std::max(bottom, top + height);
    };
    for (const Box& box : {TitlePlace, ChooserPlace, FindPlace})
        take(box.Left, box.Top, box.Width, box.Height);
    for (const ElementCell& cell : PeriodicTable::Cells)
        take(cell.Left, cell.Top, PeriodicTable::WidthOf(cell), PeriodicTable::CellHeight);
    for (const GridLabel& label : PeriodicTable::Labels)
        take(label.Left, label.Top, label.Width, label.Height);
    // The line counts with height 0 because its thickness is given in pixels, not twips.
    take(PeriodicTable::LineLeft, PeriodicTable::LineTop,
         PeriodicTable::LineRight - PeriodicTable::LineLeft, 0);
    return {right, bottom};
}
} // namespace

// Static, because main needs the extent to fit the page before QApplication, and so before any
// window, exists.
QSize Form01::ClientExtentTwips() {
    return ClientExtent();
}

QString Form01::Caption() {
    return QStringLiteral("ΖΑΡΤΕΛΙΟ   ") + ProgramInfo::Credit();
}

// Builds and places every control and connects the actions, but leaves the chooser's list, the
// background and the cells' names to Load. Program::Show calls Load right after construction, and
// Load uses Combo1, labels and cells, so all of them must be filled here.
Form01::Form01(Program& program_)
    : AccessibleWindow(QStringLiteral("Form01"), ClientExtent(), Border::Sizable,
                       Placement::Maximised)
    , program(program_) {
    setWindowTitle(Caption());
    AllowFullScreen();
    QWidget* area = Client();
    Controls::SetFont(area, PeriodicTable::WindowFont);

    QAction* μνΑΕ = AddFileMenu(QStringLiteral("μνΑ"));
    QMenu* μνΒ = menuBar()->addMenu(QStringLiteral("Βοήθεια"));
    μνΒ->setObjectName(QStringLiteral("μνΒ"));
    QAction* μνΒΠπ = μνΒ->addAction(QStringLiteral("Πληροφορίες για το πρόγραμμα"));
    μνΒΠπ->setObjectName(QStringLiteral("μνΒΠπ"));
    QAction* μνΒΠδ = μνΒ->addAction(QStringLiteral("Ποιος το δημιούργησε"));
    μνΒΠδ->setObjectName(QStringLiteral("μνΒΠδ"));
    connect(μνΑΕ, &QAction::triggered, this, [this] { program.EndAtOnce(); });
    connect(μνΒΠπ, &QAction::triggered, this, [this] { program.Show<Form03>(); });
    connect(μνΒΠδ, &QAction::triggered, this, [this] { program.Show<Form02>(); });

    QLabel* Label1 = Controls::Label(area, QStringLiteral("Label1"), TitlePlace.Left,
                                     TitlePlace.Top, TitlePlace.Width, TitlePlace.Height, 16.2);
    // The title is made apart from PeriodicTable::Labels and takes slot 0, which Load gives its
    // own text colour.
    labels[0] = Label1;
    Label1->setText(QStringLiteral("ΠΕΡΙΟΔΙΚΟΣ     ΠΙΝΑΚΑΣ"));

    Combo1 = new QComboBox(area);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Controls::Place(Combo1, ChooserPlace.Left, ChooserPlace.Top, ChooserPlace.Width,
                    ChooserPlace.Height);
    Controls::SetFont(Combo1, 10.2);
    // Editable so that Load can show a prompt that is not one of the entries; setEditText has no
    // effect on a combo box that is not editable.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert); // the list is fixed

    cmdEyresh =
        Controls::PushButton(area, QStringLiteral("cmdEyresh"), FindPlace.Left, FindPlace.Top,
                             FindPlace.Width, FindPlace.Height, PeriodicTable::WindowFont);
    cmdEyresh->setText(QStringLiteral("Εύρεση"));
    connect(cmdEyresh, &QPushButton::clicked, this, &Form01::Launch);

    for (const ElementCell& cell : PeriodicTable::Cells) {
        QPushButton* button = Controls::PushButton(
            area, QStringLiteral("Command%1").arg(cell.Number), cell.Left, cell.Top,
            PeriodicTable::WidthOf(cell), PeriodicTable::CellHeight, PeriodicTable::FontOf(cell));
        button->setText(QString::fromUtf8(cell.Caption));
        // Numbers count from 1 and slots from 0: Command1 sits in cells[0] and Command118 in
        // cells[117]. A Number outside 1 to 118 would write past the array.
        cells[cell.Number - 1] = button;
    }
    // Has to wait until the loop has filled cells, since it reads cells[0] and then sets a palette
    // on each button.
    PaintCellFaces();

    for (const GridLabel& row : PeriodicTable::Labels) {
        QLabel* label =
            Controls::Label(area, QStringLiteral("Label%1").arg(row.Number), row.Left, row.Top,
                            row.Width, row.Height, row.FontPoints,
                            row.Alignment == LabelAlignment::Centred ? Controls::Align::Centred
                                                                     : Controls::Align::Left);
        label->setText(QString::fromUtf8(row.Text));
        labels[row.Number - 1] = label;
    }

    // Takes the right edge where the other controls take a width, hence LineRight as it stands.
    Line1 = Controls::HorizontalLine(area, QStringLiteral("Line1"), PeriodicTable::LineLeft,
                                     PeriodicTable::LineTop, PeriodicTable::LineRight,
                                     PeriodicTable::LinePixels);

    // Combo1, cmdEyresh, then the cells from the last element down to hydrogen.
    QWidget* previous = cmdEyresh;
    setTabOrder(Combo1, cmdEyresh);
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
        // setTabOrder puts its second widget directly after its first, so the chain is built front
        // to back, each link starting from the widget placed last: cmdEyresh to Command118,
        // Command118 to Command117, and so on.
        setTabOrder(previous, *cell);
        previous = *cell;
    }
    // Within the table the arrow keys go by place.
    ArrowKeys::Among(QList<QWidget*>(cells.begin(), cells.end()));
}

void Form01::Load() {
    // Launch casts the chosen index to ExerciseKind, so the order of these entries must match the
    // values of that enum.
    Combo1->addItems({
        QStringLiteral("Εκμάθηση με ερωτήσεις πολλαπλής επιλογής"),
        QStringLiteral("Εκμάθηση στη γραφή των συμβόλων των στοιχείων"),
        QStringLiteral("Test πολλαπλής επιλογής"),
        QStringLiteral("Test στη γραφή των συμβόλων των στοιχείων"),
    });
    // Filling an empty combo box selects its first entry, so the selection is cleared again. The
    // prompt comes after this, because changing the index also rewrites the edit text.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QStringLiteral("Είδος εξάσκησης"));

    Controls::SetBackground(Client(), Background);
    for (QLabel* label : labels)
        Controls::SetBackground(label, Background);
    Controls::SetTextColour(labels[0], TitleColour);

    for (const ElementCell& cell : PeriodicTable::Cells)
        ReaderLinks::NameCell(cells[cell.Number - 1], QString::fromUtf8(cell.Tooltip));
}

void Form01::InitialFocus() {
    Combo1->setFocus();
}

// Runs on a click of cmdEyresh. With nothing selected the index is -1, and any value without a
// window of its own ends in the request to choose a category first.
void Form01::Launch() {
    const QString keyboardNotice =
        QStringLiteral(" Το πληκτρολόγιο   πρέπει  να  είναι  στα   Αγγλικά");
    switch (static_cast<ExerciseKind>(Combo1->currentIndex())) {
    case ExerciseKind::MultipleChoiceLesson:
        program.Show<Form1>();
        break;
    case ExerciseKind::SymbolLesson:
        // Here the notice comes first and the lesson is opened by the function handed to the
        // message box.
        MessageBox::Show(this, keyboardNotice, [this] { program.Show<Form2>(); });
        break;
    case ExerciseKind::MultipleChoiceTest:
        program.Show<Form4>();
        break;
    case ExerciseKind::SymbolTest:
        // The opposite order to the symbol lesson: Show stores the new window in the slot that
        // Find reads, so it must run before the notice can be given that window.
        program.Show<Form5>();
        MessageBox::Show(program.Find<Form5>(), keyboardNotice);
        break;
    case ExerciseKind::None:
    default:
        MessageBox::Show(this, QStringLiteral("Διάλεξε πρώτα  κάποια κατηγορία"));
        break;
    }
}

// Safe to repeat: QApplication::palette(widget) looks up the application's palette for the
// widget's class, not the one set on the button, so a second run does not build on the faces of
// the first.
void Form01::PaintCellFaces() {
    // One shared palette per colour role: the style caches a painted face per palette, so 118
    // palettes of their own cost 118 faces to paint and keep. A shared palette inherits nothing,
    // so it carries the window's background, which the cells would inherit from the load step.
    QPalette natural = QApplication::palette(cells[0]);
    natural.setColor(QPalette::Window, Background);
    const QPalette theme = QApplication::palette();
    // Local to the call, so colours resolved under an earlier theme are not carried into the next
    // painting.
    std::map<SystemColour, QPalette> faces;
    for (const ElementCell& cell : PeriodicTable::Cells) {
        auto face = faces.find(cell.Colour);
        if (face == faces.end()) {
            const QColor colour = SystemColours::Resolve(cell.Colour, theme);
            // Reached once per colour role: the first cell of a role resolves and stores the face,
            // and later cells of that role find it. emplace returns a pair whose first member is
            // the iterator to the new entry.
            face = faces.emplace(cell.Colour, Controls::ButtonFace(natural, colour)).first;
        }
        cells[cell.Number - 1]->setPalette(face->second);
    }
}

// Setting the cells' palettes sends PaletteChange to the buttons, not to this window, so
// repainting from here does not call itself again.
void Form01::changeEvent(QEvent* event) {
    // The faces follow the desktop theme, also when it changes while the window is open: the
    // window inherits the application's palette, so a new theme reaches it as a PaletteChange.
    if (event->type() == QEvent::PaletteChange)
        PaintCellFaces();
    // The base class gets every event, PaletteChange included, so its own handling is kept.
    AccessibleWindow::changeEvent(event);
}
