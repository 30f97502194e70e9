#include "view2d.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace Studio {

View2D::View2D(QWidget* parent)
    : Zorvan::PlotsView2D(parent)
{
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
    const QString suffix = QFileInfo(path).suffix().toLower();
    QSaveFile file(path);
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")
        && suffix != QLatin1String("pdf")) {
        *error = tr("A 2D picture is written as PNG, SVG or PDF, not as \"%1\".").arg(suffix);
        return false;
    }
    if (!file.open(QIODevice::WriteOnly)) {
        *error = tr("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    bool drawn = true;
    if (suffix == QLatin1String("png")) {
        drawn = picture().save(&file, "PNG");
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(size());
        generator.setViewBox(QRect(QPoint(0, 0), size()));
        drawFunctions(&generator);
    } else {
        QPdfWriter writer(&file);
        writer.setResolution(96);
        const QSizeF points = QSizeF(size()) * 72.0 / 96.0;
        writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        drawFunctions(&writer);
    }
    forceRepaint();
    if (!drawn || !file.commit()) {
        *error = tr("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace Studio
