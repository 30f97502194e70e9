#include "view2d.h"

#include <ZorvanPlot/picturewriter.h>

#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>

namespace Studio {

// A left drag pans here, Shift+drag zooms to a rectangle, and a wheel notch zooms by 15%.
View2D::View2D(QWidget* parent)
    : Zorvan::PlotsView2D(parent)
{
    setLeftButtonPans(true);
    setWheelZoomStep(WheelZoomStep);
}

// Over the current curve the status gives the point and the slope there.
void View2D::mouseMoveEvent(QMouseEvent* event)
{
    Zorvan::PlotsView2D::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton)
        return;
    const QPair<QPointF, QString> image = calcImage(fromWidget(event->pos()));
    if (image.second.isEmpty())
        return;
    const QLineF tangent = slope(image.first);
    if (tangent.isNull())
        return;
    const QString m = qFuzzyIsNull(tangent.dx()) ? QStringLiteral("∞")
                                                 : QString::number(tangent.dy() / tangent.dx(), 'f', 3);
    emit status(tr("%1   slope=%2").arg(image.second, m));
}

QImage View2D::picture()
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(backgroundColor());
    drawFunctions(&image);
    return image;
}

bool View2D::writePicture(const QString& path, QString* error)
{
    const Zorvan::PictureWriter::Format format = Zorvan::PictureWriter::formatForPath(path);
    if (format == Zorvan::PictureWriter::UnknownFormat) {
        *error = tr("A 2D picture is written as PNG, SVG or PDF, not as \"%1\".").arg(QFileInfo(path).suffix());
        return false;
    }
    Zorvan::PictureWriter writer;
    if (!writer.write(*this, path, format)) {
        *error = tr("Cannot write %1: %2").arg(path, writer.errorString());
        return false;
    }
    return true;
}

} // namespace Studio
