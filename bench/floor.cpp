// SPDX-License-Identifier: GPL-3.0-or-later
// The least a Qt Widgets program can do at start: one empty top-level window, opened the way the
// main window opens (maximised). The start-up benchmark measures everything against it.
// With --text the window also shows one line of Greek in Arial: the price any program pays to
// bring up fontconfig, FreeType and HarfBuzz for its first text, which the empty window never does.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    if (QApplication::arguments().contains(QStringLiteral("--text"))) {
        auto* label = new QLabel(QStringLiteral("ΠΕΡΙΟΔΙΚΟΣ     ΠΙΝΑΚΑΣ"), &window);
        label->setFont(QFont(QStringLiteral("Arial"), 12));
    }
    window.showMaximized();
    return application.exec();
}
