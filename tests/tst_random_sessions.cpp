// SPDX-License-Identifier: GPL-3.0-or-later
// Whole pupil sessions of random commands through the real widgets, each command checked
// against a small model of the program: which windows are open, what each exercise window
// counts and shows, which message boxes come and what the random source is asked for.
//
// CTest runs one fixed seed (see tests/CMakeLists.txt). A failure prints the seed, the shrunk
// list of commands and what differed. The same RC_PARAMS replays the run case for case, since
// nothing else in a session is random (the timer, the boxes and the random source are all
// scripted), so with QT_QPA_PLATFORM=offscreen
//   RC_PARAMS="seed=20251222 max_success=1000 max_size=100" tests/tst_random_sessions
// fails again the same way; the RC_PARAMS="reproduce=..." that RapidCheck prints at the end
// replays only the shrunk session.
//
// With ZARTELIO_SESSION_COMMANDS=N set, the binary runs N commands in batches of fresh seeds
// instead, and prints how many ran, the base seed and how many sessions broke an invariant.
#include "PupilSession.h"
#include "QuestionBank.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QTest>

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#ifdef ZARTELIO_WINDOW_SYSTEM_EVENTS
#include <qpa/qwindowsysteminterface_p.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' allocator count (GCC ships no header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(Q_OS_WIN)
#include <windows.h>
#else
#include <malloc.h>
#endif

#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <limits>
#include <sstream>

namespace {

const QString Notice = QStringLiteral(" Το πληκτρολόγιο   πρέπει  να  είναι  στα   Αγγλικά");
const QString NoChoice = QStringLiteral("Διάλεξε πρώτα  κάποια κατηγορία");
const QString Final = QStringLiteral(" Το απόλυτο ποσοστό επιτυχία σου ήταν  ");
const QString Restart5 =
    QStringLiteral("Λυπάμαι αλλά έκανες αρκετά λάθη .     Πρέπει να ξανααρχίσεις απο την αρχή");
const QString Restart6 =
    QStringLiteral("Λυπάμαι αλλά έκανες αρκετά λάθη .      Πρέπει να ξανααρχίσεις απο την αρχή");
const QString Restart4 =
    QStringLiteral("Λυπάμαι αλλά έκανες αρκετά λάθη .    Πρέπει να ξαναρχίσεις απο την αρχή");
const QString GoodLuck = QStringLiteral("Καλή επιτυχία");
const QString TryAgain = QStringLiteral("λάθος ξαναπροσπάθησε");
const QString Blank = QStringLiteral("  ");
const std::array<QString, 4> Entries{
    QStringLiteral("Εκμάθηση με ερωτήσεις πολλαπλής επιλογής"),
    QStringLiteral("Εκμάθηση στη γραφή των συμβόλων των στοιχείων"),
    QStringLiteral("Test πολλαπλής επιλογής"),
    QStringLiteral("Test στη γραφή των συμβόλων των στοιχείων"),
};

// The seven windows, in the order the program keeps them; the last four are the exercise
// kinds 0..3.
enum Slot { Form01Slot, Form02Slot, Form03Slot, Form1Slot, Form2Slot, Form4Slot, Form5Slot };
constexpr int SlotCount = 7;
constexpr std::array<const char*, SlotCount> SlotNames{"Form01", "Form02", "Form03", "Form1",
                                                       "Form2",  "Form4",  "Form5"};
constexpr int SlotOf(int kind) {
    return Form1Slot + kind;
}
constexpr bool IsLesson(int kind) {
    return kind < 2;
}
constexpr bool IsTyped(int kind) {
    return kind % 2 == 1;
}
ExerciseKind KindOf(int kind) {
    return static_cast<ExerciseKind>(kind);
}
QString CheckName(int question) {
    return question == 1 ? QStringLiteral("command1") : QStringLiteral("Command%1").arg(question);
}
constexpr int CounterMax = std::numeric_limits<qint16>::max();
int Increment(int counter) {
    return counter == CounterMax ? counter : counter + 1;
}

// Printable form of a text for the command list: control, format and surrogate code units are
// escaped, long texts shortened.
std::string Shown(const QString& text) {
    std::string out = "\"";
    const qsizetype shown = std::min<qsizetype>(text.size(), 160);
    for (qsizetype i = 0; i < shown; ++i) {
        const QChar c = text.at(i);
        if (c == u'"' || c == u'\\')
            out += '\\';
        if (c.isPrint() && !c.isSurrogate() && c.category() != QChar::Other_Format)
            out += QString(c).toStdString();
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0')).toStdString();
    }
    if (shown < text.size())
        out += "...(" + std::to_string(text.size()) + " chars)";
    return out + "\"";
}

// What the platform told the windows (shown, exposed, moved, activated) waits in Qt's queue
// until an event loop delivers it. The sessions run none, so that nothing but their commands
// moves the program, and kept there it piled up, some 120 bytes a command; it goes as each
// command settles, undelivered as before.
void DropWindowSystemEvents() {
#ifdef ZARTELIO_WINDOW_SYSTEM_EVENTS
    QWindowSystemInterfacePrivate::windowSystemEventQueue.clear();
#endif
}

// ---------------------------------------------------------------------------------------------
// The model

struct Exercise {
    int correct = 0, wrong = 0, attempts = 0, questionNo = 0;
    int onScreen = 0;      // the question whose check button is visible, 0 for none
    bool started = false;  // tests: "Έναρξη" has been pressed
    bool finished = false; // lessons: "Τέλος" is shown
    bool armed = false;
    int ticked = 0;   // the option the pupil ticked last, 0 for none
    int captions = 0; // the question whose candidates the options show, 0 for blank
    QString label1, label5, text;
};

struct Model {
    std::array<bool, SlotCount> open{};
    std::array<int, SlotCount> openings{}; // how often each window has been created so far
    int combo = -1;
    std::array<Exercise, 4> exercises{};
    std::vector<float> script; // random values queued and not yet drawn, first in front
    bool boxTicks = false;     // pending ticks come while a message box is up
    int current = -1;          // the exercise window the pupil works in, -1 for none

    static Model Started() {
        Model model;
        model.open[Form01Slot] = true;
        model.openings[Form01Slot] = 1;
        return model;
    }
    bool AnyOpen() const { return std::find(open.begin(), open.end(), true) != open.end(); }
    std::vector<int> OpenKinds(bool (*fits)(int) = nullptr) const {
        std::vector<int> kinds;
        for (int kind = 0; kind < 4; ++kind)
            if (open[std::size_t(SlotOf(kind))] && (!fits || fits(kind)))
                kinds.push_back(kind);
        return kinds;
    }
    const Exercise& At(int kind) const { return exercises[std::size_t(kind)]; }
    Exercise& At(int kind) { return exercises[std::size_t(kind)]; }
    bool IsOpen(int slot) const { return open[std::size_t(slot)]; }
    // The push buttons that should be visible in exercise window `kind`.
    QStringList Visible(int kind) const {
        const Exercise& e = At(kind);
        if (IsLesson(kind) ? e.finished : !e.started)
            return {QStringLiteral("Command36")};
        return e.onScreen ? QStringList{CheckName(e.onScreen)} : QStringList{};
    }
};

// An unscripted draw gets this value, in the program and in the model alike.
constexpr float UnscriptedDraw = 0.5f;

// What the program should do, step by step on the model, and which messages it should show.
class Predict {
public:
    Predict(Model& model_, QStringList& said_)
        : m(model_)
        , said(said_) {}

