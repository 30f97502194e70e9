// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTBUILDER_H
#define ZORVAN_PLOTBUILDER_H

#include <ZorvanPlot/zorvanplotexport.h>

#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include <QColor>
#include <QSharedDataPointer>
#include <QSharedPointer>
#include <QStringList>

namespace Zorvan {

class FunctionGraph;
class PlotBuilderPrivate;
class PlotsFactory;

/**
 * The answer of PlotsFactory::requestPlot(): either error messages, or what it takes to build the
 * plot, as often as asked.
 *
 * A value type: copies share the store of names they were requested with. A builder is used
 * from one thread at a time; the items it creates belong to the caller.
 */
class ZORVANPLOT_EXPORT PlotBuilder
{
public:
    /// Copies the request; both share its store of names.
    PlotBuilder(const PlotBuilder& other);
    /// Takes over the request of `other`, which may then only be assigned to or destroyed.
    PlotBuilder(PlotBuilder&& other) noexcept;
    /// Copies the request; both share its store of names.
    PlotBuilder& operator=(const PlotBuilder& other);
    /// Takes over the request of `other`, which may then only be assigned to or destroyed.
    PlotBuilder& operator=(PlotBuilder&& other) noexcept;
    ~PlotBuilder();

    /// Whether the request has no errors and found a plot type, so that create() makes an item.
    bool canDraw() const;
    /// A new item with a new backend on every call, named `name` in `color` and owned by the
    /// caller; null when the builder cannot draw.
    FunctionGraph* create(const QColor& color, const QString& name) const;

    /// Why the formula cannot be drawn, translated; empty when it can.
    QStringList errors() const;
    /// The formula as the plot type reads it: normalised and made a function of its free names.
    Expression expression() const;
    /// The formula as it was requested, the items' display().
    QString display() const;

protected:
    /// An empty builder that cannot draw; PlotsFactory makes the builders.
    PlotBuilder();

private:
    friend class PlotsFactory;

    QSharedDataPointer<PlotBuilderPrivate> d;
};

} // namespace Zorvan

#endif
