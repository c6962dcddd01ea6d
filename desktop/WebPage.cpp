// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPage.h"

#ifdef Q_OS_WASM
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyleHints>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <emscripten/val.h>
#include <string>

namespace {
// What Qt's wasm platform puts around a window's client area, in CSS pixels: the frame's
// border on every side, the title bar, and the menu bar at 100 % in the page's menu font.
constexpr int BorderPixels = 4, TitleBarPixels = 22, MenuBarPixels = 25;
constexpr double FingerPixels = 24;
} // namespace

void WebPage::FitToPage(QSize layoutPixels, int cellPixels) {
    // Qt reads its scale factor once, as the application starts; one that the page was given
    // stands.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return;
    const emscripten::val window = emscripten::val::global("window");
    const double width = window["innerWidth"].as<double>();
    const double height = window["innerHeight"].as<double>();
    // The same scale either way up, so that turning the phone keeps the window as it is: held
    // sideways it fits, upright the page pans.
    const double longSide = std::max(width, height), shortSide = std::min(width, height);
    const double frameWidth = 2 * BorderPixels;
    const double frameHeight = 2 * BorderPixels + TitleBarPixels;
    const double fit =
        std::min((longSide - frameWidth) / layoutPixels.width(),
                 (shortSide - frameHeight) / (layoutPixels.height() + MenuBarPixels));
    const double scale = std::clamp(fit, FingerPixels / cellPixels, 1.0);
    if (scale < 1.0)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale, 'f', 4));
    // Qt's screen is the page's #screen: never smaller than the window, so that upright, or
    // on a page smaller still, the window keeps its size and the page pans.
    const emscripten::val style = emscripten::val::global("document")["documentElement"]["style"];
    const auto setPixels = [&](const char* property, double pixels) {
        style.call<void>("setProperty", std::string(property),
                         std::to_string(int(std::ceil(pixels))) + "px");
    };
    setPixels("--zartelio-min-width", layoutPixels.width() * scale + frameWidth);
    setPixels("--zartelio-min-height",
              (layoutPixels.height() + MenuBarPixels) * scale + frameHeight);
}

void WebPage::Join() {
    // The program's colours are a light desktop's: in a browser set to dark, Qt's wasm theme
    // would give a dark palette, and the light cells' captions would come out white on white.
    QGuiApplication::styleHints()->setColorScheme(Qt::ColorScheme::Light);

    // Arial, which every window asks for, is the page's own cut of Liberation Sans: the same
    // metrics, so every text fits as on the desktop. Qt's wasm platform brings DejaVu Sans only.
    QString family;
    for (const char* file :
         {":/webfonts/ZartelioSans-Regular.ttf", ":/webfonts/ZartelioSans-Italic.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id >= 0 && family.isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    if (!family.isEmpty())
        QFont::insertSubstitution(QStringLiteral("Arial"), family);

    // A page cannot end: once the last window has gone, the page shows what comes next.
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [] {
        const emscripten::val event =
            emscripten::val::global("Event").new_(emscripten::val("zartelio-closed"));
        emscripten::val::global("window").call<void>("dispatchEvent", event);
    });
}
#else
void WebPage::FitToPage(QSize, int) {}

void WebPage::Join() {}
#endif