    void Launch() {
        switch (m.combo) {
        case 0:
            Open(0);
            break;
        case 1:
            Say(Notice);
            Open(1);
            break;
        case 2:
            Open(2);
            break;
        case 3:
            Open(3);
            Say(Notice);
            break;
        default:
            Say(NoChoice);
        }
    }

    void Show(int slot) {
        if (m.IsOpen(slot))
            return;
        m.open[std::size_t(slot)] = true;
        ++m.openings[std::size_t(slot)];
    }

    void Open(int kind) {
        m.current = kind;
        if (m.IsOpen(SlotOf(kind)))
            return;
        Show(SlotOf(kind));
        m.At(kind) = Exercise{};
        Load(kind);
    }

    void Load(int kind) {
        Exercise& e = m.At(kind);
        e.correct = e.wrong = e.attempts = 0;
        e.questionNo = IsLesson(kind) ? 1 : 0;
        e.label5 = GoodLuck;
        if (IsTyped(kind))
            e.text.clear();
        if (IsLesson(kind)) {
            e.label1 = QuestionBank::PromptFor(1, KindOf(kind));
            if (!IsTyped(kind))
                e.captions = 1;
            e.onScreen = 1;
            e.finished = false;
        } else {
            e.onScreen = 0;
            e.started = false;
        }
    }

    void Pose(int kind, int question) {
        Exercise& e = m.At(kind);
        if (IsLesson(kind) && (question == 11 || question == 21 || question == 31)) {
            const int checkpoint = (question - 11) / 10;
            if (e.wrong > 4 * (checkpoint + 1)) {
                const std::array<QString, 3> form1{Restart5, Restart5, Restart5};
                const std::array<QString, 3> form2{Restart5, Restart6, Restart4};
                Say((kind == 0 ? form1 : form2)[std::size_t(checkpoint)]);
                Load(kind);
                return;
            }
        }
        e.questionNo = Increment(e.questionNo);
        e.label1 = QuestionBank::PromptFor(question, KindOf(kind));
        if (!IsTyped(kind))
            e.captions = question;
        e.onScreen = question;
    }

    void Draw(int kind) {
        for (;;) {
            float value = UnscriptedDraw;
            if (!m.script.empty()) {
                value = m.script.front();
                m.script.erase(m.script.begin());
            }
            const double whole = std::floor(double(value) * 36.0);
            if (whole >= 1 && whole <= 35) {
                Pose(kind, int(whole));
                return;
            }
        }
    }

    void Check(int kind) {
        Exercise& e = m.At(kind);
        const int question = e.onScreen;
        e.attempts = Increment(e.attempts);
        const bool right = IsTyped(kind) ? e.text == QuestionBank::SymbolOf(question)
                                         : e.ticked == QuestionBank::RightPositionOf(question);
        if (!right) {
            e.wrong = Increment(e.wrong);
            e.label5 = TryAgain;
            return;
        }
        e.correct = Increment(e.correct);
        e.label5 = QuestionBank::RightAnswerTextFor(question, KindOf(kind));
        if (!IsLesson(kind)) {
            e.onScreen = 0;
            e.armed = true;
            return;
        }
        if (!(kind == 0 && question == 18))
            e.armed = true;
        if (question < 35) {
            Pose(kind, question + 1);
            return;
        }
        FinalMessage(kind);
        m.At(kind).finished = true;
        m.At(kind).onScreen = 0;
    }

    void Tick(int kind) {
        Exercise& e = m.At(kind);
        e.label5 = Blank;
        e.armed = false;
        if (IsLesson(kind)) {
            if (IsTyped(kind))
                e.text.clear();
            return;
        }
        if (e.questionNo == 15) {
            FinalMessage(kind);
            Close(SlotOf(kind));
            return;
        }
        if (IsTyped(kind))
            e.text.clear();
        Draw(kind);
    }

    void FinalMessage(int kind) {
        const Exercise& e = m.At(kind);
        const double percent = 100.0 * (1.0 - double(e.wrong) / double(e.questionNo));
        // With 35 or 15 questions no percentage falls on a half, so plain rounding will do.
        const double rounded =
            std::clamp(std::round(percent), double(-CounterMax - 1), double(CounterMax));
        Say(Final + QString::number(qint64(rounded)) + QStringLiteral("%"));
    }

    // The one visible push button of exercise window `kind`.
    void Press(int kind) {
        Exercise& e = m.At(kind);
        if (IsLesson(kind) && e.finished) {
            Close(SlotOf(kind));
        } else if (!IsLesson(kind) && !e.started) {
            Draw(kind);
            m.At(kind).started = true;
        } else {
            Check(kind);
        }
    }

    void Close(int slot) {
        m.open[std::size_t(slot)] = false;
        if (slot >= Form1Slot)
            m.At(slot - Form1Slot).armed = false;
    }

    void EndAtOnce() {
        for (int slot = 0; slot < SlotCount; ++slot)
            Close(slot);
    }

private:
    // A message box; while it is up, pending ticks may come, in the windows' order.
    void Say(const QString& text) {
        QStringList over;
        for (int slot = 0; slot < SlotCount; ++slot) {
            if (!m.IsOpen(slot))
                continue;
            over << QString::fromLatin1(SlotNames[std::size_t(slot)]);
            if (slot >= Form1Slot)
                over.back() += u':' + m.Visible(slot - Form1Slot).join(u'+');
        }
        over.sort();
        said << text + QStringLiteral(" | over ") + over.join(u',');
        if (!m.boxTicks)
            return;
        for (int kind = 0; kind < 4; ++kind)
            if (m.IsOpen(SlotOf(kind)) && m.At(kind).armed)
                Tick(kind);
    }

