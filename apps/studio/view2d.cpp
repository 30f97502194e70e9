// SPDX-License-Identifier: MIT
#include "view2d.h"

#include "shownplots.h"

#include <ZorvanPlot/picturewriter.h>
#include <ZorvanPlot/plotsmodel.h>

#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>

#include <limits>
#include <memory>

namespace Studio {

namespace {

// A plotter off the screen, with the view's settings and window, at a size of its own.
class PicturePlotter : public Zorvan::Plotter2D
{
public:
    // Copies the settings once, when it is built; later changes to the view do not reach it.
    PicturePlotter(const View2D& view, const QSize& size)
        : Plotter2D(QSizeF(size))
    {
        setPaintedSize(size);
        setShowGrid(view.showGrid());
        setGridColor(view.gridColor());
        setBackgroundColor(view.backgroundColor());
        setAutoGridStyle(view.autoGridStyle());
        setGridStyleHint(view.fixedGridStyle());
        setScaleMode(view.scaleMode());
        setAngleMode(view.angleMode());
        setKeepAspectRatio(view.keepAspectRatio());
        setViewport(view.definedViewport(), false);
    }
    // The plotter is drawn once by the writer, so requests to repaint and notices of change need
    // no answer.
    void forceRepaint() override {}
    void viewportChanged() override {}
    int currentFunction() const override { return -1; }
    void modelChanged() override {}
    void showGridChanged() override {}
};

} // namespace

// A left drag pans here, Shift+drag zooms to a rectangle, and a wheel notch zooms by 15%.
View2D::View2D(QWidget* parent)
    : Zorvan::PlotsView2D(parent)
{
    setLeftButtonPans(true);
    setWheelZoomStep(WheelZoomStep);
}

void View2D::setFixedGridStyle(Zorvan::GridStyle style)
{
    // Kept here as well as handed on as the hint, so fixedGridStyle() can return the chosen style
    // and a picture plotter can copy it.
    m_gridStyle = style;
    setGridStyleHint(style);
}

// Over the current curve the status gives the point and the slope there.
void View2D::mouseMoveEvent(QMouseEvent* event)
{
    Zorvan::PlotsView2D::mouseMoveEvent(event);
    // While a button is held the move belongs to a drag, and the status is left to the base class.
    if (event->buttons() != Qt::NoButton)
        return;
    const QPair<QPointF, QString> image = calcImage(fromWidget(event->pos()));
    if (image.second.isEmpty())
        return;
    const QLineF tangent = slope(image.first);
    // A line whose two ends coincide has no direction, so there is no slope to report.
    if (tangent.isNull())
        return;
    // A vertical tangent would divide by zero. Otherwise dx = 2 and dy = 1 read as 0.500.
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

// The plots of the picture are sampled on the workers like the view's, and waited for.
bool View2D::writePicture(const QString& path, const QSize& size, QString* error)
{
    // At the view's own size, or without a usable one, the view itself is written and nothing is
    // sampled anew.
    if (size == QWidget::size() || !size.isValid())
        return writePicture(path, error);
    auto* shown = qobject_cast<ShownPlots*>(model());
    PicturePlotter plotter(*this, size);
    std::unique_ptr<ShownPlots> own;
    if (shown) {
        // A second set of shown items over the same plots, so sampling for the picture's size
        // leaves the view's geometry alone.
        own.reset(new ShownPlots(shown->plots()));
        // With no budget each request returns at once, so the plots are computed side by side and
        // waited for together below.
        own->setFrameBudget(0);
        plotter.setModel(own.get());
        own->waitForIdle(std::numeric_limits<int>::max());
    } else {
        // A model of another kind is drawn directly, without the workers.
        plotter.setModel(model());
    }
    const Zorvan::PictureWriter::Format format = Zorvan::PictureWriter::formatForPath(path);
    // Checked before anything is written. `error` is set only on failure and must not be null.
    if (format == Zorvan::PictureWriter::UnknownFormat) {
        *error = tr("A 2D picture is written as PNG, SVG or PDF, not as \"%1\".").arg(QFileInfo(path).suffix());
        return false;
    }
    Zorvan::PictureWriter writer;
    if (!writer.write(plotter, path, format)) {
        *error = tr("Cannot write %1: %2").arg(path, writer.errorString());
        return false;
    }
    return true;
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

void View2D::holdRepaints(bool hold)
{
    // Holds nest: after two holds the first release leaves the count at 1 and repaints nothing,
    // the second brings it to 0. A release without a hold stays at 0.
    m_holds = qMax(0, m_holds + (hold ? 1 : -1));
    if (m_holds == 0 && m_repaintHeld) {
        // Cleared before painting, so a later hold starts without a leftover repaint.
        m_repaintHeld = false;
        PlotsView2D::forceRepaint();
    }
}

void View2D::forceRepaint()
{
    // Only the fact that a repaint was asked for is kept, so ten requests during a hold become
    // one.
    if (m_holds > 0)
        m_repaintHeld = true;
    else
        PlotsView2D::forceRepaint();
}

} // namespace Studio
