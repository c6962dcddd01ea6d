// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenReader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <utility>

namespace {
ScreenReader::Listener& InstalledListener() {
    static ScreenReader::Listener listener;
    return listener;
}

const QString SpeakerName = QStringLiteral("ScreenReaderSpeaker");

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Qt's own announcement: the screen reader says the words after what it is saying, with nothing
// in the window's tree for it to find later.
class Voice {
public:
    explicit Voice(QWidget* window_)
        : window(window_) {}

    void Utter(const QString& utterance) {
        QAccessibleAnnouncementEvent event(window, utterance);
        event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
        QAccessible::updateAccessibility(&event);
    }

private:
    QWidget* window;
};
#else
// Toolkits before Qt 6.8 have no call for that: an invisible notification inside an invisible
// status bar. A screen reader reads a notification whole as soon as it is shown, and inside a
// status bar without announcing its role.
//
// The notification itself: showing it makes it heard. Its words are a label inside it, which Orca
// both speaks and flashes on the braille display; a name of the notification's own it would only
// speak, and a label that repeated that name it would leave out.
class Voice : public QWidget {
public:
    explicit Voice(QWidget* parent)
        : QWidget(parent)
        , words(new QLabel(this)) {
        setObjectName(QStringLiteral("ScreenReaderVoice"));
        setGeometry(0, 0, 0, 0);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        words->setObjectName(QStringLiteral("ScreenReaderWords"));
        words->setTextFormat(Qt::PlainText);
        words->setGeometry(0, 0, 0, 0);
    }

    void Utter(const QString& utterance) {
        words->setText(utterance);
        show();
    }

private:
    QLabel* words;
};
#endif

// What is still to be said in a window; before Qt 6.8 also the status bar around the voice.
class Speaker : public QWidget {
public:
    explicit Speaker(QWidget* window)
        : QWidget(window)
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        , voice(window) {
#else
    {
#endif
        setObjectName(SpeakerName);
        setGeometry(0, 0, 0, 0);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        window->installEventFilter(this);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        show(); // the status bar, with the notification inside it
#endif
    }

    void Queue(const QString& text) {
        if (parts.isEmpty())
            focusBefore = QApplication::focusWidget();
        if (parts.isEmpty() || parts.constLast() != text)
            parts << text;
        FlushSoon();
    }

    void Rename(QWidget* control, const QString& name) {
        // Qt tells the screen reader only of a name that differs, and screen readers say
        // neither an empty name nor the one they last knew.
        if (name != control->accessibleName() && !name.isEmpty())
            renamed = {control, name};
        control->setAccessibleName(name);
        FlushSoon(); // forgets the change once this event is done, even with nothing to say
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::WindowActivate)
            FlushSoon(); // after the focus has been given back and read
        return false;
    }

private:
    void FlushSoon() {
        if (flushQueued)
            return;
        flushQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { Flush(); }, Qt::QueuedConnection);
    }

    void Flush() {
        flushQueued = false;
        if (parts.isEmpty())
            renamed = {};
        if (parts.isEmpty() || !window()->isActiveWindow())
            return;
        const QStringList alreadyRead = FocusChanged() ? ReadOnFocus() : RenamedFocus();
        renamed = {};
        QString utterance;
        for (const QString& part : std::exchange(parts, {})) {
            if (alreadyRead.contains(part))
                continue;
            if (!utterance.isEmpty())
                utterance += EndsSentence(utterance) ? QStringLiteral(" ") : QStringLiteral(". ");
            utterance += part;
        }
        if (utterance.isEmpty())
            return;
        Utter(utterance);
        if (const auto& listener = InstalledListener())
            listener(window(), utterance);
    }

    bool FocusChanged() const {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus != focusBefore.data();
    }

    // What a screen reader says of the control that has just got the focus: its name and the
    // labels that name it.
    static QStringList ReadOnFocus() {
        QStringList read;
        QAccessibleInterface* focus =
            QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        if (!focus)
            return read;
        read << focus->text(QAccessible::Name).trimmed();
        for (const auto& relation : focus->relations(QAccessible::Label))
            if (relation.first)
                read << relation.first->text(QAccessible::Name).trimmed();
        return read;
    }

    // The new name that the control keeping the focus took while the utterance gathered, which
    // the screen reader read as a name change. Qt 6.4 sends that change with the control in
    // place of the name, which Orca 43 cannot say; Qt 6.8 sends the name.
    QStringList RenamedFocus() const {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus == renamed.control.data() && focus->accessibleName() == renamed.name)
            return {renamed.name.trimmed()};
#endif
        return {};
    }

    static bool EndsSentence(const QString& text) {
        const QChar last = text.back();
        return last == u'.' || last == u':' || last == u'!' || last == u'?' || last == u';';
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void Utter(const QString& utterance) {
        voice.Utter(utterance);
    }
    Voice voice;
#else
    // A new notification for each utterance, which keeps its words: a screen reader that lags
    // behind reads a notification's name when it comes to its showing, and a notification that
    // had been given the next words by then would say those twice and these never. The last few
    // stay for it.
    void Utter(const QString& utterance) {
        while (voices.size() >= KeptVoices)
            delete voices.takeFirst();
        auto* voice = new Voice(this);
        voices << voice;
        voice->Utter(utterance);
    }
    static constexpr qsizetype KeptVoices = 8;
    QList<QPointer<Voice>> voices;
#endif
    QStringList parts;
    QPointer<QWidget> focusBefore;
    struct {
        QPointer<QWidget> control;
        QString name;
    } renamed;
    bool flushQueued = false;
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
QAccessibleInterface* SpeakerInterfaces(const QString&, QObject* object) {
    if (auto* voice = dynamic_cast<Voice*>(object))
        return new QAccessibleWidget(voice, QAccessible::Notification);
    if (auto* speaker = dynamic_cast<Speaker*>(object))
        return new QAccessibleWidget(speaker, QAccessible::StatusBar);
    return nullptr;
}
#endif

Speaker* SpeakerOf(QWidget* window) {
    for (QObject* child : window->children())
        if (auto* speaker = dynamic_cast<Speaker*>(child))
            return speaker;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    static const bool installed = [] {
        QAccessible::installFactory(SpeakerInterfaces);
        return true;
    }();
    Q_UNUSED(installed);
#endif
    return new Speaker(window);
}
} // namespace

void ScreenReader::Say(QWidget* window, const QString& text) {
    const QString words = text.trimmed();
    if (!window || words.isEmpty())
        return;
    SpeakerOf(window->window())->Queue(words);
}

void ScreenReader::Name(QWidget* control, const QString& name) {
    if (control)
        SpeakerOf(control->window())->Rename(control, name);
}

void ScreenReader::Unannounced(const std::function<void()>& change) {
    // While a handler is installed, Qt hands it every update instead of the screen reader's
    // bridge; this one drops them.
    const QAccessible::UpdateHandler previous =
        QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
    change();
    QAccessible::installUpdateHandler(previous);
}

ScreenReader::Listener ScreenReader::Listen(Listener listener) {
    return std::exchange(InstalledListener(), std::move(listener));
}
