// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"
#include "PeriodicTable.h"
#include "Program.h"
#include "TestSupport.h"
#include "Twips.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <map>

namespace {
// Turns an atomic number into an index: 1 gives Cells[0], 118 gives Cells[117]. The caller must
// keep to the numbers in the table, as 0 would wrap to the largest std::size_t. It relies on the
// table standing in number order, which cellsAreNumberedInOrder() checks.
const ElementCell& CellOf(int number) {
    return PeriodicTable::Cells[std::size_t(number - 1)];
}

// The layout rule of the grid, written independently of the table's own numbers.
QPoint RulePlace(const CellPlace& place) {
    // In the two detached rows the column counts from the row's own first cell and the period
    // plays no part. Column 1 lies at 1680, which is 240 + 480 * 3, so the rows start under column
    // 4 of the main grid; column 14 lies at 7920.
    switch (place.row) {
    case CellPlace::Lanthanides:
        return {1680 + 480 * (place.column - 1), 5040};
    case CellPlace::Actinides:
        return {1680 + 480 * (place.column - 1), 5760};
    case CellPlace::Period:
        break;
    }
    // From period 6 on, column 3 starts 120 twips further right than the plain rule's 1200. The
    // cells there are narrower by the same 120, so the right edge stays put: 1320 + 372 and 1200 +
    // 492 both make 1692.
    if (place.column == 3 && place.period >= 6)
        return {1320, 600 * place.period};
    // The steps are 480 across and 600 down, while a common cell measures 492 by 612, so
    // neighbours overlap by 12 twips. Column 18 of period 1 comes out at 8400, 600.
    return {240 + 480 * (place.column - 1), 600 * place.period};
}
} // namespace

