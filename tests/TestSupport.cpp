// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {
// The headless platform warns about what it cannot do to windows (size hints, raising).
QtMessageHandler previousHandler = nullptr;
// Only messages that begin with this prefix are dropped; the rest go on to the handler that was
// installed before.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, message);
}
} // namespace

// The static's initialiser runs once per process, however often this is called. A second
// installation would get QuietHandler back as previousHandler, and the first message passed on
// would then call itself without end.
void QuietHeadlessWarnings() {
    // Installed over the test framework's own handler, which passes the rest on.
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(QuietHandler);
        return true;
    }();
    Q_UNUSED(installed);
}

ScriptedMessages::ScriptedMessages() {
    QuietHeadlessWarnings();
    // The handler holds this object's address, so the object must stay in place until its
    // destructor takes the handler out. The text is recorded first, so whileShown already finds it
    // in texts.
    previous = MessageBox::Replace([this](QWidget*, const QString& text) {
        texts << text;
        if (whileShown)
            whileShown(text);
    });
}

ScriptedMessages::~ScriptedMessages() {
    // Puts back what was installed before, so nested instances must end in the reverse order of
    // their making.
    MessageBox::Replace(previous);
}

// Made before the call that opens the box: that call blocks in the box's own loop, and the zero
// timer queued here is what gets to run inside it.
ModalCloser::ModalCloser() {
    QTimer::singleShot(0, &context, [this] { Poll(); });
}

void ModalCloser::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Another kind of modal widget also gives null here and counts as a miss. The 1000th miss
    // queues no further poll, and fired stays false.
    if (!box) {
        // The box may not be up yet; give up after a bounded number of turns of the loop.
        if (++polls < 1000)
            QTimer::singleShot(0, &context, [this] { Poll(); });
        return;
    }
    // Everything is copied out of the box before beforeOk runs, because that step may destroy the
    // box.
    fired = true;
    text = box->text();
    caption = box->windowTitle();
    buttons = int(box->buttons().size());
    hadIcon = box->icon() != QMessageBox::NoIcon || !box->iconPixmap().isNull();
    const QWidget* parent = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    parentWindow = parent ? parent->objectName() : QStringLiteral("<none>");
    transientForParent = parent && box->windowHandle() &&
                         box->windowHandle()->transientParent() == parent->windowHandle();
    const QPointer<QMessageBox> stillUp = box;
    if (beforeOk)
        beforeOk();
    if (!stillUp)
        return; // its window took it along
    // A box without an OK button is rejected instead, so that its loop still ends and the test
    // does not hang.
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}

QList<QWidget*> OpenWindows() {
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!widget->parentWidget() && widget->objectName().startsWith(QStringLiteral("Form")))
            windows << widget;
    return windows;
}

QStringList OpenWindowNames() {
    QStringList names;
    for (QWidget* window : OpenWindows())
        names << window->objectName();
    names.sort();
    return names;
}

void RunDeferredDeletes() {
    // Outside a running event loop deleteLater() would stay pending; a null receiver delivers the
    // deletions due for all objects of this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void DestroyAllWindows() {
    qDeleteAll(OpenWindows());
    RunDeferredDeletes();
}

// True tells that the action was found, not that it had an effect: Qt ignores trigger() on a
// disabled action.
bool Trigger(const QWidget* window, const QString& actionName) {
    auto* action = Find<QAction>(window, actionName);
    if (!action)
        return false;
    action->trigger();
    return true;
}

void Type(QWidget* widget, const QString& text) {
    for (const uint codePoint : text.toUcs4()) {
        const QString key = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1);
        // Qt's key codes for ASCII letters are the capitals, so "h" (0x68) is sent as 0x48,
        // Qt::Key_H, with the text still "h". A Greek letter goes as Key_unknown, and its text
        // alone carries it.
        const int code = codePoint < 0x80 ? int(QChar(char16_t(codePoint)).toUpper().unicode())
                                          : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key(code), key, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key(code), key, Qt::NoModifier);
    }
}

