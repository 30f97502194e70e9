// SPDX-License-Identifier: MIT
#include "pointmarks.h"

#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsmodel.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace Zorvan {

namespace {

// Finds the marks for one curve, works out which one lies under a pixel, and paints them with
// their labels. find() refills the list of points for a viewport, and markAt(), toggleKept(),
// isKept() and draw() then work on that list, so a mark index holds only until the next find() or
// clear(). Kept labels are stored as positions rather than indices, which lets them outlive a
// refill. Positions are in plot coordinates, and the caller's mapping turns them into widget
// pixels.
PlaneCurve* curveAt(const QAbstractItemModel* model, int row)
{
    if (!model || row < 0 || row >= model->rowCount())
        return nullptr;
    // Data that holds no PlotItem gives a null pointer, which the cast passes on, so such rows end
    // as null just like items that are not plane curves.
    auto* curve = dynamic_cast<PlaneCurve*>(model->index(row, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>());
    return curve && curve->isVisible() ? curve : nullptr;
}

// A kept label stays with a point that moved by no more than the noise of its refinement.
bool samePoint(const QPointF& a, const QPointF& b)
{
    // The tolerance is relative above 1 and absolute below: 2e-6 for a coordinate of 2000, 1e-9
    // for 0.5.
    const auto close = [](double u, double v) { return std::abs(u - v) <= 1e-9 * std::max(1., std::abs(u)); };
    return close(a.x(), b.x()) && close(a.y(), b.y());
}

} // namespace

void PointMarks::find(const QAbstractItemModel* model, int row, const QRectF& viewport)
{
    m_points.clear();
    m_hovered = -1;
    const PlaneCurve* curve = curveAt(model, row);
    // Returning here leaves m_kept alone, so the labels survive until a usable curve is searched.
    // A null model also ends here, before the loop below reads its row count.
    if (!curve || !PointsOfInterest::canFind(curve))
        return;
    m_points = PointsOfInterest::find(curve, viewport);
    for (int other = 0; other < model->rowCount(); ++other) {
        if (other == row)
            continue;
        if (const PlaneCurve* second = curveAt(model, other))
            m_points += PointsOfInterest::intersections(curve, second, viewport);
    }
    QVector<QPointF> kept;
    for (const QPointF& p : qAsConst(m_kept)) {
        for (const PointOfInterest& point : qAsConst(m_points)) {
            if (samePoint(p, point.position)) {
                // Takes the newly found position, so that the equality test in isKept() matches
                // the current point. Kept positions without a match are dropped.
                kept.append(point.position);
                break;
            }
        }
    }
    m_kept = kept;
}

void PointMarks::clear()
{
    m_points.clear();
    m_hovered = -1;
}

int PointMarks::markAt(const QPointF& pixel, const Mapping& toWidget, double radius) const
{
    int best = -1;
    double nearest = radius;
    for (int i = 0; i < m_points.size(); ++i) {
        const QPointF d = toWidget(m_points.at(i).position) - pixel;
        const double distance = std::hypot(d.x(), d.y());
        // The radius itself counts as a hit, and on a tie the later mark wins, which is also the
        // one draw() paints on top.
        if (distance <= nearest) {
            nearest = distance;
            best = i;
        }
    }
    return best;
}

void PointMarks::toggleKept(int mark)
{
    if (mark < 0 || mark >= m_points.size())
        return;
    const QPointF p = m_points.at(mark).position;
    const int at = m_kept.indexOf(p);
    if (at >= 0)
        m_kept.removeAt(at);
    else
        m_kept.append(p);
}

bool PointMarks::isKept(int mark) const
{
    return mark >= 0 && mark < m_points.size() && m_kept.contains(m_points.at(mark).position);
}

QString PointMarks::label(const PointOfInterest& point)
{
    // Indexed by point.kind, so the order here must follow its values. The macro only marks the
    // words for translation; the lookup happens below.
    const char* kinds[] = {QT_TRANSLATE_NOOP("QCoreApplication", "root"), QT_TRANSLATE_NOOP("QCoreApplication", "minimum"),
                           QT_TRANSLATE_NOOP("QCoreApplication", "maximum"), QT_TRANSLATE_NOOP("QCoreApplication", "intersection")};
    // A coordinate that the refinement left a rounding away from zero reads as 0.
    const auto text = [](double v) { return QString::number(std::abs(v) < 1e-12 ? 0. : v, 'g', 7); };
    return QCoreApplication::translate("QCoreApplication", "%1 (%2, %3)")
        .arg(QCoreApplication::translate("QCoreApplication", kinds[point.kind]),
             text(point.position.x()), text(point.position.y()));
}

void PointMarks::draw(QPainter* painter, const Mapping& toWidget, const QColor& color) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QFontMetrics metrics(painter->font());
    for (int i = 0; i < m_points.size(); ++i) {
        const QPointF at = toWidget(m_points.at(i).position);
        const bool hovered = i == m_hovered;
        painter->setPen(QPen(color, hovered ? 2 : 1.5));
        painter->setBrush(Qt::white);
        painter->drawEllipse(at, hovered ? 5. : 3.5, hovered ? 5. : 3.5);
        if (!hovered && !isKept(i))
            continue;
        const QString text = label(m_points.at(i));
        QRectF box = metrics.boundingRect(text);
        box.adjust(-3, -1, 3, 1);
        // The box sits up and to the right of its mark: for a mark at (100, 50) its bottom left
        // corner is (107, 43).
        box.moveBottomLeft(at + QPointF(7, -7));
        painter->setPen(QPen(color, 1));
        painter->setBrush(QColor(255, 255, 255, 230));
        painter->drawRoundedRect(box, 3, 3);
        painter->setPen(Qt::black);
        painter->drawText(box, Qt::AlignCenter, text);
    }
    painter->restore();
}

} // namespace Zorvan
