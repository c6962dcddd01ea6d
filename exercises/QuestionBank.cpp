// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuestionBank.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>

namespace {

// Every "O" in the table is the Latin letter except this look-alike wrong candidate.
constexpr const char* Omicron = "\u039F"; // GREEK CAPITAL LETTER OMICRON

// Question 1 holds the tests' name and question 10 the lesson's fourth candidate; the lookups
// apply the other windows' variants.
// clang-format off
constexpr std::array<Question, QuestionBank::Count> Questions{{
    //  Name            Symbol  Option1 .. Option6                      Right
    { 1, "υδρογόνο",    "H",  {"He", "H",  "Hg", "I",  "N",  "Y"},     2},
    { 2, "Ήλιο",        "He", {"He", "H",  "Fe", "I",  "Cl", "Cu"},    1},
    { 3, "Ιώδιο",       "I",  {"He", "H",  "Yt", "I",  "Y",  "C"},     4},
    { 4, "οξυγόνο",     "O",  {"N",  "Os", "S",  "C",  "U",  "O"},     6},
    { 5, "χλώριο",      "Cl", {"Cu", "Xe", "Cr", "S",  "Cl", "C"},     5},
    { 6, "Ασβέστιο",    "Ca", {"Ag", "Ar", "Ca", "C",  "N",  "As"},    3},
    { 7, "Άνθρακας",    "C",  {"C",  "Ar", "Au", "Cu", "N",  Omicron}, 1},
    { 8, "Άζωτο",       "N",  {"As", "H",  "C",  "Al", "N",  Omicron}, 5},
    { 9, "Νάτριο",      "Na", {"Na", "Ca", "Zn", "K",  "N",  "Li"},    1},
    {10, "θείο",        "S",  {"U",  "S",  "Cu", "Zn", "N",  "P"},     2},
    {11, "Κάλιο",       "K",  {"K",  "Ca", "Sn", "C",  "N",  "Cl"},    1},
    {12, "Σίδηρος",     "Fe", {"Zn", "S",  "Ce", "Sn", "Mg", "Fe"},    6},
    {13, "Φθόριο",      "F",  {"Fr", "Cr", "F",  "I",  "P",  "U"},     3},
    {14, "Αργίλιο",     "Al", {"Ar", "Ag", "C",  "Hg", "Al", "Au"},    5},
    {15, "Μόλυβδος",    "Pb", {"Mo", "Pb", "Zn", "Pd", "Mg", "Mn"},    2},
    {16, "Άργυρος",     "Ag", {"Ar", "C",  "Ca", "Ag", "As", "Hg"},    4},
    {17, "Αργό",        "Ar", {"Ar", "C",  "Ca", "Ag", "As", "Hg"},    1},
    {18, "Λίθιο",       "Li", {"Ti", "Fr", "Ni", "Ag", "Li", "Hg"},    5},
    {19, "Μαγγάνιο",    "Mn", {"Pb", "Mn", "Mg", "Au", "Zn", "Hg"},    2},
    {20, "Ψευδάργυρος", "Zn", {"Mg", "Cr", "Sn", "Ag", "Zn", "Hg"},    5},
    {21, "Μαγνήσιο",    "Mg", {"Mn", "Cr", "Sn", "Ag", "Zn", "Mg"},    6},
    {22, "Αρσενικό",    "As", {"Ar", "s",  "Sn", "Ag", "As", "Sr"},    5},
    {23, "χρώμιο",      "Cr", {"Cu", "Cr", "Sn", "Cl", "Zn", "Hg"},    2},
    {24, "Βάριο",       "Ba", {"B",  "Ba", "Ca", "Br", "V",  "Sr"},    2},
    {25, "Κασσίτερος",  "Sn", {"Mg", "Cr", "Sn", "Sd", "Zn", "Hg"},    3},
    {26, "Βρώμιο",      "Br", {"Br", "Cr", "B",  "V",  "U",  "Fe"},    1},
    {27, "Λευκόχρυσος", "Pt", {"Li", "Au", "Cu", "Ag", "Pb", "Pt"},    6},
    {28, "Νέο",         "Ne", {"Ni", "Ne", "N",  "H",  "S",  "Xe"},    2},
    {29, "Νικέλιο",     "Ni", {"Ni", "N",  "Ti", "Fe", "Pd", "Pt"},    1},
    {30, "Ουράνιο",     "U",  {"O",  "Y",  "U",  "Cu", "P",  "C"},     3},
    {31, "Πυρίτιο",     "Si", {"Se", "P",  "Pb", "Pd", "Si", "S"},     5},
    {32, "Χαλκός",      "Cu", {"C",  "Cr", "Xe", "Cu", "Au", "Sn"},    4},
    {33, "Χρυσός",      "Au", {"Cr", "Ag", "Au", "Pt", "Ti", "Xe"},    3},
    {34, "Υδράργυρος",  "Hg", {"H",  "Y",  "Hg", "I",  "Zn", "Sn"},    3},
    {35, "Ξένο",        "Xe", {"Se", "Xe", "Ar", "Cl", "C",  "Ca"},    2},
}};
// clang-format on

// At() finds a question by its position, so a dropped or swapped row must not get through.
constexpr bool NumberedInOrder() {
    for (std::size_t i = 0; i < Questions.size(); ++i)
        if (Questions[i].Number != static_cast<int>(i + 1))
            return false;
    return true;
}
static_assert(NumberedInOrder());

bool IsLesson(ExerciseKind kind) {
    return kind == ExerciseKind::MultipleChoiceLesson || kind == ExerciseKind::SymbolLesson;
}

void AssertValid([[maybe_unused]] int number, [[maybe_unused]] ExerciseKind kind) {
    Q_ASSERT(number >= 1 && number <= QuestionBank::Count);
    Q_ASSERT(kind >= ExerciseKind::MultipleChoiceLesson && kind <= ExerciseKind::SymbolTest);
}

} // namespace

