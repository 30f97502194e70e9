// SPDX-License-Identifier: MIT
// The grid's layout for a viewport and the tick labels along the axes.
#include "plotter2d.h"
#include "plotter2d_p.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zorvan {

namespace {

const int Subdivisions = 4;
// Room between a tick label and the axis it belongs to, in pixels.
const int AxisGap = 4;
// How far a tick mark reaches from its axis, in pixels (the grid draws them).
const int TickLength = 3;

// A tenth of the order of magnitude of `extent`: ten to a hundred lines across it.
double decimalStep(double extent)
{
    const double step = std::pow(10.0, std::floor(std::log10(extent)) - 1);
    return std::isfinite(step) && step > 0.0 ? step : 1.0;
}

// WCAG's relative luminance of an sRGB colour.
double luminance(const QColor& c)
{
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The decimal power of a grid step: the steps are powers of ten.
int stepExponent(double step)
{
    return int(std::lround(std::log10(step)));
}

// `mantissa` × 10^`exponent` written exactly: in full (0.005, 1000000), or `scientific` with
// one digit before the point (5e-3, 1e6).
QString decimalText(qint64 mantissa, int exponent, bool scientific)
{
    if (mantissa == 0)
        return QStringLiteral("0");
    const bool negative = mantissa < 0;
    QString digits = QString::number(negative ? -(mantissa + 1) + quint64(1) : quint64(mantissa));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
        ++exponent;
    }
    QString text;
    if (scientific) {
        const int power = exponent + int(digits.size()) - 1;
        text = digits.left(1);
        if (digits.size() > 1)
            text += QLatin1Char('.') + digits.mid(1);
        if (power != 0)
            text += QLatin1Char('e') + QString::number(power);
    } else if (exponent >= 0) {
        text = digits + QString(exponent, QLatin1Char('0'));
    } else {
        const int point = int(digits.size()) + exponent;
        text = point > 0 ? digits.left(point) + QLatin1Char('.') + digits.mid(point)
                         : QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

} // namespace

QFont pictureFont(QFont font, const QSizeF& size)
{
    const double factor = qBound(0.75, std::min(size.width() / 400, size.height() / 300), 1.0);
    if (!(factor < 1))
        return font;
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

QFont tickLabelFont(const QSizeF& size)
{
    return pictureFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont), size);
}

// The grid layout for the current viewport: on each axis a decimal step of a tenth of the order
// of magnitude of its extent, or π in the π scale. Where the scales are equal (and always for the
// circle grid) both axes take the step of the larger extent, so that the grid stays square. An
// axis whose line indexes (times the subdivisions) would leave the int range has an empty layout
// and no grid line, tick or label. The labels' spacing follows from their widths in
// `labelMetrics`.
Plotter2D::GridInfo Plotter2D::getGridInfo(GridStyle style, const QFontMetrics& labelMetrics) const
{
    GridInfo info;
    info.subdivisions = Subdivisions;
    const double wide = d->viewport.width(), high = -d->viewport.height();
    if (d->scaleMode == PiScale) {
        info.x.step = info.y.step = M_PI;
    } else {
        const double sx = std::abs(d->xScale), sy = std::abs(d->yScale);
        const bool equalScales = style == CircleGrid || std::abs(sx - sy) <= 1e-9 * std::max(sx, sy);
        info.x.step = decimalStep(equalScales ? std::max(wide, high) : wide);
        info.y.step = equalScales ? info.x.step : decimalStep(high);
    }
    info.step = info.x.step;
    // Lines at multiples of the axis' step over [low, high]; none when their indexes (times the
    // subdivisions) would leave the int range.
    const auto indexes = [&info](GridAxis& axis, double low, double high) {
        const double a = std::floor(low / axis.step), b = std::ceil(high / axis.step);
        const double limit = double(std::numeric_limits<int>::max() / info.subdivisions - 1);
        const bool usable = std::isfinite(a) && std::isfinite(b) && std::abs(a) <= limit
            && std::abs(b) <= limit;
        axis.first = usable ? int(a) : 0;
        axis.last = usable ? int(b) : 0;
    };
    indexes(info.x, d->viewport.left(), d->viewport.right());
    indexes(info.y, d->viewport.bottom(), d->viewport.top());
    info.xMin = info.x.first * info.x.step;
    info.xMax = info.x.last * info.x.step;
    info.yMin = info.y.first * info.y.step;
    info.yMax = info.y.last * info.y.step;
    const int k = minorShown() ? info.subdivisions : 1;
    for (GridAxis* axis : {&info.x, &info.y}) {
        axis->minorFirst = axis->first * k;
        axis->minorLast = axis->last * k;
        axis->labelEvery = 1;
    }
    if (d->scaleMode == NumericScale) {
        chooseLabelBase(info.x, d->viewport.left(), d->viewport.right());
        chooseLabelBase(info.y, d->viewport.bottom(), d->viewport.top());
    }
    info.x.labelEvery = labelEvery(info.x, AxisX, labelMetrics);
    info.y.labelEvery = labelEvery(info.y, AxisY, labelMetrics);
    return info;
}

// Far from zero, where the labels would repeat the same leading digits, the labels give the
// offset from a round value in view: the multiple of the highest power of ten (at least the step)
// that lies in [low, high], the one nearest the middle where there are several. The offsets are
// taken where they save four digits or more on the longest label.
void Plotter2D::chooseLabelBase(GridAxis& axis, double low, double high) const
{
    axis.baseIndex = 0;
    if (!(low > 0 || high < 0) || !(high > low) || axis.first == axis.last)
        return;
    const int lowest = stepExponent(axis.step);
    const int highest = int(std::floor(std::log10(std::max(std::abs(low), std::abs(high)))));
    qint64 base = 0;
    for (int power = highest; power >= lowest && base == 0; --power) {
        const double unit = std::pow(10.0, power);
        const double first = std::ceil(low / unit), last = std::floor(high / unit);
        if (!(first <= last))
            continue;
        const double middle = qBound(first, std::round((low + high) / 2 / unit), last);
        const double index = middle * std::pow(10.0, power - lowest);
        if (index >= axis.first && index <= axis.last)
            base = qint64(index);
    }
    if (base == 0)
        return;
    const auto longest = [this](const GridAxis& a) {
        return std::max(tickLabel(a, a.first).size(), tickLabel(a, a.last).size());
    };
    GridAxis offsets = axis;
    offsets.baseIndex = base;
    GridAxis scientific = offsets;
    scientific.exponents = true;
    if (longest(scientific) < longest(offsets))
        offsets = scientific;
    if (longest(axis) - longest(offsets) >= 4)
        axis = offsets;
}

// The value the offsets of `axis` are taken from, as written at the axis' end: "+1e6", "−7e7",
// in full or with an exponent, whichever is shorter.
QString Plotter2D::baseLabel(const GridAxis& axis) const
{
    const int exponent = stepExponent(axis.step);
    const QString full = decimalText(std::abs(axis.baseIndex), exponent, false);
    const QString scientific = decimalText(std::abs(axis.baseIndex), exponent, true);
    return (axis.baseIndex < 0 ? QChar(0x2212) : QLatin1Char('+'))
        + (scientific.size() < full.size() ? scientific : full);
}

// The fewest lines between two labels, 1, 2 or 5 times a power of ten, that leave about a
// character of room between neighbours: beside each other along x, above each other along y.
int Plotter2D::labelEvery(const GridAxis& axis, CartesianAxis which, const QFontMetrics& fm) const
{
    const double scale = std::abs(which == AxisX ? d->xScale : d->yScale);
    const int gap = std::max(3, fm.horizontalAdvance(QLatin1Char('0')));
    const qint64 lines = qint64(axis.last) - axis.first;
    for (qint64 decade = 1; decade <= std::numeric_limits<int>::max() / 5; decade *= 10) {
        for (const int multiple : {1, 2, 5}) {
            const int n = int(decade * multiple);
            const double spacing = n * axis.step * scale;
            // At most one label in view: it has room whatever its width.
            if (n > lines)
                return n;
            if (which == AxisY) {
                if (spacing >= fm.height())
                    return n;
                continue;
            }
            if (spacing < 2 * gap)
                continue;
            GridAxis candidate = axis;
            candidate.labelEvery = n;
            // Labels that would stick out of the picture are left out: their width does not count.
            int widest = 0;
            const qint64 start = qint64(std::ceil(double(axis.first) / n)) * n;
            for (qint64 index = start; index <= axis.last; index += n) {
                const int width = fm.horizontalAdvance(tickLabel(candidate, int(index)));
                const double at = toWidget(QPointF(index * axis.step, 0)).x();
                if (at - width / 2.0 >= 2 && at + width / 2.0 <= this->width() - 2)
                    widest = std::max(widest, width);
            }
            if (spacing >= widest + gap)
                return n;
        }
    }
    return std::numeric_limits<int>::max();
}

// The label of line `index`: a decimal with the digits that tell neighbouring labels apart, or
// a multiple of π in the angle mode's unit.
QString Plotter2D::tickLabel(const GridAxis& axis, int index) const
{
    if (d->scaleMode == NumericScale && (axis.baseIndex != 0 || axis.exponents))
        return decimalText(qint64(index) - axis.baseIndex, stepExponent(axis.step), axis.exponents);
    if (d->scaleMode == NumericScale) {
        const double largest = std::max(std::abs(double(axis.first)), std::abs(double(axis.last)));
        // Whole numbers of up to 17 digits are written out: 70000000, not 7e+07.
        const double magnitude = largest * axis.step;
        const int whole = magnitude >= 1 && std::isfinite(magnitude) ? int(std::floor(std::log10(magnitude))) + 1 : 0;
        const int digits = std::max(distinguishingDigits(magnitude, axis.labelEvery * axis.step), std::min(whole, 17));
        const double value = index * axis.step;
        // Exponents without a plus or leading zeros: 2e-8, not 2e-08.
        QString text = QString::number(value == 0 ? 0.0 : value, 'g', digits);
        static const QRegularExpression exponent(QStringLiteral("e\\+?(-?)0*(\\d)"));
        if (text.contains(QLatin1Char('e')))
            text.replace(exponent, QStringLiteral("e\\1\\2"));
        return text;
    }
    // Far-out viewports have steps of more multiples of pi than an unsigned holds.
    const double piMultiples = std::floor(axis.step / M_PI);
    const unsigned int piStep = piMultiples >= double(std::numeric_limits<unsigned int>::max())
        ? std::numeric_limits<unsigned int>::max()
        : piMultiples > 0. ? unsigned(piMultiples) : 0u;
    return (index < 0 ? QStringLiteral("-") : QString())
        + computeAngleLabelByStep(unsigned(std::abs(double(index))), piStep);
}

// The colour of labels and ticks: the palette's text colour where it stands out from the
// background, else black or white, whichever stands out more.
QColor Plotter2D::inkColor() const
{
    const QColor text = QPalette().color(QPalette::Current, QPalette::Text);
    if (contrast(text, d->backgroundColor) >= 4.5)
        return text;
    return contrast(Qt::black, d->backgroundColor) >= contrast(Qt::white, d->backgroundColor)
        ? QColor(Qt::black) : QColor(Qt::white);
}

// The axes' own blue, or the ink colour on a background the blue does not stand out from.
QColor Plotter2D::axisColor() const
{
    return contrast(AxisBlue, d->backgroundColor) >= 2.5 ? AxisBlue : inkColor();
}

// The values of the viewport's edges (top, bottom, left, right) with the points they are drawn
// at, with as many digits as tell the two edges of each axis apart.
QVector<QPair<QPointF, QString>> Plotter2D::cornerValues(const QFontMetrics& fm) const
{
    const int w = width();
    const int h = height();
    // A digit more than the extent needs, so that the edges of a far view read in full.
    const int vertical = distinguishingDigits(std::max(std::abs(d->viewport.top()),
                                                       std::abs(d->viewport.bottom())),
                                              std::abs(d->viewport.height()) / 10);
    const int horizontal = distinguishingDigits(std::max(std::abs(d->viewport.left()),
                                                         std::abs(d->viewport.right())),
                                                std::abs(d->viewport.width()) / 10);
    QString topText = QString::number(d->viewport.top(), 'g', vertical);
    QString bottomText = QString::number(d->viewport.bottom(), 'g', vertical);
    QString leftText = QString::number(d->viewport.left(), 'g', horizontal);
    QString rightText = QString::number(d->viewport.right(), 'g', horizontal);
    // An axis at or beyond an edge of the picture has its tick labels along that edge, where an
    // edge value of the other axis stands among them and would read as one of them: such a value
    // says which axis it belongs to ("y = 0" among the x labels).
    const QPointF o = boundPixel(toWidget(QPointF(0, 0)), d->paintedSize);
    const int band = fm.lineSpacing() + AxisGap + 2;
    const int column = fm.horizontalAdvance(QStringLiteral("-0.000")) + AxisGap + 2;
    const auto named = [](const QString& name, const QString& value) {
        return name.isEmpty() ? value : name + QStringLiteral(" = ") + value;
    };
    if (o.y() <= band)
        topText = named(d->yAxisLabel, topText);
    if (o.y() >= h - band)
        bottomText = named(d->yAxisLabel, bottomText);
    if (o.x() <= 8 + fm.horizontalAdvance(leftText) + column)
        leftText = named(d->xAxisLabel, leftText);
    if (o.x() >= w - 4 - fm.horizontalAdvance(rightText) - column)
        rightText = named(d->xAxisLabel, rightText);
    // The right value keeps the left one's distance from its edge.
    return {
        qMakePair(QPointF(w * 0.5 + 3, 13), topText),
        qMakePair(QPointF(w * 0.5 + 3, h - 5), bottomText),
        qMakePair(QPointF(8, h * 0.5 - 5), leftText),
        qMakePair(QPointF(w - fm.horizontalAdvance(rightText) - 4, h * 0.5 - 5), rightText),
    };
}

// Where the name of `axis` is drawn (its baseline's start): by the arrowhead, or at the edge of
// the picture that the axis lies beyond.
QPointF Plotter2D::axisNamePosition(const QFontMetrics& fm, CartesianAxis axis) const
{
    const QPointF o = boundPixel(toWidget(QPointF(0, 0)), d->paintedSize);
    const int w = width(), h = height();
    if (axis == AxisX) {
        const double y = qBound(double(fm.ascent() + 2), std::trunc(o.y() - 20),
                                double(h - fm.descent() - 2));
        return QPointF(int(w - fm.horizontalAdvance(d->xAxisLabel) - 5), y);
    }
    const double x = qBound(2.0, std::trunc(o.x() + 5),
                            double(w - fm.horizontalAdvance(d->yAxisLabel) - 2));
    return QPointF(x, int(fm.height() + 15));
}

// What a tick label must keep clear of: the edge values, the axis names (both in the metrics
// `fm` they are drawn with) and, `withReserved`, what a picture writer puts on top (a legend).
QVector<QRect> Plotter2D::occupiedRects(const QFontMetrics& fm, bool withReserved) const
{
    QVector<QRect> taken;
    for (const QPair<QPointF, QString>& corner : cornerValues(fm))
        taken << fm.tightBoundingRect(corner.second).translated(corner.first.toPoint());
    const QString names[] = {d->xAxisLabel, d->yAxisLabel};
    const QPointF at[] = {axisNamePosition(fm, AxisX), axisNamePosition(fm, AxisY)};
    for (int i = 0; i < 2; ++i) {
        if (!names[i].isEmpty())
            taken << fm.tightBoundingRect(names[i]).translated(at[i].toPoint());
    }
    for (int i = 0; withReserved && i < d->reserved.size(); ++i)
        taken << d->reserved[i].toAlignedRect();
    return taken;
}

void Plotter2D::drawGridTickLabels(QPainter* painter, const GridInfo& info, GridStyle style) const
{
    QVector<QRect> taken = occupiedRects(painter->fontMetrics());
    if (d->tickLabelsShown & Qt::Horizontal)
        drawCartesianTickLabels(painter, info, AxisX, &taken);
    if (d->tickLabelsShown & Qt::Vertical)
        drawCartesianTickLabels(painter, info, AxisY, &taken);
    if (style == CircleGrid && d->showPolarAngles && d->showGrid)
        drawPolarTickLabels(painter, info);
}

// The tick labels of one axis, and the base value its labels are offsets from, if any. The
// grid's own choice stands where it keeps two labels or more. Where it keeps fewer (long labels
// in a small picture) the densest spacing that keeps two, none of them crowded out by its
// neighbour, is taken: every n-th line or halfway between, in the same notation, then in the
// other (5e-3 or 0.005), then, far from zero, in full values without a base.
QVector<Plotter2D::TickLabel> Plotter2D::layoutTickLabels(const QFontMetrics& fm, const GridInfo& info,
                                                          CartesianAxis axis, QVector<QRect>* taken) const
{
    const GridAxis& a = axis == AxisX ? info.x : info.y;
    QVector<QRect> placed = *taken;
    bool crowded = false;
    QVector<TickLabel> chosen = placeTickLabels(fm, a, axis, &placed, &crowded);
    const auto labelCount = [](const GridAxis& g, const QVector<TickLabel>& labels) {
        return labels.size() - (g.baseIndex != 0 && !labels.isEmpty() ? 1 : 0);
    };
    if (labelCount(a, chosen) >= 2 || d->scaleMode != NumericScale) {
        *taken = placed;
        return chosen;
    }
    QHash<QString, QPair<int, QRect>> measured;
    QVector<GridAxis> candidates;
    const qint64 lines = qint64(a.last) - a.first;
    for (const qint64 base : {a.baseIndex, qint64(0)}) {
        for (const bool exponents : {a.exponents, !a.exponents}) {
            for (qint64 decade = 1; decade <= lines; decade *= 10) {
                for (const int multiple : {1, 2, 5}) {
                    GridAxis candidate = a;
                    candidate.baseIndex = base;
                    candidate.exponents = exponents;
                    candidate.labelEvery = int(decade * multiple);
                    candidates << candidate;
                    // Halfway between: 1, 3, 5 rather than 0, 2, 4.
                    if (multiple != 5 && candidate.labelEvery > 1) {
                        candidate.labelPhase = candidate.labelEvery / 2;
                        candidates << candidate;
                    }
                }
            }
        }
        if (a.baseIndex == 0)
            break;
    }
    // Then a row (a column) further in, clear of the edge values and names along the edge.
    for (int i = 0; i < 2 * candidates.size(); ++i) {
        const GridAxis& candidate = candidates[i % candidates.size()];
        QVector<QRect> trial = *taken;
        const QVector<TickLabel> labels = placeTickLabels(fm, candidate, axis, &trial, &crowded,
                                                          i / int(candidates.size()), &measured);
        if (!crowded && labelCount(candidate, labels) >= 2) {
            *taken = trial;
            return labels;
        }
    }
    *taken = placed;
    return chosen;
}

// Labels every `labelEvery`-th major line along one axis: below the x axis (above it at the
// bottom edge), left of the y axis (right of it at the left edge), and along the picture's edge
// when the axis lies beyond it. A label that would leave the picture, or come near another
// label or anything in `taken` (the edge values, the axis names, what the picture writer
// reserved, the labels of the other axis) is left out; the labels kept are added to `taken`,
// and `crowded` tells whether one was left out for its neighbour. Labels that are offsets come
// after their base, which goes next to the x labels' row at its right end (or its left end),
// or at the top (or the bottom) of the y labels' column; with no room for it, no label is placed.
// `fm` holds the metrics of the label font on the device drawn on.
QVector<Plotter2D::TickLabel> Plotter2D::placeTickLabels(const QFontMetrics& fm, const GridAxis& a,
                                                         CartesianAxis axis, QVector<QRect>* taken,
                                                         bool* crowded, int lane,
                                                         QHash<QString, QPair<int, QRect>>* measured) const
{
    *crowded = false;
    // The advance and the ink of a text, measured once for all the layouts tried.
    QHash<QString, QPair<int, QRect>> own;
    QHash<QString, QPair<int, QRect>>& sizes = measured ? *measured : own;
    const auto measure = [&](const QString& text) -> const QPair<int, QRect>& {
        auto it = sizes.find(text);
        if (it == sizes.end())
            it = sizes.insert(text, qMakePair(fm.horizontalAdvance(text), fm.tightBoundingRect(text)));
        return it.value();
    };
    const int gap = std::max(2, fm.horizontalAdvance(QLatin1Char('0')) / 2);
    QVector<QRect> avoided = *taken;
    for (QRect& rect : avoided)
        rect.adjust(-gap, -gap, gap, gap);
    const int w = width(), h = height();
    const QRect picture(2, 2, w - 4, h - 4);
    const QPointF o = boundPixel(toWidget(QPointF(0, 0)), d->paintedSize);

    struct Label
    {
        QString text;
        double at;
    };
    QVector<Label> labels;
    const QString base = a.baseIndex != 0 ? baseLabel(a) : QString();
    int widest = measure(base).first;
    const qint64 start = qint64(std::ceil(double(a.first - a.labelPhase) / a.labelEvery)) * a.labelEvery
        + a.labelPhase;
    for (qint64 index = start; index <= a.last; index += a.labelEvery) {
        // Zero sits where the axes cross, unless the other axis is out of sight.
        const bool crossing = axis == AxisX ? o.x() >= 0 && o.x() <= w : o.y() >= 0 && o.y() <= h;
        if (index == 0 && crossing)
            continue;
        const double value = index * a.step;
        const QPointF p = axis == AxisX ? toWidget(QPointF(value, 0)) : toWidget(QPointF(0, value));
        labels.append({tickLabel(a, int(index)), axis == AxisX ? p.x() : p.y()});
        widest = std::max(widest, measure(labels.last().text).first);
    }

    // Labels are placed and kept apart by their ink: digits rise a cap height above the baseline.
    const int cap = fm.capHeight();
    int row = int(o.y()) + AxisGap + cap;
    if (row + fm.descent() > h - 2)
        row = int(o.y()) - AxisGap;
    row = std::max(cap + 2, std::min(row, h - 2 - fm.descent()));
    const bool leftOfAxis = o.x() - AxisGap - widest >= 2;
    int right = int(std::min(o.x() - AxisGap, double(w - 2)));
    // Right of the axis, a label keeps a digit's width from the end of its tick mark, which
    // would otherwise read as a minus sign ("-400" for 400).
    const int pastTick = std::max(AxisGap + 1, TickLength + fm.horizontalAdvance(QLatin1Char('0')));
    int left = std::max(2, std::min(int(o.x()) + pastTick, w - 2 - widest));
    // Lanes further in: a row towards the middle, a column towards the middle.
    if (lane > 0) {
        row += (row > h / 2 ? -1 : 1) * lane * fm.lineSpacing();
        const int shift = lane * (widest + 2 * gap);
        if (leftOfAxis)
            right += right < w / 2 ? shift : -shift;
        else
            left += left < w / 2 ? shift : -shift;
    }

    // Every label at its place, then those that keep clear of `clear` and of each other.
    QVector<TickLabel> spots;
    spots.reserve(labels.size());
    for (const Label& label : qAsConst(labels)) {
        const int lw = measure(label.text).first;
        const QPoint at = axis == AxisX
            ? QPoint(int(std::lround(label.at - lw / 2.0)), row)
            : QPoint(leftOfAxis ? right - lw : left, int(std::lround(label.at + cap / 2.0)));
        const QRect ink = measure(label.text).second.translated(at);
        if (picture.contains(ink))
            spots.append({label.text, at, ink});
    }
    const auto place = [&](const QVector<QRect>& clear, bool* tooClose) {
        QVector<TickLabel> kept;
        QRect previous;
        *tooClose = false;
        for (const TickLabel& spot : qAsConst(spots)) {
            if (!previous.isNull() && spot.ink.adjusted(-gap, -gap, gap, gap).intersects(previous)) {
                *tooClose = true;
                continue;
            }
            if (std::any_of(clear.begin(), clear.end(), [&](const QRect& t) { return spot.ink.intersects(t); }))
                continue;
            kept.append(spot);
            previous = spot.ink;
        }
        return kept;
    };

    QVector<TickLabel> kept;
    if (base.isEmpty()) {
        kept = place(avoided, crowded);
    } else {
        // The base goes where it leaves the most labels.
        const int bw = measure(base).first;
        QVector<QPoint> places;
        if (axis == AxisX) {
            const int below = row + fm.lineSpacing();
            const int next = below + fm.descent() <= h - 2 ? fm.lineSpacing() : -fm.lineSpacing();
            for (const int y : {row + next, row, row + 2 * next})
                places << QPoint(w - 2 - bw, y) << QPoint(2, y);
        } else {
            // The top or the bottom of the column, else any height past the labels kept.
            const int x = leftOfAxis ? right - bw : left;
            const int top = cap + 2, bottom = h - 2 - fm.descent();
            places << QPoint(x, top) << QPoint(x, bottom);
            for (int y = top + std::max(1, fm.lineSpacing() / 2); y < bottom; y += std::max(1, fm.lineSpacing() / 2))
                places << QPoint(x, y);
        }
        for (const QPoint& at : qAsConst(places)) {
            const QRect ink = measure(base).second.translated(at);
            if (!picture.contains(ink)
                || std::any_of(avoided.begin(), avoided.end(), [&](const QRect& t) { return ink.intersects(t); }))
                continue;
            QVector<QRect> clear = avoided;
            clear.append(ink.adjusted(-gap, -gap, gap, gap));
            bool tooClose = false;
            QVector<TickLabel> here = place(clear, &tooClose);
            if (!kept.isEmpty() && here.size() + 1 <= kept.size())
                continue;
            // The base heads or ends the labels, never stands among them.
            const auto before = [&](const TickLabel& l) {
                return axis == AxisX ? (ink.bottom() < l.ink.top() || ink.top() > l.ink.bottom() || ink.right() < l.ink.left())
                                     : ink.bottom() < l.ink.top();
            };
            const auto after = [&](const TickLabel& l) {
                return axis == AxisX ? (ink.bottom() < l.ink.top() || ink.top() > l.ink.bottom() || ink.left() > l.ink.right())
                                     : ink.top() > l.ink.bottom();
            };
            if (!std::all_of(here.begin(), here.end(), before) && !std::all_of(here.begin(), here.end(), after))
                continue;
            here.prepend({base, at, ink});
            kept = here;
            *crowded = tooClose;
        }
    }
    for (const TickLabel& label : qAsConst(kept))
        taken->append(label.ink);
    return kept;
}

void Plotter2D::drawCartesianTickLabels(QPainter* painter, const GridInfo& info,
                                        CartesianAxis axis, QVector<QRect>* taken) const
{
    painter->save();
    painter->setFont(tickLabelFont(d->paintedSize));
    painter->setPen(QPen(inkColor()));
    for (const TickLabel& label : layoutTickLabels(painter->fontMetrics(), info, axis, taken))
        painter->drawText(QPointF(label.at), label.text);
    painter->restore();
}

// The boxes of the texts the grid draws on `device`, a picture writer's reserved places left
// out: the edge values, the axis names and the tick labels of the square grid.
QVector<QRect> Plotter2D::drawnTextRects(QPaintDevice* device) const
{
    const GridStyle style = gridStyle();
    const QFontMetrics labels(tickLabelFont(d->paintedSize), device);
    const GridInfo info = getGridInfo(style, labels);
    QVector<QRect> taken = occupiedRects(QFontMetrics(pictureFont(QFont(), d->paintedSize), device), false);
    if (d->tickLabelsShown & Qt::Horizontal)
        layoutTickLabels(labels, info, AxisX, &taken);
    if (d->tickLabelsShown & Qt::Vertical)
        layoutTickLabels(labels, info, AxisY, &taken);
    return taken;
}

// The angle k·step·π as a label of the angle mode.
QString Plotter2D::computeAngleLabelByStep(unsigned int k, unsigned int step) const
{
    const unsigned int m = k * step;
    switch (d->angleMode) {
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
