// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExerciseWindow.h"

#include "Controls.h"
#include "MessageBox.h"
#include "OneShotTimer.h"
#include "ProgramInfo.h"
#include "QuestionBank.h"
#include "ReaderLinks.h"
#include "Scoring.h"
#include "ScreenReader.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <limits>

namespace {
// Runs one exercise window, lesson or test, with options or a typed answer, as its ExerciseDesign
// tells. The constructor builds every control once; Load then sets the counters, texts and visible
// buttons for a fresh run, and is also what restarts a lesson. Each question from 1 to 35 has its
// own check button, all in one place, so the one left showing decides which question a press
// answers. In a lesson Check poses the next question itself and the timer only clears the verdict;
// in a test Check starts a pause and Tick draws the next question or ends the test.
constexpr double ControlFont = 12.0;
constexpr double FeedbackFont = 13.8;
constexpr int FeedbackMilliseconds = 1000;

const QString RightPrefix = QStringLiteral("Σωστές  =  ");
const QString WrongPrefix = QStringLiteral("Λανθασμένες  =  ");
const QString QuestionPrefix = QStringLiteral("ΕΡΩΤΗΣΗ  ");
const QString AttemptPrefix = QStringLiteral("Προσπάθειες ");
const QString GoodLuck = QStringLiteral("Καλή επιτυχία");
const QString TryAgain = QStringLiteral("λάθος ξαναπροσπάθησε");
const QString Blank = QStringLiteral("  ");
const QString CheckCaption = QStringLiteral("Έλεγχος");
const QString StartCaption = QStringLiteral("Έναρξη");
const QString EndCaption = QStringLiteral("Τέλος");

QLabel* MakeLabel(QWidget* parent, const char* name, const ExercisePlace& place, double points) {
    return Controls::Label(parent, QString::fromLatin1(name), place.Left, place.Top, place.Width,
                           place.Height, points);
}
} // namespace

QString ExerciseWindow::Caption() {
    return QStringLiteral("ΟΝΟΜΑΣΙΑ  ΣΤΟΙΧΕΙΩΝ ") + ProgramInfo::Credit();
}

ExerciseWindow::ExerciseWindow(const ExerciseDesign& design_)
    : AccessibleWindow(QString::fromLatin1(design_.Name),
                       {design_.ClientWidth, design_.ClientHeight}, design_.Border,
                       design_.Placement)
    , design(design_) {
    setWindowTitle(Caption());
    // Build comes first: the focus order is put together from the controls it creates.
    Build();
    BuildFocusOrder();
}