    Model& m;
    QStringList& said;
};

// ---------------------------------------------------------------------------------------------
// The system under test: the real program with its three seams replaced

const char* const OpeningProperty = "randomSessionOpening";

class Session {
public:
    Session() {
        OneShotTimer::SetManual(true);
        previousScript = RandomSource::Replace([this] {
            if (script.empty())
                return UnscriptedDraw;
            const float value = script.front();
            script.pop_front();
            return value;
        });
        messages.whileShown = [this](const QString& text) { WhileShown(text); };
        program = std::make_unique<Program>();
        program->Start();
        Settle();
    }
    ~Session() {
        program.reset();
        RunDeferredDeletes();
        RandomSource::Replace(previousScript);
        OneShotTimer::SetManual(false);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    QWidget* Window(int slot) const {
        switch (slot) {
        case Form01Slot:
            return program->Find<Form01>();
        case Form02Slot:
            return program->Find<Form02>();
        case Form03Slot:
            return program->Find<Form03>();
        default:
            return ExerciseAt(slot - Form1Slot);
        }
    }
    ExerciseWindow* ExerciseAt(int kind) const {
        switch (kind) {
        case 0:
            return program->Find<Form1>();
        case 1:
            return program->Find<Form2>();
        case 2:
            return program->Find<Form4>();
        default:
            return program->Find<Form5>();
        }
    }
    Form01* Main() const { return program->Find<Form01>(); }

    // The pending tick of the window's timer, delivered now.
    void Fire(ExerciseWindow* window) {
        Observe();
        ++ticksFired;
        sawTestEnd = sawTestEnd || window->Question() == 15;
        Find<OneShotTimer>(window, QStringLiteral("Timer1"))->FireNow();
    }

    void StartProgram() {
        program = std::make_unique<Program>();
        program->Start();
    }

    // What the event loop does once a handler has returned: deliver what was posted (layout,
    // polish and paint requests, which would otherwise pile up) and run the deferred
    // deletions. Window system events and timers are left alone: no window gets
    // activated and no real clock ticks. Then every window seen for the first time gets its opening
    // number and its tick counter.
    void Settle() {
        // A tick that fell due could come before a closed window's deferred deletion, so a
        // closed window must have none pending.
        for (int kind = 0; kind < 4; ++kind) {
            ExerciseWindow* window = ExerciseAt(kind);
            if (window && window->isHidden() && PupilSession::TimerArmed(window))
                tickedAfterClose << window->objectName();
        }
        QCoreApplication::sendPostedEvents();
        RunDeferredDeletes();
        DropWindowSystemEvents();
        Observe();
    }

    std::unique_ptr<Program> program;
    ScriptedMessages messages;
    QStringList shown;            // the messages, each with the windows it came over
    QStringList tickedAfterClose; // closed windows whose tick was still pending
    std::deque<float> script;
    bool boxTicks = false;
    long ticksFired = 0, ticksSeen = 0;
    std::array<int, SlotCount> openings{};
    std::array<QPointer<QWidget>, SlotCount> lastSeen{};
    std::array<QPointer<OneShotTimer>, SlotCount> lastTimer{};
    // What the session came through, for the distribution RapidCheck prints.
    bool sawRestart = false, sawLessonEnd = false, sawTestEnd = false, sawTickUnderBox = false;

private:
    void Observe() {
        for (int slot = 0; slot < SlotCount; ++slot) {
            QWidget* window = Window(slot);
            if (!window || window->property(OpeningProperty).isValid())
                continue;
            window->setProperty(OpeningProperty, ++openings[std::size_t(slot)]);
            lastSeen[std::size_t(slot)] = window;
            if (auto* timer = Find<OneShotTimer>(window, QStringLiteral("Timer1"))) {
                QObject::connect(timer, &OneShotTimer::Tick, timer, [this] { ++ticksSeen; });
                lastTimer[std::size_t(slot)] = timer;
            }
        }
    }

    // Each message with the windows open under it and the buttons they show. The real box runs an
    // event loop of its own, in which the windows' timers go on ticking.
    void WhileShown(const QString& text) {
        QStringList over;
        for (QWidget* window : OpenWindows()) {
            if (!window->isVisible())
                continue;
            over << window->objectName();
            if (auto* exercise = qobject_cast<ExerciseWindow*>(window))
                over.back() += u':' + PupilSession::VisibleButtons(exercise).join(u'+');
        }
        over.sort();
        shown << text + QStringLiteral(" | over ") + over.join(u',');
        sawRestart = sawRestart || text.startsWith(QStringLiteral("Λυπάμαι"));
        if (!boxTicks)
            return;
        for (int kind = 0; kind < 4; ++kind) {
            ExerciseWindow* window = ExerciseAt(kind);
            if (window && PupilSession::TimerArmed(window)) {
                sawTickUnderBox = true;
                Fire(window);
            }
        }
        RunDeferredDeletes();
    }

    RandomSource::Script previousScript;
};

// ---------------------------------------------------------------------------------------------
// Checking the program against the model

long commandsRun = 0;
long commandBudget = 0;  // 0: no limit
bool shrinking = false;  // a failing session has been found and is being shrunk
std::string lastCommand; // the command whose outcome is being checked

class Mismatch {
public:
    template <class T> Mismatch& operator<<(const T& value) {
        out << value;
        return *this;
    }
    Mismatch& operator<<(const QString& text) { return *this << Shown(text); }
    Mismatch& operator<<(const QStringList& texts) {
        out << "[";
        for (qsizetype i = 0; i < texts.size(); ++i)
            *this << (i ? ", " : "") << texts[i];
        out << "]";
        return *this;
    }
    std::string Text() const { return out.str(); }

private:
    std::ostringstream out;
};

#define EXPECT(condition, ...)                                                                     \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            Mismatch mismatch_;                                                                    \
            mismatch_ << "after \"" << lastCommand << "\": " << __VA_ARGS__;                       \
            RC_FAIL(mismatch_.Text());                                                             \
        }                                                                                          \
    } while (false)

