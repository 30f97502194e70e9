// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTBUILDER_P_H
#define ZORVAN_PLOTBUILDER_P_H

#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include <QSharedData>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

namespace Zorvan {

// What PlotsFactory::requestPlot() found, shared by the copies of a builder.
class PlotBuilderPrivate : public QSharedData
{
public:
    QSharedPointer<Variables> variables;
    QString typeId;
    QStringList errorMessages;
    Expression expression;
    QString display;
};

} // namespace Zorvan

#endif
