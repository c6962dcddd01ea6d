// SPDX-License-Identifier: GPL-3.0-or-later
#include "Zoom.h"

#include "FixedWindow.h"
#include "Twips.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {
// The fonts the desktop gives the application and the kinds of widget it names, as they were
// before the first zoom: message boxes, menus and tooltips take them times the zoom. Read only
// when the zoom first leaves 100 %, so a start at 100 % costs nothing.
struct DesktopFonts {
    QFont general;
    std::map<std::string, QFont> byClass;
};

const DesktopFonts& Desktop() {
    static const DesktopFonts fonts = [] {
        DesktopFonts read{QApplication::font(), {}};
        // The kinds a desktop theme may give fonts of their own; the rest use the general one.
        for (const char* name :
             {"QMenu", "QMenuBar", "QMenuItem", "QMessageBox", "QLabel", "QTipLabel", "QPushButton",
              "QAbstractItemView", "QListView", "QComboMenuItem", "QComboLineEdit"})
            read.byClass[name] = QApplication::font(name);
        return read;
    }();
    return fonts;
}

QFont Times(QFont font, double factor) {
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    return font;
}

void ZoomApplicationFonts(double factor) {
    const DesktopFonts& desktop = Desktop();
    // Setting the general font forgets the fonts by kind, so they come after it.
    QApplication::setFont(Times(desktop.general, factor));
    for (const auto& [name, font] : desktop.byClass)
        QApplication::setFont(Times(font, factor), name.c_str());
    // Qt posts the general font's change to the windows, and a control that inherits its
    // window's font keeps the old one until the event loop comes round; sizes taken for the new
    // zoom before then (a restored window's, with its menu bar) would read the old fonts.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QEvent changed(QEvent::ApplicationFontChange);
        QApplication::sendEvent(top, &changed);
    }
}

bool WithControl(Qt::KeyboardModifiers modifiers) {
    // Shift comes with plus on most layouts, and the keypad's keys carry a modifier of their own.
    return (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::ControlModifier;
}

class ZoomInput : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            return Key(watched, static_cast<QKeyEvent*>(event));
        case QEvent::Wheel:
            return Wheel(static_cast<QWheelEvent*>(event));
        default:
            return false;
        }
    }

private:
    static bool Key(QObject* watched, QKeyEvent* event) {
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        if (event->key() == Qt::Key_F11 && !(modifiers & ~Qt::KeypadModifier)) {
            FixedWindow* window = FixedWindow::Of(qobject_cast<QWidget*>(watched));
            if (!window || !window->AllowsFullScreen())
                return false;
            if (!event->isAutoRepeat())
                Zoom::ToggleFullScreen(*window);
            return true;
        }
        if (!WithControl(modifiers))
            return false;
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            Zoom::In();
            return true;
        case Qt::Key_Minus:
            Zoom::Out();
            return true;
        case Qt::Key_0:
            Zoom::Reset();
            return true;
        default:
            return false;
        }
    }

    bool Wheel(QWheelEvent* event) {
        if (!WithControl(event->modifiers()))
            return false;
        // A notched wheel turns 120 eighths of a degree a step; a touchpad sends them in bits.
        wheelTurn += event->angleDelta().y();
        for (; wheelTurn >= 120; wheelTurn -= 120)
            Zoom::In();
        for (; wheelTurn <= -120; wheelTurn += 120)
            Zoom::Out();
        return true;
    }

    int wheelTurn = 0;
};
} // namespace

void Zoom::SetPercent(int percent) {
    SetFactor(std::clamp(percent, MinPercent, MaxPercent) / 100.0);
}

int Zoom::Percent() {
    return int(std::lround(factor * 100));
}

namespace {
// The current percent, clear of the last bit of a factor's binary fraction.
double ExactPercent(double factor) {
    return std::round(factor * 100 * 1000) / 1000;
}
} // namespace

void Zoom::In() {
    const auto next =
        std::upper_bound(Steps.begin(), Steps.end(), int(std::floor(ExactPercent(factor))));
    if (next != Steps.end())
        SetPercent(*next);
}

void Zoom::Out() {
    const auto below =
        std::lower_bound(Steps.begin(), Steps.end(), int(std::ceil(ExactPercent(factor))));
    if (below != Steps.begin())
        SetPercent(*std::prev(below));
}

void Zoom::Reset() {
    SetFactor(1.0);
}