void VerifyExercise(const Model& m, int kind, ExerciseWindow* window) {
    const Exercise& e = m.At(kind);
    const std::string name = SlotNames[std::size_t(SlotOf(kind))];
    const int correct = window->Correct(), wrong = window->Wrong(), attempts = window->Attempts(),
              questionNo = window->Question();
    EXPECT(correct == e.correct && wrong == e.wrong && attempts == e.attempts &&
               questionNo == e.questionNo,
           name << ": right/wrong/attempts/question are " << correct << "/" << wrong << "/"
                << attempts << "/" << questionNo << ", the model says " << e.correct << "/"
                << e.wrong << "/" << e.attempts << "/" << e.questionNo);
    if (attempts < CounterMax)
        EXPECT(attempts == correct + wrong, name << ": " << attempts << " attempts but " << correct
                                                 << " right and " << wrong << " wrong");

    const std::pair<const char*, QString> counters[] = {
        {"Label2", QStringLiteral("Σωστές  =  %1").arg(correct)},
        {"Label6", QStringLiteral("Λανθασμένες  =  %1").arg(wrong)},
        {"Label3", QStringLiteral("Προσπάθειες %1").arg(attempts)},
        {"Label4", QStringLiteral("ΕΡΩΤΗΣΗ  %1").arg(questionNo)},
        {"Label1", e.label1},
        {"Label5", e.label5},
    };
    for (const auto& [label, text] : counters) {
        const QString shown = PupilSession::LabelText(window, QString::fromLatin1(label));
        EXPECT(shown == text, name << ": " << label << " shows " << shown << ", expected " << text);
    }

    const QStringList visible = PupilSession::VisibleButtons(window);
    EXPECT(visible.size() <= 1, name << ": several push buttons visible: " << visible);
    EXPECT(visible == m.Visible(kind),
           name << ": visible push buttons " << visible << ", the model says " << m.Visible(kind));
    if (!visible.isEmpty()) {
        const QString caption = Find<QPushButton>(window, visible.first())->text();
        const QString meant = visible.first() != QLatin1String("Command36")
                                  ? QStringLiteral("Έλεγχος")
                              : IsLesson(kind) ? QStringLiteral("Τέλος")
                                               : QStringLiteral("Έναρξη");
        EXPECT(caption == meant,
               name << ": " << visible.first().toStdString() << " reads " << caption);
    }
    if (IsLesson(kind) && !e.finished)
        EXPECT(visible == QStringList{CheckName(questionNo)},
               name << ": question " << questionNo << " but visible " << visible);
    if (!IsLesson(kind)) {
        EXPECT(questionNo <= 15, name << ": " << questionNo << " questions posed");
        if (e.started && !e.onScreen)
            EXPECT(visible.isEmpty(), name << ": a button visible in the pause: " << visible);
    }
    EXPECT(PupilSession::TimerArmed(window) == e.armed,
           name << ": the timer is " << (e.armed ? "idle" : "armed") << ", the model says "
                << (e.armed ? "armed" : "idle"));

    if (IsTyped(kind)) {
        const QString text = Find<QLineEdit>(window, QStringLiteral("Text1"))->text();
        EXPECT(text == e.text, name << ": Text1 holds " << text << ", expected " << e.text);
        return;
    }
    const auto candidates = e.captions ? QuestionBank::CandidatesFor(e.captions, KindOf(kind))
                                       : std::array<QString, 6>{};
    for (int n = 1; n <= 6; ++n) {
        const auto* option = Find<QRadioButton>(window, QStringLiteral("Option%1").arg(n));
        EXPECT(option->isChecked() == (e.ticked == n),
               name << ": Option" << n << (option->isChecked() ? " ticked" : " not ticked")
                    << ", the model's tick is on Option" << e.ticked);
        EXPECT(option->text() == candidates[std::size_t(n - 1)],
               name << ": Option" << n << " reads " << option->text() << ", expected "
                    << candidates[std::size_t(n - 1)]);
    }
}

void Verify(const Model& m, Session& s, const QStringList& said) {
    s.Settle();
    const QStringList texts = s.messages.Take();
    const QStringList shown = std::exchange(s.shown, {});
    EXPECT(texts.size() == shown.size(), "messages came past the window snapshot");
    EXPECT(shown == said, "messages shown " << shown << ", the model says " << said);
    EXPECT(s.script.size() == m.script.size(),
           s.script.size() << " random values left undrawn, the model says " << m.script.size());
    EXPECT(s.tickedAfterClose.isEmpty(),
           "closed with a tick still pending: " << std::exchange(s.tickedAfterClose, {}));
    EXPECT(s.ticksSeen == s.ticksFired,
           s.ticksSeen << " ticks arrived but " << s.ticksFired << " were delivered");

    QStringList expected;
    for (int slot = 0; slot < SlotCount; ++slot)
        if (m.IsOpen(slot))
            expected << QString::fromLatin1(SlotNames[std::size_t(slot)]);
    expected.sort();
    const QStringList alive = OpenWindowNames(); // sorted, duplicates kept
    EXPECT(alive == expected, "windows alive " << alive << ", the model says " << expected);

    for (int slot = 0; slot < SlotCount; ++slot) {
        const std::string name = SlotNames[std::size_t(slot)];
        QWidget* window = s.Window(slot);
        if (!m.IsOpen(slot)) {
            // Closed and its deferred deletion has run: nothing of it may be left.
            EXPECT(!window && !s.lastSeen[std::size_t(slot)] && !s.lastTimer[std::size_t(slot)],
                   name << " is closed but still alive");
            continue;
        }
        EXPECT(window && window->isVisible(), name << " should be open and visible");
        const int opening = window->property(OpeningProperty).toInt();
        EXPECT(opening == m.openings[std::size_t(slot)], name << " is opening " << opening
                                                              << ", the model says "
                                                              << m.openings[std::size_t(slot)]);
        if (slot >= Form1Slot)
            VerifyExercise(m, slot - Form1Slot, static_cast<ExerciseWindow*>(window));
    }
    if (Form01* main = s.Main()) {
        const int index = Find<QComboBox>(main, QStringLiteral("Combo1"))->currentIndex();
        EXPECT(index == m.combo, "Combo1 is at " << index << ", the model says " << m.combo);
    }
    for (int kind = 0; kind < 4; ++kind) {
        const Exercise& e = m.At(kind);
        if (IsLesson(kind) && e.finished)
            s.sawLessonEnd = true;
    }
}

// ---------------------------------------------------------------------------------------------
// The pupil's commands

// A command changes the model through Predict and the program through the real widgets; what
// follows is checked at once. A command that may draw carries the random values it brings.
struct Step : rc::state::Command<Model, Session> {
    void apply(Model& m) const override {
        m.script.insert(m.script.end(), draws.begin(), draws.end());
        for (int step = 0; step < Steps() && (step == 0 || GoesOn(m)); ++step) {
            QStringList said;
            Predict predict(m, said);
            Expect(m, predict);
        }
    }
    void run(const Model& s0, Session& s) const override {
        if (commandBudget && commandsRun >= commandBudget && !shrinking)
            return; // the run's commands are spent; a failure found still gets shrunk
        ++commandsRun;
        std::ostringstream description;
        show(description);
        lastCommand = description.str();
        Model model = s0;
        model.script.insert(model.script.end(), draws.begin(), draws.end());
        s.script.insert(s.script.end(), draws.begin(), draws.end());
        for (int step = 0; step < Steps() && (step == 0 || GoesOn(model)); ++step) {
            const Model before = model;
            QStringList said;
            Predict predict(model, said);
            Expect(model, predict);
            Do(before, s);
            Verify(model, s, said);
        }
    }
    void show(std::ostream& os) const override {
        Show(os);
        if (draws.empty())
            return;
        // Enough digits to tell 0.99999994, which draws question 35, from 1, which is redrawn.
        std::ostringstream values;
        values.precision(9);
        for (float value : draws)
            values << " " << value;
        os << " drawing" << values.str();
    }

    // One step on the model, and the same step on the program, which starts from `m`.
    virtual void Expect(Model& m, Predict& predict) const = 0;
    virtual void Do(const Model& m, Session& s) const = 0;
    virtual void Show(std::ostream& os) const = 0;
    // Most commands are a single step; one may take several while GoesOn holds.
    virtual int Steps() const { return 1; }
    virtual bool GoesOn(const Model&) const { return true; }

