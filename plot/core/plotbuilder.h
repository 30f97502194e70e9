/*
 * Carries the outcome of a plot request from PlotsFactory to whoever makes the plots. The factory
 * fills the private fields as a friend; create() then hands type id, expression and variables to
 * the backend registry and sets colour, name and display text on the new item.
 */
#ifndef ZORVAN_PLOTBUILDER_H
#define ZORVAN_PLOTBUILDER_H

#include <ZorvanPlot/zorvanplotexport.h>

#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include <QColor>
#include <QSharedPointer>
#include <QStringList>

namespace Zorvan {

class FunctionGraph;
class PlotsFactory;

// The answer of PlotsFactory::requestPlot: either error messages, or what it takes to build the
// plot, as often as asked.
class ZORVANPLOT_EXPORT PlotBuilder
{
public:
    PlotBuilder(const PlotBuilder& other);
    PlotBuilder(PlotBuilder&& other) noexcept;
    PlotBuilder& operator=(const PlotBuilder& other);
    PlotBuilder& operator=(PlotBuilder&& other) noexcept;
    ~PlotBuilder();

    bool canDraw() const;
    FunctionGraph* create(const QColor& color, const QString& name) const;

    QStringList errors() const { return m_errorMessages; }
    Expression expression() const { return m_expression; }
    QString display() const { return m_display; }

protected:
    PlotBuilder();

private:
    friend class PlotsFactory;

    // Null when the request brought no variables, even though the analysis then ran on the
    // factory's defaults.
    QSharedPointer<Variables> m_variables;
    QString m_typeId;
    QStringList m_errorMessages;
    // The normalised function, not the formula as given, whose text stays in m_display.
    Expression m_expression;
    QString m_display;
};

} // namespace Zorvan

#endif
