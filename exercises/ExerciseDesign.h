// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseKind.h"
#include "FixedWindow.h"

#include <array>

// What sets one exercise window apart from the other three. Everything else is shared.
struct ExercisePlace {
    int Left, Top, Width, Height; // twips
};

struct ExerciseLayout {
    ExercisePlace Label1, Label2, Label3, Label4, Label5, Label6;
    ExercisePlace Input;   // Frame1 or Text1
    ExercisePlace Buttons; // all 36 push buttons, on top of each other
};

enum class AnswerInput { Options, Typed };
enum class ExerciseFlow { Lesson, Test };
// The tab orders the windows follow; hidden buttons are skipped.
enum class FocusOrder {
    OptionsAmongButtons, // Option1..4, command1, Command2..4, Option5, Command5..32,
                         // Option6, Command33..36
    ButtonsDownThenText, // Command35 .. command1, Text1, Command36
    StartThenTextThenUp, // Command36, Text1, command1 .. Command35
};

struct ExerciseDesign {
    const char* Name;
    ExerciseKind Kind;
    ExerciseFlow Flow;
    AnswerInput Input;
    FixedWindow::Border Border;
    FixedWindow::Placement Placement;
    int ClientWidth, ClientHeight; // twips
    const char* MenuName;          // nullptr: no menu bar
    const ExerciseLayout& Layout;
    FocusOrder Focus;
    // Shown before questions 11, 21 and 31 when a lesson restarts; tests have none.
    std::array<const char*, 3> RestartMessages;
    // The multiple-choice lesson leaves the timer alone on a right answer to question 18.
    bool Question18KeepsTimer;
};

namespace exercise_designs {
// clang-format off
//                                           Label1                  Label2                 Label3                Label4                 Label5                  Label6                 answer input           all 36 buttons
inline constexpr ExerciseLayout ChoiceLayout{{4080, 1920, 4212, 1212}, {3600, 480, 1932, 612}, {960, 480, 2292, 492}, {5400, 1440, 2292, 372}, {4080, 4320, 4212, 1452}, {5760, 480, 2532, 732}, {720, 1680, 2892, 4452}, {4560, 3600, 2532, 612}};
inline constexpr ExerciseLayout LessonTypedLayout{{360, 2640, 4212, 732}, {3600, 1200, 1932, 612}, {960, 1200, 2292, 492}, {1440, 2160, 2292, 372}, {4080, 5040, 4212, 1452}, {5760, 1200, 2532, 732}, {1080, 3720, 1212, 432}, {4560, 4320, 2532, 612}};
inline constexpr ExerciseLayout TestTypedLayout{{240, 2280, 4212, 732}, {3480, 840, 1932, 612}, {840, 840, 2292, 492}, {1320, 1800, 2292, 372}, {3960, 4680, 4212, 1452}, {5640, 840, 2532, 732}, {960, 3360, 1212, 432}, {4440, 3960, 2532, 612}};

// Inside Frame1, relative to the frame.
inline constexpr std::array<ExercisePlace, 6> OptionPlaces{{
    {240, 360, 2532, 492}, {240, 960, 2532, 492}, {240, 1560, 2532, 372},
    {240, 2160, 2532, 372}, {240, 2760, 2532, 492}, {240, 3360, 2052, 372},
}};

inline constexpr const char* Restart5 = "Λυπάμαι αλλά έκανες αρκετά λάθη .     Πρέπει να ξανααρχίσεις απο την αρχή";
inline constexpr const char* Restart6 = "Λυπάμαι αλλά έκανες αρκετά λάθη .      Πρέπει να ξανααρχίσεις απο την αρχή";
inline constexpr const char* Restart4 = "Λυπάμαι αλλά έκανες αρκετά λάθη .    Πρέπει να ξαναρχίσεις απο την αρχή";

using B = FixedWindow::Border;
using P = FixedWindow::Placement;
//                        name     kind                               flow                  input                border          placement         client       menu    layout             focus order                      restart messages before 11, 21, 31   q18 keeps timer
inline constexpr ExerciseDesign Form1{"Form1", ExerciseKind::MultipleChoiceLesson, ExerciseFlow::Lesson, AnswerInput::Options, B::FixedDialog, P::Centred,      8808, 6408, "ΜνΑ",  ChoiceLayout,      FocusOrder::OptionsAmongButtons, {Restart5, Restart5, Restart5},      true};
inline constexpr ExerciseDesign Form2{"Form2", ExerciseKind::SymbolLesson,         ExerciseFlow::Lesson, AnswerInput::Typed,   B::Sizable,     P::Centred,      8520, 7320, "μνΑ",  LessonTypedLayout, FocusOrder::ButtonsDownThenText, {Restart5, Restart6, Restart4},      false};
inline constexpr ExerciseDesign Form4{"Form4", ExerciseKind::MultipleChoiceTest,   ExerciseFlow::Test,   AnswerInput::Options, B::FixedDialog, P::Centred,      8808, 6408, "ΜνΑ",  ChoiceLayout,      FocusOrder::OptionsAmongButtons, {nullptr, nullptr, nullptr},        false};
inline constexpr ExerciseDesign Form5{"Form5", ExerciseKind::SymbolTest,           ExerciseFlow::Test,   AnswerInput::Typed,   B::Sizable,     P::SystemPlaced, 8556, 7344, nullptr, TestTypedLayout, FocusOrder::StartThenTextThenUp, {nullptr, nullptr, nullptr},        false};
// clang-format on
} // namespace exercise_designs
