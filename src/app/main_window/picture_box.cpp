// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window/picture_box.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace quellon {

// Draws SVG resources, either in a widget that loads its picture anew at each paint and stretches
// it to its whole area, or as an icon of three fixed sizes. An unreadable resource leaves the
// widget unpainted or gives a null icon.
PictureBox::PictureBox(QString resource, QWidget* parent)
    : QWidget(parent), resource_(std::move(resource)) {}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    QSvgRenderer renderer(resource_);
    if (!renderer.isValid()) {
        return;
    }
    QPainter painter(this);
    renderer.render(&painter, QRectF(rect()));
}

QIcon SvgIcon(const QString& resource) {
    QSvgRenderer renderer(resource);
    QIcon icon;
    if (!renderer.isValid()) {
        return icon;
    }
    for (const int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap's pixels are undefined, and the picture may not cover them all.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // Painting must be finished before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace quellon