QPointingDevice* TouchScreen() {
    static QPointingDevice* const device = QTest::createTouchDevice();
    return device;
}

bool PutOnClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return QTest::qWaitFor([&] { // tries at once, then as the event loop comes round
        clipboard->setText(text);
        return clipboard->text() == text;
    });
}

QWidget* WindowNamed(const QString& name) {
    for (QWidget* window : OpenWindows())
        if (window->objectName() == name)
            return window;
    return nullptr;
}

int RunLoop(const std::function<void()>& firstStep) {
    // Queued rather than called, so that it runs inside exec(): an exit() asked for before the
    // loop starts would be lost.
    QTimer::singleShot(0, firstStep);
    // Local to the call, so a loop that ends in time takes the guard with it and no later loop is
    // cut short.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-99); });
    guard.start(5000);
    return QCoreApplication::exec();
}

QString Restore(QWidget* window) {
    if (!QTest::qWaitForWindowExposed(window))
        return QStringLiteral("the window was never shown");
    // Listens before the request goes out, since a platform may answer within showNormal() itself.
    StateAnswers answers(window);
    window->showNormal();
    // The tests' X server has no window manager: nobody answers, and the window is restored.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return {};
    // On a time-out the result is never empty: Told() gives "answered: nothing" even when no
    // report came.
    if (!QTest::qWaitFor([&answers] { return answers.LastIs(Qt::WindowNoState); }))
        return answers.Told();
    return {};
}

// The window needs its native handle by now, so it must have been shown or created before; Restore
// waits for its exposure first.
StateAnswers::StateAnswers(QWidget* window)
    : handle(window->windowHandle()) {
    handle->installEventFilter(this);
}

// Without an answer this is false for every state, Qt::WindowNoState included, so silence does not
// pass for a restored window.
bool StateAnswers::LastIs(Qt::WindowState state) const {
    return !answers.isEmpty() && ShownAs(answers.last()) == state;
}

QString StateAnswers::Told() const {
    QStringList told;
    for (Qt::WindowStates state : answers)
        switch (ShownAs(state)) {
        case Qt::WindowFullScreen:
            told << QStringLiteral("full screen");
            break;
        case Qt::WindowMaximized:
            told << QStringLiteral("maximised");
            break;
        case Qt::WindowMinimized:
            told << QStringLiteral("minimised");
            break;
        default:
            told << QStringLiteral("normal");
            break;
        }
    return QStringLiteral("answered: ") +
           (told.isEmpty() ? QStringLiteral("nothing") : told.join(QStringLiteral(", ")));
}

// Only listens: returning false lets the event go on to the window.
bool StateAnswers::eventFilter(QObject* watched, QEvent* event) {
    // The platform's report, as against the window's own request, comes spontaneous.
    if (watched == handle && event->type() == QEvent::WindowStateChange && event->spontaneous())
        answers << handle->windowStates();
    return false;
}

// The flags can be combined, so the order decides: maximised together with full screen counts as
// full screen, and maximised together with minimised as maximised.
Qt::WindowState StateAnswers::ShownAs(Qt::WindowStates state) {
    return state & Qt::WindowFullScreen  ? Qt::WindowFullScreen
           : state & Qt::WindowMaximized ? Qt::WindowMaximized
           : state & Qt::WindowMinimized ? Qt::WindowMinimized
                                         : Qt::WindowNoState;
}

QImage ScreenPicture() {
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    // Also covers an import that could not be started, for which waitForFinished returns false.
    // The limit is 20 seconds.
    if (!import.waitForFinished(20000) || import.exitStatus() != QProcess::NormalExit ||
        import.exitCode() != 0)
        return {};
    // Data that is no PNG gives a null image, which stays null through the conversion. The fixed
    // format gives callers the same pixel layout whatever import wrote.
    return QImage::fromData(import.readAllStandardOutput(), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}
