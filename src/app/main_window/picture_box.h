// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

namespace quellon {

// A picture stretched to its box, drawn from one of the program's SVG resources.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(QString resource, QWidget* parent);
    const QString& Resource() const { return resource_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString resource_;
};

// An icon rendered from an SVG resource at the usual button and window sizes.
QIcon SvgIcon(const QString& resource);

}  // namespace quellon