const Question& QuestionBank::At(int number) {
    Q_ASSERT(number >= 1 && number <= Count);
    return Questions[static_cast<std::size_t>(number - 1)];
}

QString QuestionBank::PromptFor(int number, ExerciseKind kind) {
    AssertValid(number, kind);
    // The lessons name hydrogen in the genitive, the tests in the nominative.
    const char* name = number == 1 && IsLesson(kind) ? "υδρογόνου" : At(number).ElementName;
    return QStringLiteral("Το σύμβολο του στοιχείου ") + QString::fromUtf8(name) +
           QStringLiteral(" είναι:");
}

std::array<QString, 6> QuestionBank::CandidatesFor(int number, ExerciseKind kind) {
    AssertValid(number, kind);
    std::array<QString, 6> captions;
    std::ranges::transform(At(number).Candidates, captions.begin(),
                           [](const char* text) { return QString::fromUtf8(text); });
    // The multiple-choice test offers tin where the lesson offers zinc.
    if (number == 10 && kind == ExerciseKind::MultipleChoiceTest)
        captions[3] = QStringLiteral("Sn");
    return captions;
}

QString QuestionBank::RightAnswerTextFor(int number, ExerciseKind kind) {
    AssertValid(number, kind);
    // The symbol-writing lesson praises every question alike; the other windows keep their
    // capitalised and padded exceptions, spaces included.
    if (kind != ExerciseKind::SymbolLesson) {
        if (number == 2 || number == 3)
            return QStringLiteral("Σωστά");
        if (number == 18)
            return QStringLiteral(" σωστά  ");
    }
    return QStringLiteral("σωστά");
}

QString QuestionBank::SymbolOf(int number) {
    return QString::fromUtf8(At(number).Symbol);
}

int QuestionBank::RightPositionOf(int number) {
    return At(number).RightPosition;
}
