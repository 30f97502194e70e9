// SPDX-License-Identifier: MIT
#ifndef ZORVAN_POINTMARKS_H
#define ZORVAN_POINTMARKS_H

#include <ZorvanPlot/pointsofinterest.h>

#include <QString>
#include <QVector>

#include <functional>

class QAbstractItemModel;
class QColor;
class QPainter;

namespace Zorvan {

// The marks a 2D view draws on its current curve: its points of interest in the window, which of
// them the pointer is over, and which keep their label after a click.
class PointMarks
{
public:
    using Mapping = std::function<QPointF(const QPointF&)>;

    // The points of the curve of `row` in `viewport`, with its crossings with the other visible
    // plane curves of `model`; the labels kept before stay where their points still are.
    void find(const QAbstractItemModel* model, int row, const QRectF& viewport);
    void clear();
    const QVector<PointOfInterest>& points() const { return m_points; }

    // The mark within `radius` pixels of `pixel`, nearest first; -1 when none is.
    int markAt(const QPointF& pixel, const Mapping& toWidget, double radius) const;
    void setHovered(int mark) { m_hovered = mark; }
    int hovered() const { return m_hovered; }
    // Keeps the label of `mark` shown, or lets it go when it is kept already.
    void toggleKept(int mark);
    bool isKept(int mark) const;

    // "root (1.414214, 0)" and the like.
    static QString label(const PointOfInterest& point);
    void draw(QPainter* painter, const Mapping& toWidget, const QColor& color) const;

private:
    QVector<PointOfInterest> m_points;
    QVector<QPointF> m_kept;
    int m_hovered = -1;
};

} // namespace Zorvan

#endif
