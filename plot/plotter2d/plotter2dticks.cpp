// The grid's layout for a viewport and the tick labels along the axes.
#include "plotter2d.h"
#include "plotter2d_p.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zorvan {

// of the larger extent, or π in the π scale. Each axis on its own: one whose line indexes (times
// the subdivisions) would leave the int range has an empty layout and no grid line, tick or label.
Plotter2D::GridInfo Plotter2D::getGridInfo() const
{
    GridInfo info;
    if (m_scaleMode == NumericScale) {
        const double extent = std::max(-viewport.height(), viewport.width());
        const double l = std::log10(extent);
        const double f = std::floor(l);
        info.step = std::pow(10.0, f - 1);
        info.labelEvery = l - f < 0.5 ? 1 : 3;
    } else {
        info.step = M_PI;
        info.labelEvery = 1;
    }
    info.subdivisions = 4;
    if (!std::isfinite(info.step) || info.step <= 0.0)
        info.step = 1.0;

    const auto indexes = [&](double low, double high, int& first, int& last) {
        const double a = std::floor(low / info.step), b = std::ceil(high / info.step);
        const double limit = double(std::numeric_limits<int>::max() / info.subdivisions - 1);
        const bool usable = std::isfinite(a) && std::isfinite(b) && std::abs(a) <= limit
            && std::abs(b) <= limit;
        first = usable ? int(a) : 0;
        last = usable ? int(b) : 0;
    };
    indexes(viewport.left(), viewport.right(), info.xFirst, info.xLast);
    indexes(viewport.bottom(), viewport.top(), info.yFirst, info.yLast);
    info.xMin = info.xFirst * info.step;
    info.yMin = info.yFirst * info.step;
    info.xMax = info.xLast * info.step;
    info.yMax = info.yLast * info.step;
    const int k = minorShown() ? info.subdivisions : 1;
    info.minorXFirst = info.xFirst * k;
    info.minorYFirst = info.yFirst * k;
    info.minorXLast = info.xLast * k;
    info.minorYLast = info.yLast * k;
    return info;
}

// at, with as many digits as tell the two edges of each axis apart.
QVector<QPair<QPointF, QString>> Plotter2D::cornerValues(const QFontMetrics& fm) const
{
    const int w = width();
    const int h = height();
    // A digit more than the extent needs, so that the edges of a far view read in full.
    const int vertical = distinguishingDigits(std::max(std::abs(viewport.top()),
                                                       std::abs(viewport.bottom())),
                                              std::abs(viewport.height()) / 10);
    const int horizontal = distinguishingDigits(std::max(std::abs(viewport.left()),
                                                         std::abs(viewport.right())),
                                                std::abs(viewport.width()) / 10);
    const QString topText = QString::number(viewport.top(), 'g', vertical);
    const QString bottomText = QString::number(viewport.bottom(), 'g', vertical);
    const QString leftText = QString::number(viewport.left(), 'g', horizontal);
    const QString rightText = QString::number(viewport.right(), 'g', horizontal);
    return {
        qMakePair(QPointF(w * 0.5 + 3, 13), topText),
        qMakePair(QPointF(w * 0.5 + 3, h - 5), bottomText),
        qMakePair(QPointF(8, h * 0.5 - 5), leftText),
        qMakePair(QPointF(w - fm.horizontalAdvance(rightText), h * 0.5 - 5), rightText),
    };
}

void Plotter2D::drawGridTickLabels(QPainter* painter, const GridInfo& info, GridStyle style) const
{
    if (m_tickLabelsShown & Qt::Horizontal)
        drawCartesianTickLabels(painter, info, AxisX);
    if (m_tickLabelsShown & Qt::Vertical)
        drawCartesianTickLabels(painter, info, AxisY);
    if (style == CircleGrid && m_showPolarAngles && m_showGrid)
        drawPolarTickLabels(painter, info);
}

// Labels every `labelEvery`-th major line along one axis: decimals, or multiples of π in the
// angle mode's unit.
void Plotter2D::drawCartesianTickLabels(QPainter* painter, const GridInfo& info,
                                        CartesianAxis axis) const
{
    const QFontMetrics cornerMetrics = painter->fontMetrics();
    const int fh = cornerMetrics.height();
    // A label that would run into the previous one or into an edge value is left out.
    QVector<QRect> taken;
    for (const QPair<QPointF, QString>& corner : cornerValues(cornerMetrics))
        taken << cornerMetrics.boundingRect(corner.second).translated(corner.first.toPoint());
    QRect previous;
    painter->save();
    painter->setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
    painter->setPen(textPen());
    const QFontMetrics fm = painter->fontMetrics();
    const int first = axis == AxisX ? info.xFirst : info.yFirst;
    const int last = axis == AxisX ? info.xLast : info.yLast;
    const int digits = distinguishingDigits(
        std::max(std::abs(double(first)), std::abs(double(last))) * info.step,
        info.labelEvery * info.step);
    // Far-out viewports have steps of more multiples of pi than an unsigned holds.
    const double piMultiples = std::floor(info.step / M_PI);
    const unsigned int piStep = piMultiples >= double(std::numeric_limits<unsigned int>::max())
        ? std::numeric_limits<unsigned int>::max()
        : piMultiples > 0. ? unsigned(piMultiples) : 0u;
    for (int index = first; index <= last; ++index) {
        if (index == 0 || index % info.labelEvery != 0)
            continue;
        const double value = index * info.step;
        const QPointF p = boundPixel(axis == AxisX ? toWidget(QPointF(value, 0))
                                                   : toWidget(QPointF(0, value)),
                                     paintedSize);
        QString text;
        if (m_scaleMode == NumericScale)
            text = QString::number(value, 'g', digits);
        else
            text = (index < 0 ? QStringLiteral("-") : QString())
                + computeAngleLabelByStep(unsigned(std::abs(index)), piStep);
        const QRect bounds = fm.boundingRect(text);
        const int w = bounds.width();
        const QPoint at = axis == AxisX ? QPoint(int(p.x() - w / 2), int(p.y() + fh))
                                        : QPoint(int(p.x() - w - fh * 0.5), int(fh * 0.5 + p.y()));
        const QRect rect = bounds.translated(at);
        if (rect.intersects(previous)
            || std::any_of(taken.begin(), taken.end(),
                           [&](const QRect& t) { return rect.intersects(t); }))
            continue;
        painter->drawText(QPointF(at), text);
        previous = rect;
    }
    painter->restore();
}

// The angle k·step·π as a label of the angle mode.
QString Plotter2D::computeAngleLabelByStep(unsigned int k, unsigned int step) const
{
    const unsigned int m = k * step;
    switch (m_angleMode) {
    case RadianAngles:
        return (m == 1 ? QString() : QString::number(m)) + PiSymbol;
    case DegreeAngles:
        return QString::number(m * M_PI * 180 / M_PI, 'g', 6) + DegreeSymbol;
    case GradianAngles:
        return QString::number(m * M_PI * 200 / M_PI, 'g', 6) + GradianSymbol;
    }
    return QString();
}

} // namespace Zorvan