void ExerciseWindow::Build() {
    QWidget* area = Client();
    // The multiple-choice windows carry a small window font that no control uses.
    Controls::SetFont(area, design.Input == AnswerInput::Options ? 7.8 : ControlFont);
    if (design.MenuName)
        connect(AddFileMenu(QString::fromUtf8(design.MenuName)), &QAction::triggered, this,
                &QWidget::close);

    const ExerciseLayout& layout = design.Layout;
    Label1 = MakeLabel(area, "Label1", layout.Label1, ControlFont);
    Label2 = MakeLabel(area, "Label2", layout.Label2, ControlFont);
    Label3 = MakeLabel(area, "Label3", layout.Label3, ControlFont);
    Label4 = MakeLabel(area, "Label4", layout.Label4, ControlFont);
    Label5 = MakeLabel(area, "Label5", layout.Label5, FeedbackFont);
    Label5->setFrameStyle(QFrame::Box | QFrame::Plain);
    Controls::SetLineWidth(Label5, 1);
    Label6 = MakeLabel(area, "Label6", layout.Label6, ControlFont);

    const ExercisePlace& input = layout.Input;
    // Only one kind of input is created: Frame1 with its options, or Text1. Later code asks
    // IsTyped or tests the pointer before it touches either.
    if (design.Input == AnswerInput::Options) {
        Frame1 = new QGroupBox(QStringLiteral("Επιλογή απάντησης"), area);
        Frame1->setObjectName(QStringLiteral("Frame1"));
        Controls::Place(Frame1, input.Left, input.Top, input.Width, input.Height);
        Controls::SetFont(Frame1, ControlFont);
        // The options lie in an area of the frame's size, whose links a screen reader reads.
        optionsArea = ReaderLinks::OptionsArea(Frame1, Label1);
        Controls::Place(optionsArea, 0, 0, input.Width, input.Height);
        for (std::size_t i = 0; i < options.size(); ++i) {
            const ExercisePlace& place = exercise_designs::OptionPlaces[i];
            auto* option = new QRadioButton(optionsArea);
            option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
            Controls::Place(option, place.Left, place.Top, place.Width, place.Height);
            Controls::SetFont(option, ControlFont);
            options[i] = option;
        }
    } else {
        Text1 = new QLineEdit(area);
        Text1->setObjectName(QStringLiteral("Text1"));
        Controls::Place(Text1, input.Left, input.Top, input.Width, input.Height);
        Controls::SetFont(Text1, FeedbackFont);
        Text1->setMaxLength(std::numeric_limits<int>::max()); // the box has no limit of its own
        // Symbols are Latin letters typed as they are: input methods and on-screen keyboards
        // should neither capitalise nor predict. The verdict does not depend on this.
        Text1->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhLatinOnly | Qt::ImhNoAutoUppercase |
                                   Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
        // Return in the box presses the check button that shows, as a pupil typing expects.
        connect(Text1, &QLineEdit::returnPressed, this, [this] {
            // Before a test starts and during the pause after a right answer no check button
            // shows, so Return does nothing then.
            if (QPushButton* check = VisibleCheckButton())
                check->click();
        });
    }

    const ExercisePlace& at = layout.Buttons;
    for (int n = 1; n <= 36; ++n) {
        QPushButton* button = Controls::PushButton(
            area, n == 1 ? QStringLiteral("command1") : QStringLiteral("Command%1").arg(n), at.Left,
            at.Top, at.Width, at.Height, ControlFont);
        // Button n sits at index n - 1: command1 at 0, Command36 at 35. The number n caught by the
        // connection below is the question that the button checks.
        buttons[std::size_t(n - 1)] = button;
        if (n <= 35)
            connect(button, &QPushButton::clicked, this, [this, n] { Check(n); });
    }
    // Command36 checks nothing. A lesson shows it only at the end, to close the window; a test
    // shows it at the start, to draw the first question.
    connect(Command36(), &QPushButton::clicked, this, [this] {
        if (IsLesson())
            close();
        else
            StartTest();
    });

    Timer1 = new OneShotTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &OneShotTimer::Tick, this, &ExerciseWindow::Tick);
}

// Finds the check button of the open question. It asks isHidden, which tells whether the button
// itself was hidden, and not isVisible, which would also be false while the window is not on
// screen. Null means that no question can be answered now.
QPushButton* ExerciseWindow::VisibleCheckButton() const {
    for (int n = 1; n <= 35; ++n)
        if (!CheckButton(n)->isHidden())
            return CheckButton(n);
    return nullptr;
}

void ExerciseWindow::ClearAnswerBox() {
    // Unannounced: a second after the verdict, whose flash a braille display still shows.
    ScreenReader::Unannounced([this] { Text1->clear(); });
}