    std::vector<float> draws;
};

// Values for the random source: 0 and 1.0 (both drawn again), the low values that name no
// question, anything in [0, 1], the middle of a question's band and its edges.
rc::Gen<float> DrawValue() {
    using namespace rc;
    return gen::weightedOneOf<float>({
        {1, gen::just(0.0f)},
        {1, gen::just(1.0f)},
        {1, gen::map(gen::inRange(0, 1 << 19), [](int n) { return float(n) / 16777216.0f; })},
        {3, gen::map(gen::inRange(0, (1 << 24) + 1), [](int n) { return float(n) / 16777216.0f; })},
        {4, gen::map(gen::inRange(1, 36), [](int k) { return (float(k) + 0.5f) / 36.0f; })},
        {1, gen::map(gen::inRange(0, 37), [](int k) { return float(k) / 36.0f; })},
    });
}

std::vector<float> Draws() {
    const int count = *rc::gen::inRange(0, 4);
    return *rc::gen::container<std::vector<float>>(std::size_t(count), DrawValue());
}

// A window the command acts on, among the open exercise windows that fit: mostly the one the
// pupil works in, sometimes any other.
int ChooseKind(const Model& m, bool (*fits)(int) = nullptr) {
    const std::vector<int> kinds = m.OpenKinds(fits);
    RC_PRE(!kinds.empty());
    if (std::find(kinds.begin(), kinds.end(), m.current) == kinds.end())
        return *rc::gen::elementOf(kinds);
    return *rc::gen::weightedOneOf<int>(
        {{6, rc::gen::just(m.current)}, {1, rc::gen::elementOf(kinds)}});
}

bool IsChoice(int kind) {
    return !IsTyped(kind);
}
bool IsTypedKind(int kind) {
    return IsTyped(kind);
}
bool IsTest(int kind) {
    return !IsLesson(kind);
}

// Keys a keyboard types: Latin and Greek letters, digits, space and a little punctuation.
const QString Typable = QStringLiteral("HhOoCcNnSsAaeilruFfKkZzgbtP 0123.-ΗΟΣΝάωκ");

rc::Gen<QString> TypedText(int maxLength) {
    using namespace rc;
    return gen::map(gen::container<std::vector<int>>(gen::inRange(0, int(Typable.size()))),
                    [maxLength](const std::vector<int>& keys) {
                        QString text;
                        for (std::size_t i = 0; i < keys.size() && i < std::size_t(maxLength); ++i)
                            text += Typable.at(keys[i]);
                        return text;
                    });
}

// What a pupil may bring in from elsewhere: control and format characters, lone surrogates,
// look-alikes from other scripts, characters outside the basic plane, and long texts.
rc::Gen<QString> HostileText() {
    using namespace rc;
    static const std::vector<QString> pieces = [] {
        const char16_t units[] = {u'\0',
                                  u'\t',
                                  u'\n',
                                  u'\r',
                                  u'\x1b',
                                  u'\x7f',
                                  u'\u0301',
                                  u'\u200B',
                                  u'\u200D',
                                  u'\u200E',
                                  u'\u200F',
                                  u'\u202E',
                                  u'\uFEFF',
                                  char16_t(0xD800),
                                  char16_t(0xDC00),
                                  u'\u0397',
                                  u'\u039F',
                                  u'\u041D',
                                  u'\uFF28',
                                  u'\u00A0',
                                  u'\u2028',
                                  u'H',
                                  u'e',
                                  u' '};
        std::vector<QString> list;
        for (char16_t unit : units)
            list.push_back(QString(QChar(unit)));
        list.push_back(QString::fromUcs4(U"\U0001D407", 1)); // mathematical bold H
        list.push_back(QString::fromUcs4(U"\U0001F600", 1));
        return list;
    }();
    return gen::weightedOneOf<QString>({
        {4, gen::map(gen::container<std::vector<QString>>(gen::elementOf(pieces)),
                     [](const std::vector<QString>& parts) {
                         QString text;
                         for (std::size_t i = 0; i < parts.size() && i < 8; ++i)
                             text += parts[i];
                         return text;
                     })},
        {1, gen::map(gen::inRange(100, 5000),
                     [](int length) { return QString(length, QChar(u'H')); })},
    });
}

// A first letter that only looks like the Latin one.
QString LookAlike(const QString& symbol) {
    static const QString latin = QStringLiteral("ABEHIKMNOPTXYZ");
    static const QString greek = QStringLiteral("ΑΒΕΗΙΚΜΝΟΡΤΧΥΖ");
    QString text = symbol;
    const qsizetype at = latin.indexOf(symbol.at(0));
    text[0] = at >= 0 ? greek.at(at) : QChar(char16_t(0xFF21 + (symbol.at(0).unicode() - u'A')));
    return text;
}

// Answers for the question on screen: often the symbol itself, so that right answers come,
// and its near misses.
rc::Gen<QString> AnswerText(int question, bool paste) {
    using namespace rc;
    const QString symbol = QuestionBank::SymbolOf(question ? question : 1);
    const Gen<QString> answers = gen::weightedOneOf<QString>({
        {8, gen::just(symbol)},
        {1, gen::just(symbol.toLower())},
        {1, gen::just(symbol.toUpper())},
        {1, gen::just(symbol + QStringLiteral(" "))},
        {1, gen::just(QStringLiteral(" ") + symbol)},
        {1, gen::just(LookAlike(symbol))},
        {2, gen::map(gen::inRange(1, 36), [](int k) { return QuestionBank::SymbolOf(k); })},
        {2, TypedText(5)},
        {1, gen::just(QString())},
    });
    // Only a paste brings what no keyboard types.
    return paste ? gen::weightedOneOf<QString>({{6, answers}, {1, HostileText()}}) : answers;
}

