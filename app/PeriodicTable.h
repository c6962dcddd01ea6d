// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SystemColours.h"

#include <array>

// Where a cell stands: period and group of the main table, or the k-th cell of the two rows of
// lanthanides and actinides below it.
struct CellPlace {
    // Tells how column is to be read. Lutetium and praseodymium both have period 6 and column 3,
    // but the first is in group 3 of the main table and the second is the third lanthanide, so
    // code that compares column must look at the row as well.
    enum Row { Period, Lanthanides, Actinides };
    Row row;
    int period; // 6 for the lanthanides, 7 for the actinides
    int column; // the group, or k in the rows below the table
};

// One element button of the main window.
struct ElementCell {
    // Runs from 1 to 118 without gaps or repeats. Form01 stores the button at cells[Number - 1]
    // and sets its tooltip and palette through the same index, so a number outside that range
    // would reach past the array, and a repeated one would leave another slot null.
    int Number; // the atomic number, also the number in the control's name
    const char* Caption;
    const char* Tooltip; // the spaces around the names are meant
    // Decides the width of the cell, not its position: changing Place alone does not move the
    // button, so Left and Top have to change with it.
    CellPlace Place;
    // In the main table Left is 240 + 480 * (group - 1) and Top is 600 * period: iron, in period 4
    // and group 8, stands at 3600, 2400. Lu and Lr are the exceptions, with Left at 1320 instead
    // of 1200 to make room for their asterisks. In the rows below, Left is 1680 + 480 * (k - 1)
    // and Top is 5040 or 5760.
    int Left, Top; // twips
    // A role and not a fixed colour: Form01::PaintCellFaces resolves it against the current theme,
    // so the same row can look different on another desktop.
    SystemColour Colour;
};

// Form01 translates this to Controls::Align and treats whatever is not Centred as left aligned, so
// a third value would need its own case there.
enum class LabelAlignment { Left, Centred };

// One heading, marker or legend of the grid.
struct GridLabel {
    // Starts at 2, since Label1 is the title that Form01 creates itself, and ends at 25. The label
    // is stored at labels[Number - 1] and Form01::Load visits all the slots, so a missing number
    // would leave a null pointer there.
    int Number; // LabelN
    const char* Text;
    int Left, Top, Width, Height; // twips
    // In points, unlike the box around the text. One point is 20 twips, so 13.8 points make 276
    // twips, which fits a box 372 high.
    double FontPoints;
    LabelAlignment Alignment;
};

