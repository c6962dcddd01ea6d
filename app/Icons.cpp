// SPDX-License-Identifier: GPL-3.0-or-later
#include "Icons.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// Paints two window icons in code and returns them as QIcon objects. Both drawings start from
// Canvas, paint on that image and convert it through a pixmap, which needs a running application
// object. Their positions are literal pixels on a square of Side, so changing Side alone would not
// scale them.
constexpr int Side = 72;

QImage Canvas(const QColor& background) {
    QImage image(Side, Side, QImage::Format_RGB888);
    // A new QImage has undefined pixels, and this format has no transparency, so the whole square
    // must be filled.
    image.fill(background);
    return image;
}

QIcon DrawMain() {
    QImage image = Canvas(QColor(0, 255, 125));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    // The table's outline: tall outer groups, a low middle block and the two rows below.
    const auto cell = [&](int column, int row, const QColor& face) {
        painter.setBrush(face);
        // With the one-pixel pen a 7 x 7 rectangle covers 8 pixels each way, so the cells sit edge
        // to edge. Indices 0 to 7 span pixels 4 to 67, which leaves a margin of 4.
        painter.drawRect(4 + column * 8, 4 + row * 8, 7, 7);
    };
    for (int row = 0; row < 6; ++row) {
        cell(0, row, QColor(255, 255, 255));
        if (row > 0)
            cell(1, row, QColor(255, 255, 255));
        if (row > 0)
            for (int column = 5; column < 8; ++column)
                cell(column, row, QColor(192, 192, 192));
        cell(7, row, QColor(192, 192, 192));
        if (row > 2)
            for (int column = 2; column < 5; ++column)
                cell(column, row, QColor(255, 100, 0));
    }
    // Row 6 stays empty, so this strip at row 7 stands apart from the main block.
    for (int column = 2; column < 7; ++column)
        cell(column, 7, QColor(255, 255, 255));
    return QIcon(QPixmap::fromImage(image));
}

QIcon DrawShared() {
    QImage image = Canvas(QColor(255, 255, 255));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath flask;
    flask.moveTo(29, 8);
    flask.lineTo(43, 8);
    flask.lineTo(43, 28);
    flask.lineTo(62, 62);
    flask.lineTo(10, 62);
    flask.lineTo(29, 28);
    flask.closeSubpath();
    QPainterPath liquid;
    liquid.moveTo(20, 44);
    liquid.lineTo(52, 44);
    liquid.lineTo(62, 62);
    liquid.lineTo(10, 62);
    liquid.closeSubpath();
    painter.fillPath(liquid, QColor(0, 200, 100));
    painter.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(flask);
    painter.setPen(QPen(QColor(255, 0, 0), 2));
    painter.drawEllipse(QPointF(30, 53), 3, 3);
    painter.drawEllipse(QPointF(42, 50), 2, 2);
    return QIcon(QPixmap::fromImage(image));
}

// Drawn once and shared by every window: Qt's windows platform asks a window's icon for its
// small and large pixmaps, and Qt keeps those in its pixmap cache under the key of the pixmap
// they were scaled from, so a fresh drawing for every window opened added two entries there
// each time (5 kB of pixels and their keys): megabytes of one flask. A pixmap must not outlive
// the application object: the two go when it does, and a later one draws them again.
struct Drawn {
    QIcon main = DrawMain(), shared = DrawShared();
};
Drawn* drawn = nullptr;

const Drawn& Once() {
    if (!drawn) {
        drawn = new Drawn;
        qAddPostRoutine([] {
            delete drawn;
            drawn = nullptr;
        });
    }
    return *drawn;
}
} // namespace

QIcon Icons::Main() {
    return Once().main;
}

QIcon Icons::Shared() {
    return Once().shared;
}
