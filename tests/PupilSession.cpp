// SPDX-License-Identifier: GPL-3.0-or-later
#include "PupilSession.h"

#include "QuestionBank.h"

#include <QComboBox>
#include <QTest>

// Drives the whole program as a pupil would, without real time or chance. Manual timers and the
// scripted random source are in place before the program starts, and the destructor takes both
// back; they are shared by the process, so only one session may live at a time. Open yields the
// exercise window on which the static helpers work: they read the question from the one visible
// button, fill in the input and press that button. Helpers report a step that failed through their
// return value.
PupilSession::PupilSession() {
    OneShotTimer::SetManual(true);
    previousScript = RandomSource::Replace([this] {
        // qFail records the failure but does not leave the function, so a value must still be
        // returned for the caller to run on.
        if (randomValues.empty()) {
            qWarning("random source asked for more values than the test scripted");
            QTest::qFail("random script exhausted", __FILE__, __LINE__);
            return 0.5f;
        }
        const float value = randomValues.front();
        randomValues.pop_front();
        return value;
    });
    program.Start();
}

PupilSession::~PupilSession() {
    // The script holds this session's address, so it must be taken out before randomValues is
    // destroyed.
    RandomSource::Replace(previousScript);
    OneShotTimer::SetManual(false);
}

ExerciseWindow* PupilSession::Open(int kind) {
    Form01* main = Main();
    if (!main)
        return nullptr;
    auto* combo = Find<QComboBox>(main, QStringLiteral("Combo1"));
    combo->setCurrentIndex(kind);
    QTest::mouseClick(Find<QPushButton>(main, QStringLiteral("cmdEyresh")), Qt::LeftButton);
    switch (kind) {
    case 0:
        return program.Find<Form1>();
    case 1:
        return program.Find<Form2>();
    case 2:
        return program.Find<Form4>();
    case 3:
        return program.Find<Form5>();
    default:
        return nullptr;
    }
}

QStringList PupilSession::VisibleButtons(const ExerciseWindow* window) {
    QStringList names;
    // isHidden asks only whether the button itself is hidden, so a button counts even while its
    // window is not showing.
    for (const QPushButton* button : window->Client()->findChildren<QPushButton*>())
        if (!button->isHidden())
            names << button->objectName();
    return names;
}

QString PupilSession::LabelText(const ExerciseWindow* window, const QString& label) {
    const auto* found = Find<QLabel>(window, label);
    // A missing label yields its own name in the text, so a failed comparison shows which one was
    // sought.
    return found ? found->text() : QStringLiteral("<no %1>").arg(label);
}

bool PupilSession::TickOption(ExerciseWindow* window, int option) {
    auto* button = Find<QRadioButton>(window, QStringLiteral("Option%1").arg(option));
    if (!button)
        return false;
    // Aims at the indicator by the left edge: the middle of a wide button may lie past its text,
    // where a click does not tick it.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    return button->isChecked();
}

bool PupilSession::TypeAnswer(ExerciseWindow* window, const QString& text) {
    auto* box = Find<QLineEdit>(window, QStringLiteral("Text1"));
    if (!box)
        return false;
    box->clear();
    Type(box, text);
    return box->text() == text;
}

bool PupilSession::Press(ExerciseWindow* window) {
    const QStringList visible = VisibleButtons(window);
    if (visible.size() != 1) {
        qWarning("expected one visible button, found %s", qPrintable(visible.join(u',')));
        return false;
    }
    QTest::mouseClick(Find<QPushButton>(window, visible.first()), Qt::LeftButton);
    return true;
}

bool PupilSession::TimerArmed(const ExerciseWindow* window) {
    const auto* timer = Find<OneShotTimer>(window, QStringLiteral("Timer1"));
    return timer && timer->IsArmed();
}

bool PupilSession::TickTimer(ExerciseWindow* window) {
    auto* timer = Find<OneShotTimer>(window, QStringLiteral("Timer1"));
    // FireNow ticks even when no interval is set, so the check for a pending tick belongs here.
    if (!timer || !timer->IsArmed())
        return false;
    timer->FireNow();
    return true;
}

int PupilSession::QuestionOnScreen(const ExerciseWindow* window) {
    const QStringList visible = VisibleButtons(window);
    if (visible.size() != 1 || visible.first() == QLatin1String("Command36"))
        return 0;
    // The number follows the seven letters of "Command": Command12 gives 12.
    return visible.first().mid(7).toInt();
}

bool PupilSession::AnswerRight(ExerciseWindow* window) {
    const int question = QuestionOnScreen(window);
    if (question == 0)
        return false;
    const bool ready = window->Design().Input == AnswerInput::Typed
                           ? TypeAnswer(window, QuestionBank::SymbolOf(question))
                           : TickOption(window, QuestionBank::RightPositionOf(question));
    return ready && Press(window);
}

bool PupilSession::AnswerWrong(ExerciseWindow* window) {
    const int question = QuestionOnScreen(window);
    if (question == 0)
        return false;
    // Option 1 is wrong for every question except those whose right position is 1; these take
    // option 2.
    const int wrongOption = QuestionBank::RightPositionOf(question) == 1 ? 2 : 1;
    const bool ready = window->Design().Input == AnswerInput::Typed
                           ? TypeAnswer(window, QStringLiteral("x"))
                           : TickOption(window, wrongOption);
    return ready && Press(window);
}

void SessionTest::init() {
    session = std::make_unique<PupilSession>();
}

void SessionTest::cleanup() {
    session.reset();
    // A window still waiting for its deferred delete would count as open below, so these deletes
    // run first, once the session is gone.
    RunDeferredDeletes();
    QVERIFY2(OpenWindows().isEmpty(), qPrintable(OpenWindowNames().join(u',')));
    QVERIFY(!QApplication::activeModalWidget());
}

void AddTypedAnswersForHydrogen() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("right");
    QTest::newRow("the symbol") << "H" << true;
    QTest::newRow("lower case") << "h" << false;
    QTest::newRow("trailing space") << "H " << false;
    QTest::newRow("leading space") << " H" << false;
    // Looks like the Latin H but is another character, as typed with a Greek keyboard layout.
    QTest::newRow("Greek capital eta") << "\u0397" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("the element's name") << "υδρογόνο" << false;
    QTest::newRow("doubled") << "HH" << false;
}

namespace {
// Each kind is an index into the names, so it must lie between 0 and 3.
void AddKinds(std::initializer_list<int> kinds) {
    static const char* const names[] = {"multiple-choice lesson", "symbol-writing lesson",
                                        "multiple-choice test", "symbol-writing test"};
    QTest::addColumn<int>("kind");
    for (int kind : kinds)
        QTest::newRow(names[kind]) << kind;
}
} // namespace

void AddLessonKinds() {
    AddKinds({0, 1});
}
void AddTestKinds() {
    AddKinds({2, 3});
}
void AddTypedKinds() {
    AddKinds({1, 3});
}
