#ifndef ZORVAN_PLOTSFACTORY_H
#define ZORVAN_PLOTSFACTORY_H

#include <ZorvanPlot/plotbuilder.h>
#include <ZorvanPlot/plottingenums.h>

#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include <QSharedPointer>
#include <QStringList>

namespace Zorvan {

// Turns a formula into a plot builder: normalises it, types it and finds its plot type.
class ZORVANPLOT_EXPORT PlotsFactory
{
public:
    PlotsFactory();
    PlotsFactory(const PlotsFactory& other);
    PlotsFactory& operator=(const PlotsFactory& other);
    virtual ~PlotsFactory();

    static PlotsFactory* self();

    PlotBuilder requestPlot(const Expression& expression, Dimension dimension,
                            const QSharedPointer<Variables>& variables) const;
    QStringList examples(Dimensions dimensions) const;

private:
    QSharedPointer<Variables> defaultVariables;
};

} // namespace Zorvan

#endif