// Checks the element table on two levels. Some tests read only the constant rows of PeriodicTable
// and hold them against rules and counts written here; the others show Form01 and compare the
// widgets built there with those same rows. A wrong value in the table can therefore pass the
// second kind and has to be caught by the first.
class TestPeriodicTable : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and, for the data-driven ones, before every
    // data row, so no window state carries over from one row to the next.
    void init() { program = std::make_unique<Program>(); }
    void cleanup() {
        // The order counts: the program goes first, then the deletions it left to the event loop
        // are carried out, and only then are the windows counted. Counting earlier could find
        // windows that are merely waiting to be deleted.
        program.reset();
        RunDeferredDeletes();
        QVERIFY(OpenWindows().isEmpty());
    }

    // CellOf() and the tests that pick cells by number depend on this order. With two rows swapped
    // they would look at the wrong element.
    void cellsAreNumberedInOrder() {
        for (int n = 1; n <= 118; ++n)
            QCOMPARE(CellOf(n).Number, n);
    }

    void everyCellFollowsTheLayoutRule() {
        for (const ElementCell& cell : PeriodicTable::Cells) {
            const QPoint rule = RulePlace(cell.Place);
            // QVERIFY2 is used for its message: the loop stops at the first misplaced cell and the
            // report gives its number.
            QVERIFY2(rule == QPoint(cell.Left, cell.Top), qPrintable(QString::number(cell.Number)));
        }
    }

    // The key joins row, period and column, and emplace() reports false when the key is already
    // there, so two elements sharing one place fail at the second of them.
    void placesHoldEachElementOnce() {
        // Periods 1..7 with their usual group counts, and the two rows of fourteen below.
        std::map<std::tuple<int, int, int>, int> seen;
        for (const ElementCell& cell : PeriodicTable::Cells)
            QVERIFY(
                seen.emplace(std::tuple{int(cell.Place.row), cell.Place.period, cell.Place.column},
                             cell.Number)
                    .second);
        int lanthanides = 0, actinides = 0;
        for (const ElementCell& cell : PeriodicTable::Cells) {
            if (cell.Place.row == CellPlace::Lanthanides) {
                ++lanthanides;
                // Ties column to number: column 1 is 57 and column 14 is 70. The actinides below
                // work the same way from 88, giving 89 to 102.
                QCOMPARE(cell.Number, 56 + cell.Place.column);
            } else if (cell.Place.row == CellPlace::Actinides) {
                ++actinides;
                QCOMPARE(cell.Number, 88 + cell.Place.column);
            }
        }
        QCOMPARE(lanthanides, 14);
        QCOMPARE(actinides, 14);
    }

    // The counts add up to the whole table: 18 + 33 + 10 + 57 + 0 = 118. A cell that changes its
    // role therefore upsets two rows, and both counts have to be adjusted together.
    void colourRoleCounts_data() {
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("some");
        QTest::newRow("face") << int(SystemColour::ButtonFace) << 18
                              << QList<int>{1, 2, 6, 10, 15, 18, 34, 36, 53, 54, 86, 118};
        QTest::newRow("hl text") << int(SystemColour::HighlightText) << 33
                                 << QList<int>{3, 4, 11, 13, 57, 70, 89, 102};
        QTest::newRow("workspace") << int(SystemColour::AppWorkspace) << 10
                                   << QList<int>{5, 14, 32, 33, 51, 52, 84, 85, 116, 117};
        QTest::newRow("3-D hl") << int(SystemColour::ThreeDHighlight) << 57
                                << QList<int>{19, 31, 37, 50,  55,  56, 71,
                                              83, 87, 88, 103, 114, 115};
        // 115 and 117 were blank places painted in the desktop colour; no cell is blank now.
        QTest::newRow("desktop") << int(SystemColour::Desktop) << 0 << QList<int>{};
    }
    // The count alone would miss two cells that trade colours, so the listed samples pin down
    // particular elements as well. For the desktop colour the sample list is empty and only the
    // count of 0 is checked.
    void colourRoleCounts() {
        QFETCH(int, colour);
        QFETCH(int, count);
        QFETCH(QList<int>, some);
        int found = 0;
        // The comparison yields a bool, which adds 1 for a match and 0 otherwise.
        for (const ElementCell& cell : PeriodicTable::Cells)
            found += int(cell.Colour) == colour;
        QCOMPARE(found, count);
        for (int n : some)
            QCOMPARE(int(CellOf(n).Colour), colour);
    }

    // These two stand in the shifted third column, so their width gives up the 120 twips by which
    // they start later: 492 - 120 = 372.
    void onlyLutetiumAndLawrenciumAreNarrow() {
        for (const ElementCell& cell : PeriodicTable::Cells) {
            const bool narrow = cell.Number == 71 || cell.Number == 103;
            QCOMPARE(PeriodicTable::WidthOf(cell), narrow ? 372 : 492);
        }
    }

    // Leading, trailing and doubled spaces are part of the expected strings, since QCOMPARE
    // matches them exactly. Tidying the spacing here or in the table breaks a row.
    void captionsAndTooltips_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("H spaces both sides") << 1 << "H"
                                             << " Υδρογόνο ";
        QTest::newRow("F two trailing spaces") << 9 << "F"
                                               << " Φθόριο  ";
        QTest::newRow("Ca mended accent") << 20 << "Ca"
                                          << " Ασβέστιο ";
        QTest::newRow("Co mended vowel") << 27 << "Co"
                                         << " Κοβάλτιο ";
        QTest::newRow("Sm no spaces") << 62 << "Sm"
                                      << "Σαμάριο";
        QTest::newRow("Yb mended accent") << 70 << "Yb"
                                          << "Υττέρβιο";
        QTest::newRow("Fr with number") << 87 << "87 Fr"
                                        << " Φράνκιο ";
        QTest::newRow("Np two names") << 93 << "Np"
                                      << " Νεπτούνιο ή Ποσειδώνιο";
        QTest::newRow("Es kept as written") << 99 << "Es"
                                            << " Αϊνστάϊνιο ";
        QTest::newRow("Fm leading space only") << 100 << "Fm"
                                               << " Φέρμιο";
        QTest::newRow("Rf mended double r") << 104 << "Rf"
                                            << " Ραδερφόρδιο ";
        QTest::newRow("Mt leading space only") << 109 << "Mt"
                                               << " Μαϊτνέριο";
        // The elements named since the table was first drawn, each keeping the spacing of the
        // temporary name it replaces; 115 and 117 take the common form.
        QTest::newRow("Ds") << 110 << "Ds"
                            << " Νταρμστάντιο ";
        QTest::newRow("Rg") << 111 << "Rg"
                            << " Ρεντγκένιο ";
        QTest::newRow("Cn") << 112 << "Cn"
                            << " Κοπερνίκιο ";
        QTest::newRow("Nh") << 113 << "Nh"
                            << " Νιχόνιο ";
        QTest::newRow("Fl") << 114 << "Fl"
                            << " Φλερόβιο ";
        QTest::newRow("Mc once blank") << 115 << "Mc"
                                       << " Μοσκόβιο ";
        QTest::newRow("Lv no spaces") << 116 << "Lv"
                                      << "Λιβερμόριο";
        QTest::newRow("Ts once blank") << 117 << "Ts"
                                       << " Τενέσιο ";
        QTest::newRow("Og no spaces") << 118 << "Og"
                                      << "Ογκανέσσιο";
    }
    void captionsAndTooltips() {
        QFETCH(int, number);
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);
        Form01* form = program->Show<Form01>();
        auto* button = Find<QPushButton>(form, QStringLiteral("Command%1").arg(number));
        // QVERIFY leaves the function on failure, so a missing button is reported here and the
        // lines below never use a null pointer.
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), tooltip);
    }

    // Every element has its name now: the load step gives all 118 cells a caption and a
    // tooltip, none of them a temporary systematic one.
    void everyCellIsNamed() {
        Form01* form = program->Show<Form01>();
        // Matches a text starting with Un or Uu, or with Un after blanks, as the tooltips may
        // begin with a space. A bare U passes because a second letter is required.
        const QRegularExpression systematic(QStringLiteral("^U[nu]|^\\s*Un"));
        for (const ElementCell& cell : PeriodicTable::Cells) {
            auto* button = Find<QPushButton>(form, QStringLiteral("Command%1").arg(cell.Number));
            QVERIFY(button);
            const QString name = button->objectName();
            // The tooltip is trimmed first, so one made only of spaces counts as missing.
            QVERIFY2(!button->text().isEmpty() && !button->toolTip().trimmed().isEmpty(),
                     qPrintable(name));
            QVERIFY2(!systematic.match(button->text()).hasMatch() &&
                         !systematic.match(button->toolTip()).hasMatch(),
                     qPrintable(name + u' ' + button->text() + u' ' + button->toolTip()));
        }
    }

    // Period 7 is painted like period 6 above it, group by group: 115 as Bi, 116 and 117 as Po
    // and At, 118 as Rn.
    void periodSevenTakesTheColoursOfPeriodSix() {
        // Colours of period 6 by column. It is filled completely before period 7 is looked at, so
        // the comparison doesn't depend on the order of the cells. Lanthanides are left out, as
        // their columns count from another start and would overwrite entries.
        std::map<int, SystemColour> periodSix;
        for (const ElementCell& cell : PeriodicTable::Cells)
            if (cell.Place.row == CellPlace::Period && cell.Place.period == 6)
                periodSix[cell.Place.column] = cell.Colour;
        int compared = 0;
        for (const ElementCell& cell : PeriodicTable::Cells) {
            if (cell.Place.row != CellPlace::Period || cell.Place.period != 7)
                continue;
            // Must come before the lookup: operator[] would insert a default colour for an absent
            // column and the comparison would run against that.
            QVERIFY2(periodSix.count(cell.Place.column), qPrintable(QString::number(cell.Number)));
            QVERIFY2(cell.Colour == periodSix[cell.Place.column],
                     qPrintable(QString::number(cell.Number)));
            ++compared;
        }
        // Makes sure the loop really compared a full period; without it, a table with no period 7
        // cells would pass.
        QCOMPARE(compared, 18);
    }

    void cellsStandWhereTheTableSays() {
        Form01* form = program->Show<Form01>();
        const QPalette palette = QGuiApplication::palette();
        for (const ElementCell& cell : PeriodicTable::Cells) {
            const QString name = QStringLiteral("Command%1").arg(cell.Number);
            auto* button = Find<QPushButton>(form, name);
            QVERIFY2(button, qPrintable(name));
            QCOMPARE(button->geometry(),
                     Twips::Rect(cell.Left, cell.Top, PeriodicTable::WidthOf(cell), 612));
            // Elements from 110 on have the smaller caption font: 109 is still at 12 points, 110
            // at 10.8.
            QCOMPARE(button->font().pointSizeF(), cell.Number >= 110 ? 10.8 : 12.0);
            QCOMPARE(button->palette().color(QPalette::Button),
                     SystemColours::Resolve(cell.Colour, palette));
            QCOMPARE(button->text(), QString::fromUtf8(cell.Caption));
            QVERIFY(button->isEnabled());
            QVERIFY(button->isVisible());
            QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
            // The face colour is set through the palette, and a style sheet could override it
            // while the palette check above still passed.
            QVERIFY(button->styleSheet().isEmpty());
        }
    }

    // Each role set here gets a colour of its own, so a cell that took its face from another of
    // these roles, or kept the colour of the old palette, would differ from what Resolve() gives
    // for the new one.
    void cellFacesFollowAThemeChange() {
        Form01* form = program->Show<Form01>();
        const QPalette original = QGuiApplication::palette();
        QPalette theme = original;
        theme.setColor(QPalette::Button, QColor(10, 20, 30));
        theme.setColor(QPalette::Light, QColor(40, 50, 60));
        theme.setColor(QPalette::Dark, QColor(70, 80, 90));
        theme.setColor(QPalette::Shadow, QColor(1, 2, 3));
        theme.setColor(QPalette::HighlightedText, QColor(4, 5, 6));
        QApplication::setPalette(theme);
        QCoreApplication::processEvents();
        for (const ElementCell& cell : PeriodicTable::Cells) {
            auto* button = Find<QPushButton>(form, QStringLiteral("Command%1").arg(cell.Number));
            QCOMPARE(button->palette().color(QPalette::Button),
                     SystemColours::Resolve(cell.Colour, theme));
        }
        // The palette belongs to the whole application, which all tests in this run share, so the
        // original goes back for those that follow.
        QApplication::setPalette(original);
    }

    void headingsSitAboveTheTopCellOfTheirGroup() {
        // Group g's heading ends just above its top cell (at most the cells' 12-twip overlap
        // into it): period 1 for groups 1 and 18, period 2 for 2 and 13..17, period 4 for 3..12.
        for (const GridLabel& label : PeriodicTable::Labels) {
            // Labels 7 to 24 are the headings of groups 1 to 18; the others are no group headings.
            if (label.Number < 7 || label.Number > 24)
                continue;
            const int group = label.Number - 6;
            const int period = (group == 1 || group == 18)   ? 1
                               : (group == 2 || group >= 13) ? 2
                                                             : 4;
            // Label 14 is group 8, so it must start at 240 + 480 * 7 = 3600. Its top cell is in
            // period 4, and its bottom edge may lie between 2280 and 2412.
            QCOMPARE(label.Left, 240 + 480 * (group - 1));
            QVERIFY2(label.Top + label.Height >= 600 * period - 120 &&
                         label.Top + label.Height <= 600 * period + 12,
                     qPrintable(QString::number(label.Number)));
        }
    }

    void labelsAndLineAreBuilt() {
        Form01* form = program->Show<Form01>();
        const QColor green(0, 255, 125);
        for (const GridLabel& row : PeriodicTable::Labels) {
            auto* label = Find<QLabel>(form, QStringLiteral("Label%1").arg(row.Number));
            QVERIFY(label);
            QCOMPARE(label->text(), QString::fromUtf8(row.Text));
            QCOMPARE(label->geometry(), Twips::Rect(row.Left, row.Top, row.Width, row.Height));
            QCOMPARE(label->font().pointSizeF(), row.FontPoints);
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->palette().color(QPalette::Window), green);
            // Plain text keeps Qt from guessing at markup in a caption.
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY(label->wordWrap());
            QCOMPARE(bool(label->alignment() & Qt::AlignHCenter),
                     row.Alignment == LabelAlignment::Centred);
        }
        auto* title = Find<QLabel>(form, QStringLiteral("Label1"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("ΠΕΡΙΟΔΙΚΟΣ     ΠΙΝΑΚΑΣ"));
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(255, 100, 0));
        QCOMPARE(title->palette().color(QPalette::Window), green);
        QCOMPARE(title->font().pointSizeF(), 16.2);
        QCOMPARE(form->Client()->palette().color(QPalette::Window), green);

        auto* line = Find<QFrame>(form, QStringLiteral("Line1"));
        QVERIFY(line);
        QCOMPARE(line->frameShape(), QFrame::HLine);
        QCOMPARE(line->lineWidth(), 2);
        QCOMPARE(line->geometry().left(), Twips::ToPixels(3840));
        // QRect::right() is the last pixel inside, left + width - 1, so 1 is added to get the edge
        // that the twips describe.
        QCOMPARE(line->geometry().right() + 1, Twips::ToPixels(4920));
        QCOMPARE(line->height(), 2);
        // On the top edge of the headings 8, 9 and 10.
        auto* eight = Find<QLabel>(form, QStringLiteral("Label14"));
        QVERIFY(qAbs(line->geometry().center().y() - eight->geometry().top()) <= 1);
    }

    void tabOrderRunsFromTheChooserDownThroughTheCells() {
        Form01* form = program->Show<Form01>();
        // Skips what takes no tab focus of its own, such as the combo's line edit.
        const auto next = [](QWidget* widget) {
            // Steps at least once, so it never returns the widget it was given. The focus chain is
            // a ring, so the walk comes to an end as long as one named widget takes tab focus.
            do
                widget = widget->nextInFocusChain();
            while (!(widget->focusPolicy() & Qt::TabFocus) || !widget->objectName().size());
            return widget;
        };
        QWidget* widget = next(Find(form, QStringLiteral("Combo1")));
        QCOMPARE(widget->objectName(), QStringLiteral("cmdEyresh"));
        // The cells come in falling order, from Command118 right after cmdEyresh to Command1.
        for (int n = 118; n >= 1; --n) {
            widget = next(widget);
            QCOMPARE(widget->objectName(), QStringLiteral("Command%1").arg(n));
        }
        // Walking the chain doesn't move the focus, so this still shows where it stood when the
        // window opened: on the chooser.
        QCOMPARE(form->focusWidget(), Find(form, QStringLiteral("Combo1")));
    }

    void nothingMovesWhenTheWindowIsResized() {
        Form01* form = program->Show<Form01>();
        QHash<QString, QRect> before;
        const auto controls = form->Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Direct children only, so the inner parts of the combo box don't count. A control added
        // to or taken from the window changes this sum. Geometries are kept by object name, so
        // each control needs a name of its own.
        QCOMPARE(controls.size(), 118 + 25 + 3);
        for (QWidget* child : controls)
            before[child->objectName()] = child->geometry();
        // Resized only once the compositor has answered the restore.
        const QString restored = Restore(form);
        QVERIFY2(restored.isEmpty(), qPrintable(restored));
        WAIT_COMPARE(form->Client()->size(), form->ClientSize());
        // One small and one large size, so that a control tied to the right or bottom edge, or
        // placed by a layout, would show itself.
        form->resize(300, 200);
        QCoreApplication::processEvents();
        form->resize(1600, 1200);
        QCoreApplication::processEvents();
        for (QWidget* child : controls)
            QCOMPARE(child->geometry(), before.value(child->objectName()));
    }

private:
    // Created in init() and dropped in cleanup(), so it is set throughout every test function.
    std::unique_ptr<Program> program;
};

// Supplies main() with the application object that the widgets and palettes need. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestPeriodicTable)
#include "tst_periodictable.moc"