void ExerciseWindow::BuildFocusOrder() {
    QList<QWidget*>& order = focusOrder;
    // Adds both ends of the range, counting up or down: from 35 to 1 the step is -1 and the loop
    // stops when n reaches 0, after command1 was added.
    const auto addButtons = [&](int from, int to) {
        const int step = from <= to ? 1 : -1;
        for (int n = from; n != to + step; n += step)
            order << buttons[std::size_t(n - 1)];
    };
    switch (design.Focus) {
    case FocusOrder::OptionsAmongButtons:
        order << options[0] << options[1] << options[2] << options[3];
        addButtons(1, 4);
        order << options[4];
        addButtons(5, 32);
        order << options[5];
        addButtons(33, 36);
        break;
    case FocusOrder::ButtonsDownThenText:
        addButtons(35, 1);
        order << Text1 << Command36();
        break;
    case FocusOrder::StartThenTextThenUp:
        order << Command36() << Text1;
        addButtons(1, 35);
        break;
    }
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Depends on Load having shown and hidden the buttons. A new Form2 lesson passes over Command35 to
// Command2 and lands on command1, Form5 starts on Command36, and the windows with options start on
// Option1.
void ExerciseWindow::InitialFocus() {
    // The first control of the tab order that is not hidden, as the toolkit would choose.
    for (QWidget* widget : focusOrder) {
        if (!widget->isHidden()) {
            widget->setFocus();
            return;
        }
    }
}

void ExerciseWindow::closeEvent(QCloseEvent* event) {
    // Deletion follows the close a moment later; no tick may slip in between.
    Timer1->SetInterval(0);
    AccessibleWindow::closeEvent(event);
}

void ExerciseWindow::ShowCorrect() {
    Label2->setText(RightPrefix + QString::number(CorrectCount));
}
void ExerciseWindow::ShowWrong() {
    Label6->setText(WrongPrefix + QString::number(WrongCount));
}
void ExerciseWindow::ShowAttempts() {
    Label3->setText(AttemptPrefix + QString::number(AttemptCount));
}
void ExerciseWindow::ShowQuestionNo() {
    Label4->setText(QuestionPrefix + QString::number(QuestionNo));
}

// Reads the label as it stands now, so its new text must be set before this call.
void ExerciseWindow::Say(const QLabel* label) {
    ScreenReader::Say(this, label->text());
}

void ExerciseWindow::SayQuestion() {
    Say(Label4);
    Say(Label1);
}

// Tells the screen reader which question the answer control belongs to, or with false that none is
// open. The prompt is taken from Label1, which must therefore be set first.
void ExerciseWindow::PoseToReader(bool open) {
    // By its own name, not by the prompt as its label: some screen readers keep the text of a
    // label from the first time they read it and would read the first question ever after.
    if (Text1)
        ScreenReader::Name(Text1, open ? Label1->text() : QString());
    if (optionsArea)
        ReaderLinks::Pose(optionsArea, open ? Label1->text() : QString());
}

// Changes the captions only; which option is checked is left as it was. The order matters, since
// IsRight finds the right answer by its position.
void ExerciseWindow::ShowCandidates(int question) {
    const auto candidates = QuestionBank::CandidatesFor(question, design.Kind);
    for (std::size_t i = 0; i < options.size(); ++i)
        options[i]->setText(candidates[i]);
}

void ExerciseWindow::Load() {
    CorrectCount = 0;
    WrongCount = 0;
    AttemptCount = 0;
    // A lesson's first question is posed right here, without PoseQuestion, so it is counted here
    // as well. A test starts at 0 because PoseQuestion counts each drawn question, the first
    // included.
    QuestionNo = IsLesson() ? 1 : 0;
    if (IsLesson())
        Label1->setText(QuestionBank::PromptFor(1, design.Kind));
    PoseToReader(IsLesson());
    ShowCorrect();
    ShowWrong();
    ShowQuestionNo();
    ShowAttempts();
    Label5->setText(GoodLuck);
    Controls::SetTextColour(Label5, QColor(255, 0, 0));
    if (IsLesson() && !IsTyped())
        ShowCandidates(1);
    if (IsTyped())
        Text1->clear();
    for (int n = 1; n <= 35; ++n)
        CheckButton(n)->setText(CheckCaption);
    if (IsLesson()) {
        CheckButton(1)->show();
        // Command36 is hidden too; FinishLesson brings it back as the end button.
        for (int n = 2; n <= 36; ++n)
            buttons[std::size_t(n - 1)]->hide();
    } else {
        Command36()->setText(StartCaption);
        for (int n = 1; n <= 35; ++n)
            CheckButton(n)->hide();
        Command36()->show();
        random.ReseedFromClock();
    }
    Say(Label5);
    if (IsLesson())
        SayQuestion();
}

// Opens a question. In a lesson the argument is the number after the current one; in a test it is
// the drawn index, while QuestionNo counts how many were posed. At a failed checkpoint it returns
// before anything has changed, and Load sets the window anew.
void ExerciseWindow::PoseQuestion(int question) {
    if (IsLesson() && RestartCheckpoint(question))
        return;
    QuestionNo = Scoring::Increment(QuestionNo);
    ShowQuestionNo();
    Label1->setText(QuestionBank::PromptFor(question, design.Kind));
    PoseToReader(true);
    if (!IsTyped())
        ShowCandidates(question);
    SayQuestion();
    CheckButton(question)->show();
    // The new button is shown before the old one goes, so that focus leaving the hidden button can
    // pass to it, as from command1 to Command2 in Form1. In a test Check has already hidden the
    // old button.
    if (IsLesson())
        CheckButton(question - 1)->hide();
}

// True means that the lesson goes back to question 1 and the caller must pose nothing. Only
// lessons may come here: a test's messages are null.
bool ExerciseWindow::RestartCheckpoint(int question) {
    if (!Scoring::MustRestartBefore(question, WrongCount))
        return false;
    const char* text = design.RestartMessages[std::size_t(Scoring::CheckpointIndex(question))];
    MessageBox::Show(this, QString::fromUtf8(text), [this] { Load(); });
    return true;
}

void ExerciseWindow::DrawQuestion() {
    // Draws again until the index names a question, because PoseQuestion uses it directly to pick
    // the prompt and the check button.
    do {
        RandomValue = random.Next();
        DrawnIndex = Scoring::DrawnIndexFor(RandomValue);
    } while (!Scoring::NamesAQuestion(DrawnIndex));
    PoseQuestion(DrawnIndex);
}

void ExerciseWindow::StartTest() {
    DrawQuestion();
    // Hidden last: Qt moves the focus on from a control that is hidden, in Form5 to Text1, the
    // next in its tab order.
    Command36()->hide();
}

bool ExerciseWindow::IsRight(int question) const {
    if (IsTyped())
        return Text1->text() == QuestionBank::SymbolOf(question); // exact: case, spaces, all
    // Positions count from 1 and the array from 0: right position 3 reads options[2].
    return options[std::size_t(QuestionBank::RightPositionOf(question) - 1)]->isChecked();
}

// Every press counts as an attempt, right or wrong. A wrong answer leaves the question and its
// button open, so one question can add several to WrongCount. A right answer is spoken before the
// next question is posed, so the reader gets them in that order.
void ExerciseWindow::Check(int question) {
    AttemptCount = Scoring::Increment(AttemptCount);
    ShowAttempts();
    if (!IsRight(question)) {
        WrongCount = Scoring::Increment(WrongCount);
        Label5->setText(TryAgain);
        ShowWrong();
        Say(Label5);
        return;
    }
    CorrectCount = Scoring::Increment(CorrectCount);
    ShowCorrect();
    Label5->setText(QuestionBank::RightAnswerTextFor(question, design.Kind));
    Say(Label5);
    if (!IsLesson()) {
        PoseToReader(false); // the pause: no question is open
        // With its button gone, the same question cannot be counted right twice during the pause.
        CheckButton(question)->hide();
        Timer1->SetInterval(FeedbackMilliseconds);
        return;
    }
    // Where the timer is not started, the verdict stays until a later tick clears it.
    if (!(design.Question18KeepsTimer && question == 18))
        Timer1->SetInterval(FeedbackMilliseconds);
    // Question 35 is the last one; button 36 has no question.
    if (question < 35)
        PoseQuestion(question + 1);
    else
        FinishLesson();
}

void ExerciseWindow::FinishLesson() {
    PoseToReader(false);
    // The end button takes the place of check button 35 only in the step handed to the message
    // box.
    FinalMessage([this] {
        Command36()->show();
        CheckButton(35)->hide();
        Command36()->setText(EndCaption);
    });
}

void ExerciseWindow::FinalMessage(const std::function<void()>& then) {
    // QuestionNo is the number of questions posed: 35 at the end of a lesson, which starts at 1
    // and adds one for each of the 34 that follow.
    SuccessPercent = Scoring::SuccessPercent(WrongCount, QuestionNo);
    MessageBox::Show(this,
                     QStringLiteral(" Το απόλυτο ποσοστό επιτυχία σου ήταν  ") +
                         QString::number(SuccessPercent) + QStringLiteral("%"),
                     then);
}

// Ends the second in which the verdict shows. In a lesson the next question is already open, so
// only the verdict and the typed answer are cleared; a test goes on from here.
void ExerciseWindow::Tick() {
    Label5->setText(Blank);
    Timer1->SetInterval(0);
    if (IsLesson()) {
        if (IsTyped())
            ClearAnswerBox();
        return;
    }
    // QuestionNo still counts the question just answered, so equality means that the last one is
    // done and no other is drawn.
    if (QuestionNo == Scoring::TestLength) {
        FinalMessage([this] { close(); });
        return;
    }
    if (IsTyped())
        ClearAnswerBox();
    DrawQuestion();
}