namespace periodic_table_rows {
// A place in the main table, with period from 1 to 7 and group from 1 to 18. The arguments are not
// checked.
constexpr CellPlace P(int period, int group) {
    return {CellPlace::Period, period, group};
}
// Here k is the atomic number minus 56: lanthanum, 57, is La(1) and ytterbium, 70, is La(14).
// Lutetium, 71, does not continue the row; the table puts it at P(6, 3).
constexpr CellPlace La(int k) {
    return {CellPlace::Lanthanides, 6, k};
}
// Here k is the atomic number minus 88, from actinium, 89, at 1 to nobelium, 102, at 14.
// Lawrencium, 103, stands at P(7, 3), just below lutetium.
constexpr CellPlace Ac(int k) {
    return {CellPlace::Actinides, 7, k};
}
// Short names for the table rows. They stay in this namespace together with P, La and Ac, so a
// file that includes the header does not get words such as Left or Face in its own scope.
constexpr SystemColour Face = SystemColour::ButtonFace;
constexpr SystemColour HlText = SystemColour::HighlightText;
constexpr SystemColour Workspace = SystemColour::AppWorkspace;
constexpr SystemColour Hl3D = SystemColour::ThreeDHighlight;
constexpr SystemColour Desktop = SystemColour::Desktop;
// In points. The label rows below use it, and PeriodicTable hands it on for the window, the
// cmdEyresh button and the cells up to number 109, so a change here reaches all of them.
constexpr double WindowFont = 12.0;
// An alignment, whereas the Left in ElementCell and GridLabel is a coordinate.
constexpr LabelAlignment Left = LabelAlignment::Left;
constexpr LabelAlignment Centred = LabelAlignment::Centred;

// clang-format off
inline constexpr std::array<ElementCell, 118> Cells{{
//   N    caption  tooltip                      place      left  top   colour
    {1,   "H",     " Υδρογόνο ",                P(1, 1),   240,  600,  Face},
    {2,   "He",    " Ήλιο ",                    P(1, 18),  8400, 600,  Face},
    {3,   "Li",    " Λίθιο ",                   P(2, 1),   240,  1200, HlText},
    {4,   "Be",    " Βηρύλλιο ",                P(2, 2),   720,  1200, HlText},
    {5,   "B",     " Βόριο ",                   P(2, 13),  6000, 1200, Workspace},
    {6,   "C",     " Άνθρακας ",                P(2, 14),  6480, 1200, Face},
    {7,   "N",     " Άζωτο ",                   P(2, 15),  6960, 1200, Face},
    {8,   "O",     " Οξυγόνο ",                 P(2, 16),  7440, 1200, Face},
    {9,   "F",     " Φθόριο  ",                 P(2, 17),  7920, 1200, Face},
    {10,  "Ne",    " Νέο ",                     P(2, 18),  8400, 1200, Face},
    {11,  "Na",    " Νάτριο ",                  P(3, 1),   240,  1800, HlText},
    {12,  "Mg",    " Μαγνήσιο ",                P(3, 2),   720,  1800, HlText},
    {13,  "Al",    " Αργίλιο ",                 P(3, 13),  6000, 1800, HlText},
    {14,  "Si",    " Πυρίτιο ",                 P(3, 14),  6480, 1800, Workspace},
    {15,  "P",     " Φώσφορος ",                P(3, 15),  6960, 1800, Face},
    {16,  "S",     " Θείο ",                    P(3, 16),  7440, 1800, Face},
    {17,  "Cl",    " Χλώριο ",                  P(3, 17),  7920, 1800, Face},
    {18,  "Ar",    " Αργό ",                    P(3, 18),  8400, 1800, Face},
    {19,  "K",     " Κάλιο ",                   P(4, 1),   240,  2400, Hl3D},
    {20,  "Ca",    " Ασβέστιο ",                P(4, 2),   720,  2400, Hl3D},
    {21,  "Sc",    " Σκάνδιο ",                 P(4, 3),   1200, 2400, Hl3D},
    {22,  "Ti",    " Τιτάνιο ",                 P(4, 4),   1680, 2400, Hl3D},
    {23,  "V",     " Βανάδιο ",                 P(4, 5),   2160, 2400, Hl3D},
    {24,  "Cr",    " Χρώμιο ",                  P(4, 6),   2640, 2400, Hl3D},
    {25,  "Mn",    " Μαγγάνιο ",                P(4, 7),   3120, 2400, Hl3D},
    {26,  "Fe",    " Σίδηρος ",                 P(4, 8),   3600, 2400, Hl3D},
    {27,  "Co",    " Κοβάλτιο ",                P(4, 9),   4080, 2400, Hl3D},
    {28,  "Ni",    " Νικέλιο ",                 P(4, 10),  4560, 2400, Hl3D},
    {29,  "Cu",    " Χαλκός ",                  P(4, 11),  5040, 2400, Hl3D},
    {30,  "Zn",    " Ψευδάργυρος ",             P(4, 12),  5520, 2400, Hl3D},
    {31,  "Ga",    " Γάλλιο ",                  P(4, 13),  6000, 2400, Hl3D},
    {32,  "Ge",    " Γερμάνιο ",                P(4, 14),  6480, 2400, Workspace},
    {33,  "As",    " Αρσενικό ",                P(4, 15),  6960, 2400, Workspace},
    {34,  "Se",    " Σελήνιο ",                 P(4, 16),  7440, 2400, Face},
    {35,  "Br",    " Βρώμιο ",                  P(4, 17),  7920, 2400, Face},
    {36,  "Kr",    " Κρυπτό ",                  P(4, 18),  8400, 2400, Face},
    {37,  "Rb",    " Ρουβίδιο ",                P(5, 1),   240,  3000, Hl3D},
    {38,  "Sr",    " Στρόντιο ",                P(5, 2),   720,  3000, Hl3D},
    {39,  "Y",     " Ύττριο ",                  P(5, 3),   1200, 3000, Hl3D},
    {40,  "Zr",    " Ζιρκόνιο ",                P(5, 4),   1680, 3000, Hl3D},
    {41,  "Nb",    " Νιόβιο ",                  P(5, 5),   2160, 3000, Hl3D},
    {42,  "Mo",    " Μολυβδαίνιο ",             P(5, 6),   2640, 3000, Hl3D},
    {43,  "Tc",    " Τεχνήτιο ",                P(5, 7),   3120, 3000, Hl3D},
    {44,  "Ru",    " Ρουθήνιο ",                P(5, 8),   3600, 3000, Hl3D},
    {45,  "Rh",    " Ρόδιο ",                   P(5, 9),   4080, 3000, Hl3D},
    {46,  "Pd",    " Παλλάδιο ",                P(5, 10),  4560, 3000, Hl3D},
    {47,  "Ag",    " Άργυρος ",                 P(5, 11),  5040, 3000, Hl3D},
    {48,  "Cd",    " Κάδμιο ",                  P(5, 12),  5520, 3000, Hl3D},
    {49,  "In",    " Ίνδιο ",                   P(5, 13),  6000, 3000, Hl3D},
    {50,  "Sn",    " Κασσίτερος ",              P(5, 14),  6480, 3000, Hl3D},
    {51,  "Sb",    " Αντιμόνιο ",               P(5, 15),  6960, 3000, Workspace},
    {52,  "Te",    " Τελλούριο ",               P(5, 16),  7440, 3000, Workspace},
    {53,  "I",     " Ιώδιο ",                   P(5, 17),  7920, 3000, Face},
    {54,  "Xe",    " Ξένο ",                    P(5, 18),  8400, 3000, Face},
    {55,  "Cs",    " Καίσιο ",                  P(6, 1),   240,  3600, Hl3D},
    {56,  "Ba",    " Βάριο ",                   P(6, 2),   720,  3600, Hl3D},
    {57,  "La",    " Λανθάνιο ",                La(1),     1680, 5040, HlText},
    {58,  "Ce",    " Δημήτριο ",                La(2),     2160, 5040, HlText},
    {59,  "Pr",    " Πρασινοδύμιο ",            La(3),     2640, 5040, HlText},
    {60,  "Nd",    " Νεοδύμιο ",                La(4),     3120, 5040, HlText},
    {61,  "Pm",    " Προμήθειο ",               La(5),     3600, 5040, HlText},
    {62,  "Sm",    "Σαμάριο",                   La(6),     4080, 5040, HlText},
    {63,  "Eu",    "Ευρώπιο",                   La(7),     4560, 5040, HlText},
    {64,  "Gd",    "Γαδολίνιο",                 La(8),     5040, 5040, HlText},
    {65,  "Tb",    "Τέρβιο",                    La(9),     5520, 5040, HlText},
    {66,  "Dy",    "Δυσπρόσιο",                 La(10),    6000, 5040, HlText},
    {67,  "Ho",    "Όλμιο",                     La(11),    6480, 5040, HlText},
    {68,  "Er",    "Έρβιο",                     La(12),    6960, 5040, HlText},
    {69,  "Tm",    "Θούλιο",                    La(13),    7440, 5040, HlText},
    {70,  "Yb",    "Υττέρβιο",                  La(14),    7920, 5040, HlText},
    {71,  "Lu",    "Λουτήτιο",                  P(6, 3),   1320, 3600, Hl3D},
    {72,  "Hf",    "Άφνιο",                     P(6, 4),   1680, 3600, Hl3D},
    {73,  "Ta",    "Ταντάλιο",                  P(6, 5),   2160, 3600, Hl3D},
    {74,  "W",     "Βολφράμιο",                 P(6, 6),   2640, 3600, Hl3D},
    {75,  "Re",    "Ρήνιο",                     P(6, 7),   3120, 3600, Hl3D},
    {76,  "Os",    "Όσμιο",                     P(6, 8),   3600, 3600, Hl3D},
    {77,  "Ir",    " Ιρίδιο ",                  P(6, 9),   4080, 3600, Hl3D},
    {78,  "Pt",    " Λευκόχρυσος ",             P(6, 10),  4560, 3600, Hl3D},
    {79,  "Au",    " Χρυσός ",                  P(6, 11),  5040, 3600, Hl3D},
    {80,  "Hg",    " Υδράργυρος ",              P(6, 12),  5520, 3600, Hl3D},
    {81,  "Tl",    " Θάλλιο ",                  P(6, 13),  6000, 3600, Hl3D},
    {82,  "Pb",    " Μόλυβδος ",                P(6, 14),  6480, 3600, Hl3D},
    {83,  "Bi",    " Βισμούθιο ",               P(6, 15),  6960, 3600, Hl3D},
    {84,  "Po",    " Πολώνιο ",                 P(6, 16),  7440, 3600, Workspace},
    {85,  "At",    " Άστατο ",                  P(6, 17),  7920, 3600, Workspace},
    {86,  "Rn",    " Ραδόνιο ",                 P(6, 18),  8400, 3600, Face},
    {87,  "87 Fr", " Φράνκιο ",                 P(7, 1),   240,  4200, Hl3D},
    {88,  "Ra",    " Ράδιο ",                   P(7, 2),   720,  4200, Hl3D},
    {89,  "Ac",    " Ακτίνιο ",                 Ac(1),     1680, 5760, HlText},
    {90,  "Th",    " Θόριο ",                   Ac(2),     2160, 5760, HlText},
    {91,  "Pa",    " Πρωτακτίνιο ",             Ac(3),     2640, 5760, HlText},
    {92,  "U",     " Ουράνιο ",                 Ac(4),     3120, 5760, HlText},
    {93,  "Np",    " Νεπτούνιο ή Ποσειδώνιο",   Ac(5),     3600, 5760, HlText},
    {94,  "Pu",    " Πλουτώνιο ",               Ac(6),     4080, 5760, HlText},
    {95,  "Am",    " Αμερίκιο ",                Ac(7),     4560, 5760, HlText},
    {96,  "Cm",    " Κιούριο ",                 Ac(8),     5040, 5760, HlText},
    {97,  "Bk",    " Μπερκέλιο ",               Ac(9),     5520, 5760, HlText},
    {98,  "Cf",    " Καλιφόρνιο ",              Ac(10),    6000, 5760, HlText},
    {99,  "Es",    " Αϊνστάϊνιο ",              Ac(11),    6480, 5760, HlText},
    {100, "Fm",    " Φέρμιο",                   Ac(12),    6960, 5760, HlText},
    {101, "Md",    " Μεντελέβιο ",              Ac(13),    7440, 5760, HlText},
    {102, "No",    " Νομπέλιο",                 Ac(14),    7920, 5760, HlText},
    {103, "Lr",    " Λωρένσιο ",                P(7, 3),   1320, 4200, Hl3D},
    {104, "Rf",    " Ραδερφόρδιο ",             P(7, 4),   1680, 4200, Hl3D},
    {105, "Db",    " Δούβνιο ",                 P(7, 5),   2160, 4200, Hl3D},
    {106, "Sg",    " Σημπόργκιο ",              P(7, 6),   2640, 4200, Hl3D},
    {107, "Bh",    " Μπόριο ",                  P(7, 7),   3120, 4200, Hl3D},
    {108, "Hs",    " Χάσσιο ",                  P(7, 8),   3600, 4200, Hl3D},
    {109, "Mt",    " Μαϊτνέριο",                P(7, 9),   4080, 4200, Hl3D},
    {110, "Ds",    " Νταρμστάντιο ",            P(7, 10),  4560, 4200, Hl3D},
    {111, "Rg",    " Ρεντγκένιο ",              P(7, 11),  5040, 4200, Hl3D},
    {112, "Cn",    " Κοπερνίκιο ",              P(7, 12),  5520, 4200, Hl3D},
    {113, "Nh",    " Νιχόνιο ",                 P(7, 13),  6000, 4200, Hl3D},
    {114, "Fl",    " Φλερόβιο ",                P(7, 14),  6480, 4200, Hl3D},
    {115, "Mc",    " Μοσκόβιο ",                P(7, 15),  6960, 4200, Hl3D},
    {116, "Lv",    "Λιβερμόριο",                P(7, 16),  7440, 4200, Workspace},
    {117, "Ts",    " Τενέσιο ",                 P(7, 17),  7920, 4200, Workspace},
    {118, "Og",    "Ογκανέσσιο",                P(7, 18),  8400, 4200, Face},
}};

// The headings of groups 3 to 12 end on one line: 1680 + 612 and 1920 + 372 both give 2292. The
// asterisks fill the gap before the narrow cells, reaching 1200 + 132 = 1332 where the cell starts
// at 1320. The two before Lr are stacked from 4200 down to 4560 + 252 = 4812, the height of one
// cell. The VIIIB box ends at 3600 + 1452 = 5052, the right edge of group 10.
inline constexpr std::array<GridLabel, 24> Labels{{
//  N   text             left  top   width height font      alignment
    {2,  "*",             1200, 3600, 132,  612, 16.2,       Left}, // marker before Lu
    {3,  "*",             1200, 4200, 132,  372, 13.8,       Left}, // upper marker before Lr
    {5,  "*",             1200, 4560, 132,  252, 13.8,       Left}, // lower marker before Lr; with Label3 it reads as two asterisks
    {4,  "*Λανθανίδες:",  0,    5280, 1692, 372, 13.8,       Left}, // legend of the lanthanide row
    {6,  "** Ακτινίδες:", 0,    6000, 1692, 372, 13.8,       Left}, // legend of the actinide row
    {7,  " IA 1",         240,  0,    492,  612, WindowFont, Centred}, // heading of group 1
    {8,  "IIA 2",         720,  600,  492,  612, WindowFont, Centred}, // heading of group 2
    {9,  "IIIB 3",        1200, 1680, 492,  612, WindowFont, Centred}, // heading of group 3
    {10, "IVB 4",         1680, 1680, 492,  612, WindowFont, Centred}, // heading of group 4
    {11, " VB 5",         2160, 1680, 492,  612, WindowFont, Centred}, // heading of group 5
    {12, "VIB 6",         2640, 1680, 492,  612, WindowFont, Centred}, // heading of group 6
    {13, "VIIB 7",        3120, 1680, 492,  612, WindowFont, Centred}, // heading of group 7
    {14, "8",             3600, 1920, 492,  372, WindowFont, Centred}, // heading of group 8
    {15, "9",             4080, 1920, 492,  372, WindowFont, Centred}, // heading of group 9
    {16, "10",            4560, 1920, 492,  372, WindowFont, Centred}, // heading of group 10
    {17, " IB 11",        5040, 1680, 492,  612, WindowFont, Centred}, // heading of group 11
    {18, " IIB 12",       5520, 1680, 492,  612, WindowFont, Centred}, // heading of group 12
    {19, "IIIA 13",       6000, 480,  492,  612, WindowFont, Centred}, // heading of group 13
    {20, "IV 14",         6480, 480,  492,  612, WindowFont, Centred}, // heading of group 14
    {21, " VA 15",        6960, 480,  492,  612, WindowFont, Centred}, // heading of group 15
    {22, " VI 16",        7440, 480,  492,  612, WindowFont, Centred}, // heading of group 16
    {23, "VII 17",        7920, 480,  492,  612, WindowFont, Centred}, // heading of group 17
    {24, "VIII 18",       8400, 0,    492,  612, WindowFont, Centred}, // heading of group 18
    {25, "VIIIB",         3600, 1560, 1452, 252, WindowFont, Centred}, // common heading over groups 8 to 10
}};
// clang-format on
} // namespace periodic_table_rows

