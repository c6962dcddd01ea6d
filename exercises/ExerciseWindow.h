// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AccessibleWindow.h"
#include "ExerciseDesign.h"
#include "RandomSource.h"

#include <array>
#include <functional>

class OneShotTimer;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The one implementation behind the four exercise windows: counters and their labels, the 35
// stacked check buttons and the 36th, posing a question, the check step, the one-second
// feedback timer, the lessons' restart checkpoints, the tests' draw and the final percentage.
// A window differs from the others only through its design.
class ExerciseWindow : public AccessibleWindow {
    Q_OBJECT
public:
    explicit ExerciseWindow(const ExerciseDesign& design);

    void Load() override;

    static QString Caption();

    const ExerciseDesign& Design() const { return design; }
    qint16 Correct() const { return CorrectCount; }
    qint16 Wrong() const { return WrongCount; }
    qint16 Attempts() const { return AttemptCount; }
    qint16 Question() const { return QuestionNo; }

protected:
    void InitialFocus() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool IsLesson() const { return design.Flow == ExerciseFlow::Lesson; }
    bool IsTyped() const { return design.Input == AnswerInput::Typed; }
    QPushButton* CheckButton(int question) const { return buttons[std::size_t(question - 1)]; }
    QPushButton* Command36() const { return buttons[35]; }
    // The one check button that shows, or none (before a test's start, in its pause, after a
    // lesson's end).
    QPushButton* VisibleCheckButton() const;

    void Build();
    void BuildFocusOrder();

    void PoseQuestion(int question);
    bool RestartCheckpoint(int question);
    void DrawQuestion();
    void Check(int question);
    bool IsRight(int question) const;
    void Tick();
    void FinalMessage(const std::function<void()>& then);
    void FinishLesson();
    void StartTest();

    void ShowCorrect();
    void ShowWrong();
    void ShowAttempts();
    void ShowQuestionNo();
    void ShowCandidates(int question);

    // A screen reader hears the question and the verdict as they come, without a command.
    void Say(const QLabel* label);
    void SayQuestion();
    // The answer box is named by the prompt, and the options are posed it, only while a question
    // is open, so the focus that falls on them in a test's pause or a finished lesson never reads
    // the question just answered. Call it once the prompt is on screen.
    void PoseToReader(bool open);
    // Empties the answer box after the feedback second.
    void ClearAnswerBox();

    const ExerciseDesign& design;

    qint16 CorrectCount = 0;
    qint16 WrongCount = 0;
    qint16 AttemptCount = 0;
    qint16 QuestionNo = 0;
    qint16 SuccessPercent = 0;
    float RandomValue = 0;
    qint16 DrawnIndex = 0;
    RandomSource random;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QWidget* optionsArea = nullptr;         // inside Frame1, around the options
    std::array<QRadioButton*, 6> options{}; // Option1..Option6
    QLineEdit* Text1 = nullptr;
    std::array<QPushButton*, 36> buttons{}; // command1, Command2 .. Command36
    OneShotTimer* Timer1 = nullptr;
    QList<QWidget*> focusOrder;
};
