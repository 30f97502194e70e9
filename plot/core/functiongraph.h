// SPDX-License-Identifier: MIT
#ifndef ZORVAN_FUNCTIONGRAPH_H
#define ZORVAN_FUNCTIONGRAPH_H

#include <ZorvanPlot/plotitem.h>

#include <Zorvan/expression.h>

#include <QPair>
#include <QStringList>

#include <atomic>
#include <memory>

namespace Zorvan {

class AbstractFunctionGraph;
class FunctionGraphPrivate;
struct FunctionGraphAccess;

/**
 * The plot item of a formula: owns exactly one backend, the plot type's code, and forwards to it.
 *
 * Items are made by PlotBuilder::create(), which hands the new item to the caller. The item
 * works on its own copy of the names it was built against, so items on different threads share
 * nothing; each one is used from one thread at a time. An item without a backend answers every
 * call with an empty value.
 */
class ZORVANPLOT_EXPORT FunctionGraph : public PlotItem
{
public:
    /// Deletes the backend and, with it, the item's copy of the names.
    ~FunctionGraph() override;

    const Expression& expression() const override;
    /// The text set by setDisplay(): the formula as the user wrote it.
    QString display() const override;
    // The backend owns the returned object, so the pointer must not be used after the item is
    // destroyed.
    Variables* variables() const override;
    QString typeName() const override;
    QString iconName() const override;
    Dimension spaceDimension() const override;
    CoordinateSystem coordinateSystem() const override;

    /// What keeps the plot from being drawn, each text once; empty for a correct plot.
    QStringList errors() const;
    /// Whether errors() is empty: the formula is correct and the last update drew it whole.
    bool isCorrect() const;
    /// The arguments the plot type reads the formula over: x for y = F(x), t for a parametric
    /// curve, u and v for a parametric surface.
    QStringList parameters() const;

    /// Sets the text display() returns; announces nothing.
    void setDisplay(const QString& text);
    /// The samples a curve takes along its argument; takes effect at the next update and
    /// announces nothing.
    void setResolution(int resolution);

    /**
     * Limits `argument` to [min, max]; the bounds may use names, which are evaluated whenever
     * the interval is read, and a bound that is not correct is stored as 0. False, with nothing
     * changed, when `min` evaluates above `max`; an accepted interval announces the item.
     */
    bool setInterval(const QString& argument, const Expression& min, const Expression& max);
    /// Limits `argument` to the numbers [min, max]: false when `min` is above `max`, while NaN
    /// bounds are stored. An accepted interval announces the item.
    bool setInterval(const QString& argument, double min, double max);
    /// The bounds of `argument`'s interval, evaluated now; (0, 0) when it has none.
    QPair<double, double> interval(const QString& argument) const;
    /// The bounds of `argument`'s interval as stored, or evaluated when `evaluate` is true; a
    /// pair of empty expressions when it has none.
    QPair<Expression, Expression> interval(const QString& argument, bool evaluate) const;
    /// Whether any argument has an interval.
    bool hasIntervals() const;
    /// Removes every interval; announces nothing.
    void clearIntervals();

    /**
     * Makes the curve updates that the calling thread runs stop at their next evaluation once
     * `*stop` is true: the curve keeps what it had drawn by then, and no message says so (whoever
     * set the flag knows why). Surfaces run their update to the end. Null, the default of every
     * thread, stops nothing; the flag stays the caller's and must outlive the updates it may
     * stop. A host that samples plots on threads of its own ends work it no longer wants this way.
     */
    static void setUpdateStop(const std::atomic<bool>* stop);

private:
    // Items are made by the library alone (PlotBuilder::create(), PlotMirror): the backend
    // they take and the access to it are the library's own.
    friend class PlaneCurve;
    friend class SpaceCurve;
    friend class Surface;
    friend struct FunctionGraphAccess;
    // Takes ownership of `backend`; name and colour are placeholders that PlotBuilder::create()
    // replaces.
    explicit FunctionGraph(AbstractFunctionGraph* backend);
    // The backend the item owns; null for an item made without one.
    AbstractFunctionGraph* backend() const;
    Q_DISABLE_COPY(FunctionGraph)

    std::unique_ptr<FunctionGraphPrivate> d;
};

} // namespace Zorvan

#endif
