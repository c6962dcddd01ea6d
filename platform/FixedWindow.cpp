// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixedWindow.h"

#include "MenuKeys.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

FixedWindow::FixedWindow(const QString& name, QSize clientTwips, Border border_,
                         Placement placement_)
    : client(new QWidget(this))
    , clientPixels(Twips::Size(clientTwips.width(), clientTwips.height()))
    , border(border_)
    , placement(placement_) {
    setObjectName(name);
    client->setObjectName(name + QStringLiteral("Client"));
    setCentralWidget(client);
    if (border == Border::FixedDialog) {
        // A dialog frame: title and close box only, and no task bar entry of its own.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    }
}

void FixedWindow::Present() {
    QSize size = clientPixels;
    if (QWidget* menu = menuWidget())
        size.rheight() += menu->sizeHint().height();
    if (border == Border::FixedDialog)
        setFixedSize(size);
    else
        resize(size);
    if (placement != Placement::SystemPlaced) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect();
        move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    InitialFocus();
    if (placement == Placement::Maximised)
        showMaximized();
    else
        show();
}

QAction* FixedWindow::AddFileMenu(const QString& menuName) {
    MenuKeys::Enable(); // F10 and Alt alone reach this menu bar
    QMenu* menu = menuBar()->addMenu(QStringLiteral("Αρχείο"));
    menu->setObjectName(menuName);
    QAction* exit = menu->addAction(QStringLiteral("Έξοδος"));
    exit->setObjectName(QStringLiteral("μνΑΕ"));
    return exit;
}