// Choose an entry of Combo1 (or none), perhaps type a text over the field and press Return,
// then press "Εύρεση". Headless and without a turn of the event loop no window is ever active, so
// the chooser's completer stays out of the way: the field holds exactly what was typed, and Return
// selects an entry only when the text names one (in any letter case).
struct Launch : Step {
    explicit Launch(const Model& m) {
        RC_PRE(m.IsOpen(Form01Slot));
        entry = *rc::gen::inRange(-1, 4);
        typed = *rc::gen::weightedElement<bool>({{3, false}, {1, true}});
        if (typed) {
            using namespace rc;
            text = *gen::weightedOneOf<QString>({
                {2, gen::elementOf(Entries)},
                {1, gen::map(gen::inRange(2, 4),
                             [](int k) {
                                 return QStringLiteral("tEST") + Entries[std::size_t(k)].mid(4);
                             })},
                {1, gen::map(gen::pair(gen::inRange(0, 4), gen::inRange(1, 30)),
                             [](const std::pair<int, int>& at) {
                                 return Entries[std::size_t(at.first)].left(at.second);
                             })},
                {1, gen::map(gen::inRange(0, 4),
                             [](int k) { return Entries[std::size_t(k)] + QStringLiteral(" "); })},
                {1, gen::just(QStringLiteral("Είδος εξάσκησης"))},
                {1, gen::suchThat(TypedText(12), [](const QString& t) { return !t.isEmpty(); })},
            });
        }
        draws = Draws();
    }
    void checkPreconditions(const Model& m) const override { RC_PRE(m.IsOpen(Form01Slot)); }
    int Selected() const {
        if (typed)
            for (int k = 0; k < 4; ++k)
                if (text.compare(Entries[std::size_t(k)], Qt::CaseInsensitive) == 0)
                    return k;
        return entry;
    }
    void Expect(Model& m, Predict& predict) const override {
        m.combo = Selected();
        predict.Launch();
    }
    void Do(const Model&, Session& s) const override {
        Form01* main = s.Main();
        auto* combo = Find<QComboBox>(main, QStringLiteral("Combo1"));
        combo->setCurrentIndex(entry);
        if (typed) {
            QLineEdit* field = combo->lineEdit();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            Type(field, text);
            const QString inField = field->text();
            EXPECT(inField == text, "Combo1's field holds " << inField << " after typing " << text);
            QTest::keyClick(field, Qt::Key_Return);
        }
        QTest::mouseClick(Find<QPushButton>(main, QStringLiteral("cmdEyresh")), Qt::LeftButton);
    }
    void Show(std::ostream& os) const override {
        os << "Εύρεση with entry " << entry;
        if (typed)
            os << ", typed " << Shown(text) << " + Return";
    }
    int entry = -1;
    bool typed = false;
    QString text;
};

struct TickOption : Step {
    explicit TickOption(const Model& m) {
        kind = ChooseKind(m, IsChoice);
        const Exercise& e = m.At(kind);
        // Often the right one for the question on screen.
        const int right = e.onScreen ? QuestionBank::RightPositionOf(e.onScreen) : 1;
        option =
            *rc::gen::weightedOneOf<int>({{2, rc::gen::just(right)}, {3, rc::gen::inRange(1, 7)}});
    }
    void checkPreconditions(const Model& m) const override { RC_PRE(m.IsOpen(SlotOf(kind))); }
    void Expect(Model& m, Predict&) const override {
        m.current = kind;
        m.At(kind).ticked = option;
    }
    void Do(const Model&, Session& s) const override {
        EXPECT(PupilSession::TickOption(s.ExerciseAt(kind), option),
               "Option" << option << " of " << SlotNames[std::size_t(SlotOf(kind))]
                        << " did not take the tick");
    }
    void Show(std::ostream& os) const override {
        os << "tick Option" << option << " in " << SlotNames[std::size_t(SlotOf(kind))];
    }
    int kind = 0, option = 1;
};

// Types key by key or pastes through the clipboard, after emptying the box or at its end.
struct EnterText : Step {
    explicit EnterText(const Model& m) {
        kind = ChooseKind(m, IsTypedKind);
        paste = *rc::gen::arbitrary<bool>();
        empty = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
        text = *AnswerText(m.At(kind).onScreen, paste);
    }
    void checkPreconditions(const Model& m) const override { RC_PRE(m.IsOpen(SlotOf(kind))); }
    void Expect(Model& m, Predict&) const override {
        m.current = kind;
        Exercise& e = m.At(kind);
        e.text = (empty ? QString() : e.text) + text;
    }
    void Do(const Model&, Session& s) const override {
        auto* box = Find<QLineEdit>(s.ExerciseAt(kind), QStringLiteral("Text1"));
        if (empty) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Delete);
        } else {
            // The caret to the end first, as the pupil would put it. Where the window is active
            // (Qt's windows platform) the box may hold a selection: a focused check button that
            // hides passes the focus on to it as Tab would, and a line edit selects all then.
            QTest::keyClick(box, Qt::Key_End);
        }
        if (paste) {
            EXPECT(PutOnClipboard(text), "the clipboard did not take " << Shown(text));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            Type(box, text);
        }
    }
    void Show(std::ostream& os) const override {
        os << (paste ? "paste " : "type ") << Shown(text)
           << (empty ? " into the emptied" : " at the end of") << " Text1 of "
           << SlotNames[std::size_t(SlotOf(kind))];
    }
    int kind = 1;
    bool paste = false, empty = true;
    QString text;
};

bool HasOneButton(const Model& m, int kind) {
    return m.Visible(kind).size() == 1;
}

// Presses whatever single push button the window shows.
struct PressButton : Step {
    explicit PressButton(const Model& m) {
        kind = ChooseKind(m);
        RC_PRE(HasOneButton(m, kind));
        draws = Draws();
    }
    void checkPreconditions(const Model& m) const override {
        RC_PRE(m.IsOpen(SlotOf(kind)) && HasOneButton(m, kind));
    }
    void Expect(Model& m, Predict& predict) const override {
        m.current = kind;
        predict.Press(kind);
    }
    void Do(const Model&, Session& s) const override {
        ExerciseWindow* window = s.ExerciseAt(kind);
        EXPECT(PupilSession::Press(window),
               SlotNames[std::size_t(SlotOf(kind))] << " shows no single button to press");
    }
    void Show(std::ostream& os) const override {
        os << "press the button of " << SlotNames[std::size_t(SlotOf(kind))];
    }
    int kind = 0;
};

// A pupil who knows the answers: gives the right one to the question on screen and presses the
// check button, or, when no question is open, lets the second of feedback pass; step after
// step, each checked, while the window is open and has something to answer or to wait for.
struct KnowsTheAnswers : Step {
    explicit KnowsTheAnswers(const Model& m) {
        kind = ChooseKind(m);
        RC_PRE(GoesOn(m));
        steps = *rc::gen::inRange(1, 16);
        draws = *rc::gen::container<std::vector<float>>(std::size_t(steps / 2), DrawValue());
    }
    void checkPreconditions(const Model& m) const override { RC_PRE(GoesOn(m)); }
    int Steps() const override { return steps; }
    bool GoesOn(const Model& m) const override {
        return m.IsOpen(SlotOf(kind)) && (m.At(kind).onScreen != 0 || m.At(kind).armed);
    }
    void Expect(Model& m, Predict& predict) const override {
        m.current = kind;
        Exercise& e = m.At(kind);
        if (!e.onScreen) {
            predict.Tick(kind);
            return;
        }
        if (IsTyped(kind))
            e.text = QuestionBank::SymbolOf(e.onScreen);
        else
            e.ticked = QuestionBank::RightPositionOf(e.onScreen);
        predict.Press(kind);
    }
    void Do(const Model& m, Session& s) const override {
        ExerciseWindow* window = s.ExerciseAt(kind);
        if (!m.At(kind).onScreen)
            s.Fire(window);
        else
            EXPECT(PupilSession::AnswerRight(window),
                   SlotNames[std::size_t(SlotOf(kind))] << " could not be answered");
    }
    void Show(std::ostream& os) const override {
        os << "answer " << SlotNames[std::size_t(SlotOf(kind))] << " right, " << steps
           << (steps == 1 ? " step" : " steps");
    }
    int kind = 0, steps = 1;
};