void Zoom::SetFactor(double wanted) {
    wanted = std::clamp(wanted, MinPercent / 100.0, MaxPercent / 100.0);
    if (wanted == factor)
        return;
    factor = wanted;
    ZoomApplicationFonts(factor);
    // Qt's own top-level windows, which do not listen; before the announcement, so that every
    // font is the new zoom's when it goes out.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(top)) {
            // A menu is a window of its own and does not take up a change of the desktop's
            // fonts by itself; at 100 % it goes back to following them.
            menu->setFont(factor == 1.0 ? QFont() : QApplication::font(menu));
        } else if (qobject_cast<QDialog*>(top) && top->isVisible()) {
            Announcer().SizeAgain(top);
        }
    }
    emit Announcer().Changed(factor);
}

bool Zoom::HeldBig(const QWidget* top) {
    // The window's states say a request at once, the widget's the window system's answer.
    const Qt::WindowStates big = Qt::WindowMaximized | Qt::WindowFullScreen;
    return (top->windowState() & big) ||
           (top->windowHandle() && top->windowHandle()->windowStates() & big);
}

void Zoom::SizeAgain(QWidget* top) {
    // Maximised from Qt's own title bar on Wayland (which asks it back at once), a box has the
    // compositor's size until the compositor says it is restored: a size of its own drawn
    // before broke the protocol, and weston ended the program.
    if (HeldBig(top)) {
        top->installEventFilter(this);
        return;
    }
    top->removeEventFilter(this);
    QCoreApplication::postEvent(top, new QEvent(QEvent::LayoutRequest));
    if (auto* box = qobject_cast<QMessageBox*>(top))
        box->setText(box->text()); // an open box sizes itself again to its text
    else
        top->adjustSize();
}

bool Zoom::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    // A message box sizes itself again as its layout asks, after its label took the new font.
    if (event->type() == QEvent::LayoutRequest && HeldBig(static_cast<QWidget*>(watched)))
        return true; // asked again by SizeAgain
    if (event->type() == QEvent::WindowStateChange && !HeldBig(static_cast<QWidget*>(watched)))
        QMetaObject::invokeMethod(
            this,
            [this, top = QPointer<QWidget>(static_cast<QWidget*>(watched))] {
                if (top && top->isVisible())
                    SizeAgain(top);
            },
            Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

int Zoom::LinePixels(int pixels) {
    return Twips::LinePixels(pixels, factor);
}

Zoom& Zoom::Announcer() {
    static Zoom announcer;
    return announcer;
}

void Zoom::ToggleFullScreen(FixedWindow& window) {
    if (window.isFullScreen()) {
        const bool maximised = window.MaximisedBeforeFullScreen();
        SetFactor(window.LeaveFullScreen());
        if (!maximised)
            window.TakeRestoredSize();
        return;
    }
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QSize room = screen->geometry().size();
    const QSize twips = window.ClientTwips();
    window.EnterFullScreen();
    // The menu bar stays for the menus and grows with the zoom: the largest zoom is the one at
    // which the layout and the menu bar at that same zoom fit. Each round takes the room the
    // menu bar leaves at the zoom of the round before, until a round gives its own zoom back;
    // from a zoom above the fit the first round counts that zoom's taller menu bar, a fit that
    // leaves room. Across a step in the menu bar's height the rounds go to and fro: the largest
    // that fitted stays.
    const auto fit = [&](int menuHeight) {
        return std::clamp(
            std::min(double(room.width()) * Twips::PerPixel / twips.width(),
                     double(room.height() - menuHeight) * Twips::PerPixel / twips.height()),
            MinPercent / 100.0, MaxPercent / 100.0);
    };
    const auto menuHeight = [&] {
        return window.menuWidget() ? window.menuWidget()->sizeHint().height() : 0;
    };
    double largest = 0;
    double next = fit(menuHeight());
    for (int round = 0; round < 6 && next != factor; ++round) {
        SetFactor(next);
        const QSize size = window.ClientSize();
        const int menu = menuHeight();
        if (size.width() <= room.width() && size.height() + menu <= room.height())
            largest = std::max(largest, factor);
        next = fit(menu);
    }
    if (largest > 0)
        SetFactor(largest);
}

void Zoom::WatchInput() {
    static const bool installed = [] {
        qApp->installEventFilter(new ZoomInput(qApp));
        return true;
    }();
    Q_UNUSED(installed);
}