// The periodic table as the main window draws it, in twips.
class PeriodicTable {
public:
    // A reference and not a copy, so both names lead to the one array in periodic_table_rows.
    // Form01 walks it for the window size, the buttons, the tooltips and the palettes, so an
    // edited row reaches all four.
    static constexpr const auto& Cells = periodic_table_rows::Cells;
    static constexpr const auto& Labels = periodic_table_rows::Labels;

    // Cells are placed 480 apart across and 600 down, so a cell of 492 by 612 overlaps its
    // neighbour by 12 twips and no gap shows. A narrow cell starts 120 further right and is 120
    // narrower, so it ends where a normal one would: 1320 + 372 = 1200 + 492 = 1692.
    static constexpr int CellWidth = 492, NarrowCellWidth = 372, CellHeight = 612;
    static constexpr double WindowFont = periodic_table_rows::WindowFont, LastRowsFont = 10.8;

    // Line1 lies under "VIIIB", on the top edge of the headings 8, 9 and 10.
    static constexpr int LineLeft = 3840, LineRight = 4920, LineTop = 1920, LinePixels = 2;

    static constexpr bool IsNarrow(const ElementCell& cell) {
        // True for Lu and Lr alone. The row test is needed because La(3) and Ac(3), praseodymium
        // and protactinium, also have column 3 and period 6 or 7. The period test keeps scandium
        // and yttrium, in periods 4 and 5, at full width.
        return cell.Place.row == CellPlace::Period && cell.Place.column == 3 &&
               cell.Place.period >= 6;
    }
    // Form01 uses this both to size the button and to work out the window's extent, so the two
    // agree.
    static constexpr int WidthOf(const ElementCell& cell) {
        return IsNarrow(cell) ? NarrowCellWidth : CellWidth;
    }
    static constexpr double FontOf(const ElementCell& cell) {
        // Goes by the number and not by the period: meitnerium, 109, keeps 12 points, while its
        // neighbours from 110 to 118 in the same row get 10.8.
        return cell.Number >= 110 ? LastRowsFont : WindowFont;
    }
};