// A pupil who guesses wrong, again and again: a wrong option or a wrong text, then the check
// button, while a question is open.
struct GuessesWrong : Step {
    explicit GuessesWrong(const Model& m) {
        kind = ChooseKind(m);
        RC_PRE(GoesOn(m));
        steps = *rc::gen::inRange(1, 8);
        guess = *rc::gen::inRange(1, 6);
    }
    void checkPreconditions(const Model& m) const override { RC_PRE(GoesOn(m)); }
    int Steps() const override { return steps; }
    bool GoesOn(const Model& m) const override {
        return m.IsOpen(SlotOf(kind)) && m.At(kind).onScreen != 0;
    }
    // The guess-th option that is not the right one, or a symbol of another question.
    int WrongOption(int question) const {
        return guess < QuestionBank::RightPositionOf(question) ? guess : guess + 1;
    }
    QString WrongText(int question) const { return QuestionBank::SymbolOf(question % 35 + 1); }
    void Expect(Model& m, Predict& predict) const override {
        m.current = kind;
        Exercise& e = m.At(kind);
        if (IsTyped(kind))
            e.text = WrongText(e.onScreen);
        else
            e.ticked = WrongOption(e.onScreen);
        predict.Press(kind);
    }
    void Do(const Model& m, Session& s) const override {
        ExerciseWindow* window = s.ExerciseAt(kind);
        const int question = m.At(kind).onScreen;
        const bool ready = IsTyped(kind) ? PupilSession::TypeAnswer(window, WrongText(question))
                                         : PupilSession::TickOption(window, WrongOption(question));
        EXPECT(ready && PupilSession::Press(window),
               SlotNames[std::size_t(SlotOf(kind))] << " could not be answered");
    }
    void Show(std::ostream& os) const override {
        os << "answer " << SlotNames[std::size_t(SlotOf(kind))] << " wrong, " << steps
           << (steps == 1 ? " step" : " steps");
    }
    int kind = 0, steps = 1, guess = 1;
};

// The second of feedback passes: the window's pending tick comes.
struct FireTick : Step {
    explicit FireTick(const Model& m) {
        kind = ChooseKind(m);
        RC_PRE(m.At(kind).armed);
        draws = Draws();
    }
    void checkPreconditions(const Model& m) const override {
        RC_PRE(m.IsOpen(SlotOf(kind)) && m.At(kind).armed);
    }
    void Expect(Model& m, Predict& predict) const override {
        m.current = kind;
        predict.Tick(kind);
    }
    void Do(const Model&, Session& s) const override { s.Fire(s.ExerciseAt(kind)); }
    void Show(std::ostream& os) const override {
        os << "tick of " << SlotNames[std::size_t(SlotOf(kind))];
    }
    int kind = 0;
};

// "Έναρξη" of a test that is ready: it is that window's one visible button.
struct StartTest : Step {
    explicit StartTest(const Model& m) {
        kind = ChooseKind(m, IsTest);
        RC_PRE(!m.At(kind).started);
        draws = Draws();
    }
    void checkPreconditions(const Model& m) const override {
        RC_PRE(m.IsOpen(SlotOf(kind)) && !m.At(kind).started);
    }
    void Expect(Model& m, Predict& predict) const override {
        m.current = kind;
        predict.Press(kind);
    }
    void Do(const Model&, Session& s) const override {
        ExerciseWindow* window = s.ExerciseAt(kind);
        auto* start = Find<QPushButton>(window, QStringLiteral("Command36"));
        EXPECT(!start->isHidden() && start->text() == QStringLiteral("Έναρξη"),
               SlotNames[std::size_t(SlotOf(kind))] << " shows no \"Έναρξη\"");
        QTest::mouseClick(start, Qt::LeftButton);
    }
    void Show(std::ostream& os) const override {
        os << "Έναρξη in " << SlotNames[std::size_t(SlotOf(kind))];
    }
    int kind = 2;
};

// The close box, or the window's own "Έξοδος"; the main window's ends the program at once.
struct CloseWindow : Step {
    explicit CloseWindow(const Model& m) {
        std::vector<int> open;
        for (int w = 0; w < SlotCount; ++w)
            if (m.IsOpen(w))
                open.push_back(w);
        RC_PRE(!open.empty());
        slot = *rc::gen::elementOf(open);
        exitItem = slot != Form5Slot && *rc::gen::arbitrary<bool>();
    }
    void checkPreconditions(const Model& m) const override { RC_PRE(m.IsOpen(slot)); }
    void Expect(Model&, Predict& predict) const override {
        if (slot == Form01Slot && exitItem)
            predict.EndAtOnce();
        else
            predict.Close(slot);
    }
    void Do(const Model&, Session& s) const override {
        QWidget* window = s.Window(slot);
        if (exitItem)
            EXPECT(Trigger(window, QStringLiteral("μνΑΕ")),
                   SlotNames[std::size_t(slot)] << " has no μνΑΕ");
        else
            window->close();
    }
    void Show(std::ostream& os) const override {
        os << (exitItem ? "μνΑΕ of " : "close box of ") << SlotNames[std::size_t(slot)];
    }
    int slot = 0;
    bool exitItem = false;
};

struct OpenInfo : Step {
    explicit OpenInfo(const Model& m) {
        RC_PRE(m.IsOpen(Form01Slot));
        help = *rc::gen::arbitrary<bool>();
    }
    void checkPreconditions(const Model& m) const override { RC_PRE(m.IsOpen(Form01Slot)); }
    void Expect(Model&, Predict& predict) const override {
        predict.Show(help ? Form03Slot : Form02Slot);
    }
    void Do(const Model&, Session& s) const override {
        EXPECT(Trigger(s.Main(), help ? QStringLiteral("μνΒΠπ") : QStringLiteral("μνΒΠδ")),
               "the main window lacks its help menu item");
    }
    void Show(std::ostream& os) const override { os << (help ? "μνΒΠπ" : "μνΒΠδ"); }
    bool help = true;
};

// Every window is closed, so the program has ended: the pupil starts it again.
struct StartProgram : Step {
    explicit StartProgram(const Model& m) { RC_PRE(!m.AnyOpen()); }
    void checkPreconditions(const Model& m) const override { RC_PRE(!m.AnyOpen()); }
    void Expect(Model& m, Predict& predict) const override {
        m.combo = -1;
        predict.Show(Form01Slot);
    }
    void Do(const Model&, Session& s) const override { s.StartProgram(); }
    void Show(std::ostream& os) const override { os << "start the program again"; }
};

