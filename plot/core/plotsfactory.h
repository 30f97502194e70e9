// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTSFACTORY_H
#define ZORVAN_PLOTSFACTORY_H

#include <ZorvanPlot/plotbuilder.h>
#include <ZorvanPlot/plottingenums.h>

#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include <QSharedPointer>
#include <QStringList>

#include <memory>

namespace Zorvan {

class PlotsFactoryPrivate;

/**
 * Turns a formula into a plot builder: normalises it, types it and finds its plot type.
 *
 * The factory holds no state but a store of names of its own, used for requests that bring
 * none; copies share it. requestPlot() may be called from several threads at once when each
 * call brings a store of its own.
 */
class ZORVANPLOT_EXPORT PlotsFactory
{
public:
    /// A factory with an empty store of names of its own.
    PlotsFactory();
    /// A factory sharing the store of `other`.
    PlotsFactory(const PlotsFactory& other);
    /// Shares the store of `other`.
    PlotsFactory& operator=(const PlotsFactory& other);
    virtual ~PlotsFactory();

    /// The process-wide factory, made on first use and owned by the library; null once it has
    /// been destroyed at exit.
    static PlotsFactory* self();

    /**
     * Finds the plot of `expression` in the space `dimension`. The formula is normalised (a
     * declaration's value, y = F(x) as the function F, another equation as lhs - rhs) and made a
     * function of its free names, read in `variables`, or in the factory's store when that is
     * null. Every failure, an expression that is not correct among them, is reported in the
     * builder's errors.
     */
    PlotBuilder requestPlot(const Expression& expression, Dimension dimension,
                            const QSharedPointer<Variables>& variables) const;
    /// Example formulas of every space set in `dimensions`, plane before space; empty for a set
    /// without the plane and space.
    QStringList examples(Dimensions dimensions) const;

    /// The ids of the registered plot types in ascending order. An id joins the type's space, its
    /// coordinate system and its sorted argument names: "2|1|x" is y = F(x) in the plane.
    QStringList plotTypes() const;
    /// The name of the plot type `id` as registered, in English ("Implicit Surface"), which
    /// QCoreApplication::translate() in the context "QCoreApplication" gives in the user's
    /// language; empty when no type has that id.
    QString plotTypeName(const QString& id) const;
    /// The space of the plot type `id`, Space2D or Space3D; 0 when no type has that id.
    Dimension plotTypeDimension(const QString& id) const;
    /// The argument names of the plot type `id`, sorted; empty when no type has that id.
    QStringList plotTypeArguments(const QString& id) const;

private:
    std::unique_ptr<PlotsFactoryPrivate> d;
};

} // namespace Zorvan

#endif
