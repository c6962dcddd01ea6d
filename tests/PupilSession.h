// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseWindow.h"
#include "OneShotTimer.h"
#include "Program.h"
#include "RandomSource.h"
#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <deque>
#include <memory>

// A pupil at the keyboard and mouse: opens exercises from the main window, ticks, types,
// presses the one visible button and lets the feedback second pass. Message boxes are
// recorded, the timer ticks only when told and the random source plays a script, so nothing
// waits for real time.
class PupilSession {
public:
    PupilSession();
    ~PupilSession();

    Program program;
    ScriptedMessages messages;
    std::deque<float> randomValues; // played by every test window; empty means "refuse"

    // Chooses entry `kind` of the chooser and presses "Εύρεση".
    ExerciseWindow* Open(int kind);
    Form01* Main() const { return program.Find<Form01>(); }

    // The names of the push buttons of the window that are not hidden.
    static QStringList VisibleButtons(const ExerciseWindow* window);
    static QString LabelText(const ExerciseWindow* window, const QString& label);

    // Ticks OptionN (1..6).
    static bool TickOption(ExerciseWindow* window, int option);
    // Empties Text1 and types the text key by key.
    static bool TypeAnswer(ExerciseWindow* window, const QString& text);
    // Presses the one visible push button, whatever it is.
    static bool Press(ExerciseWindow* window);
    // Lets the pending feedback second pass; fails if no tick is pending.
    static bool TickTimer(ExerciseWindow* window);
    static bool TimerArmed(const ExerciseWindow* window);

    // The question on screen: the number of the visible check button, or 0.
    static int QuestionOnScreen(const ExerciseWindow* window);
    // Answers the question on screen right or wrong through the window's own input.
    static bool AnswerRight(ExerciseWindow* window);
    static bool AnswerWrong(ExerciseWindow* window);

private:
    RandomSource::Script previousScript;
};

// A fresh session for every test function; afterwards no window of the program is left.
class SessionTest : public QObject {
    Q_OBJECT
protected slots:
    void init();
    void cleanup();

protected:
    std::unique_ptr<PupilSession> session;
};

// What the program says, as the pupil reads it.
namespace said {
inline const QString Final = QStringLiteral(" Το απόλυτο ποσοστό επιτυχία σου ήταν  ");
inline const QString Notice = QStringLiteral(" Το πληκτρολόγιο   πρέπει  να  είναι  στα   Αγγλικά");
inline const QString Restart5 =
    QStringLiteral("Λυπάμαι αλλά έκανες αρκετά λάθη .     Πρέπει να ξανααρχίσεις απο την αρχή");
inline const QString Restart6 =
    QStringLiteral("Λυπάμαι αλλά έκανες αρκετά λάθη .      Πρέπει να ξανααρχίσεις απο την αρχή");
inline const QString Restart4 =
    QStringLiteral("Λυπάμαι αλλά έκανες αρκετά λάθη .    Πρέπει να ξαναρχίσεις απο την αρχή");
} // namespace said

inline QString Text(const ExerciseWindow* window, const char* label) {
    return PupilSession::LabelText(window, QString::fromLatin1(label));
}

// The rows of a _data() function with one column "kind": the named exercise windows.
void AddLessonKinds(); // 0 and 1
void AddTestKinds();   // 2 and 3
void AddTypedKinds();  // 1 and 3

// The rows of a _data() function: texts a pupil might type for hydrogen's "H" (columns
// "typed" and "right"); only the symbol itself is right.
void AddTypedAnswersForHydrogen();

// The value of the random source that draws question k.
inline float Draws(int question) {
    return (float(question) + 0.5f) / 36.0f;
}

// One step of the pupil's; the test stops at the first that could not be taken.
#define PUPIL(step) QVERIFY2((step), #step)