// Whether the pending ticks come while a message box is up, as they do under a real box.
struct BoxTicks : Step {
    explicit BoxTicks(const Model& m) { on = !m.boxTicks; }
    void checkPreconditions(const Model& m) const override { RC_PRE(on != m.boxTicks); }
    void Expect(Model& m, Predict&) const override { m.boxTicks = on; }
    void Do(const Model&, Session& s) const override { s.boxTicks = on; }
    void Show(std::ostream& os) const override {
        os << (on ? "ticks come under message boxes" : "ticks wait for message boxes");
    }
    bool on = true;
};

// Repeated types weigh the choice towards answering, so that lessons reach their checkpoints
// and ends and tests their fifteenth question within a session of a hundred commands, short
// enough to shrink in reasonable time.
auto Commands() {
    return rc::state::gen::execOneOfWithArgs<
        Launch, Launch, TickOption, TickOption, EnterText, EnterText, PressButton, PressButton,
        PressButton, KnowsTheAnswers, KnowsTheAnswers, KnowsTheAnswers, KnowsTheAnswers,
        KnowsTheAnswers, GuessesWrong, FireTick, FireTick, StartTest, CloseWindow, OpenInfo,
        StartProgram, BoxTicks>();
}

// Shrinking replays shorter versions of a failing session over and over, which takes long for
// a long one. Past this many commands only the smallest failing session found so far is run
// again, every other candidate counts as passing, so that a failure in CI ends in time.
constexpr long ShrinkCommands = 60000;
long shrinkStart = 0;
std::string smallestFailure;

template <class Commands> std::string Listed(const Commands& commands) {
    std::ostringstream list;
    for (const auto& command : commands) {
        command->show(list);
        list << '\n';
    }
    return list.str();
}

void PupilSessions() {
    const auto commands = *rc::state::gen::commands(Model::Started(), Commands());
    const std::string listed = shrinking ? Listed(commands) : std::string();
    if (shrinking && commandsRun - shrinkStart > ShrinkCommands && listed != smallestFailure)
        return;
    Session session;
    try {
        rc::state::runAll(commands, Model::Started(), session);
    } catch (const rc::detail::CaseResult& result) {
        if (result.type == rc::detail::CaseResult::Type::Failure) {
            if (!shrinking) {
                shrinking = true;
                shrinkStart = commandsRun;
            }
            smallestFailure = shrinking && !listed.empty() ? listed : Listed(commands);
        }
        throw;
    }
    RC_CLASSIFY(session.sawRestart, "restart");
    RC_CLASSIFY(session.sawTestEnd, "test finished");
    RC_CLASSIFY(session.sawLessonEnd, "lesson finished");
    RC_CLASSIFY(session.sawTickUnderBox, "tick under a box");
}

// Runs `target` commands in batches, each with its own seed derived from the base seed.
int RunCommands(long target) {
    commandBudget = target;
    rc::detail::TestParams params = rc::detail::configuration().testParams;
    const std::uint64_t base = params.seed;
    long violations = 0, batches = 0;
    while (commandsRun < target) {
        params.seed = base + std::uint64_t(batches++);
        shrinking = false;
        rc::detail::TestMetadata metadata;
        metadata.id = metadata.description = "pupil sessions";
        const auto result =
            rc::detail::checkProperty(rc::detail::toProperty(PupilSessions), metadata, params);
        if (!result.template is<rc::detail::SuccessResult>()) {
            ++violations;
            rc::detail::printResultMessage(result, std::cerr);
            std::cerr << "\nreplay: RC_PARAMS=\"seed=" << params.seed
                      << " max_success=" << params.maxSuccess << " max_size=" << params.maxSize
                      << "\"\n";
        }
    }
    std::cout << "commands run: " << commandsRun << "\nrandom seed: " << base << " (batches "
              << batches << ", max_success=" << params.maxSuccess << " max_size=" << params.maxSize
              << ")\ninvariant violations: " << violations << std::endl;
    return violations ? 1 : 0;
}

// The heap in use, in bytes: what the allocator has handed out and not had back (on Windows,
// the busy blocks of the process's heaps, which the C library allocates from; its private bytes
// read 0 under Wine).
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(Q_OS_WIN)
    std::array<HANDLE, 64> heaps{};
    const DWORD count =
        std::min<DWORD>(GetProcessHeaps(DWORD(heaps.size()), heaps.data()), DWORD(heaps.size()));
    std::size_t inUse = 0;
    for (DWORD i = 0; i < count; ++i) {
        PROCESS_HEAP_ENTRY entry{};
        HeapLock(heaps[i]);
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                inUse += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return inUse;
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace

class TestRandomSessions : public QObject {
    Q_OBJECT
private slots:
    void sessionsKeepTheirCountAndWindows() {
        QuietHeadlessWarnings();
        QVERIFY(rc::check("pupil sessions", PupilSessions));
        qInfo("%ld commands run", commandsRun);
    }

    // What a session leaves behind adds up over a school day of them: after ten thousand
    // commands (Qt's and the font libraries' caches filled) the heap in use stays as it was,
    // within ten bytes a command, over ten thousand more. Seen growing by some 120 bytes a command,
    // the window system's events of every window shown, which nothing delivered; and on Qt's
    // windows platform under Wine by some 115, Qt's cached small and large pixmaps of a window
    // icon drawn afresh for every window, each pair under a key of its own.
    void aLongRunKeepsItsHeap() {
#ifndef ZARTELIO_WINDOW_SYSTEM_EVENTS
        QFAIL("built without Qt's private headers (Debian: qt6-base-private-dev): the sessions "
              "cannot drop their windows' events");
#endif
        QuietHeadlessWarnings();
        constexpr long WarmUp = 10000, Measured = 10000;
        constexpr std::size_t BytesPerCommand = 10;
        const auto budget = qScopeGuard([] { commandBudget = 0; });
        QCOMPARE(RunCommands(commandsRun + WarmUp), 0);
        const std::size_t before = HeapInUse();
        QVERIFY2(before > 0, "no count of the heap in use on this platform");
        QCOMPARE(RunCommands(commandsRun + Measured), 0);
        const std::size_t after = HeapInUse();
        qInfo("heap in use: %zu bytes after %ld commands, %zu after %ld more", before, WarmUp,
              after, Measured);
        QVERIFY2(after < before + Measured * BytesPerCommand,
                 qPrintable(QStringLiteral("%1 bytes in use after %2 commands, %3 after %4 more")
                                .arg(before)
                                .arg(WarmUp)
                                .arg(after)
                                .arg(Measured)));
    }
};

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (const char* commands = std::getenv("ZARTELIO_SESSION_COMMANDS")) {
        QuietHeadlessWarnings();
        return RunCommands(std::atol(commands));
    }
    TestRandomSessions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_random_sessions.moc"
