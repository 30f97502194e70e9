/*
 * Presents a formula's backend as a plot item. Derived items hand their backend to the protected
 * constructor and reach it through backend(); the item keeps no state of its own beyond that
 * pointer and the display text.
 */
#ifndef ZORVAN_FUNCTIONGRAPH_H
#define ZORVAN_FUNCTIONGRAPH_H

#include <ZorvanPlot/plotitem.h>

#include <Zorvan/expression.h>

#include <QPair>
#include <QStringList>

namespace Zorvan {

class AbstractFunctionGraph;

// The plot item of a formula: owns exactly one backend and forwards to it.
class ZORVANPLOT_EXPORT FunctionGraph : public PlotItem
{
public:
    ~FunctionGraph() override;

    const Expression& expression() const override;
    QString display() const override;
    // The backend owns the returned object, so the pointer must not be used after the item is
    // destroyed.
    Variables* variables() const override;
    QString typeName() const override;
    QString iconName() const override;
    Dimension spaceDimension() const override;
    CoordinateSystem coordinateSystem() const override;

    QStringList errors() const;
    bool isCorrect() const;
    QStringList parameters() const;

    // Independent of the formula: display() stays empty until this is called.
    void setDisplay(const QString& text) { m_display = text; }
    void setResolution(int resolution);

    bool setInterval(const QString& argument, const Expression& min, const Expression& max);
    bool setInterval(const QString& argument, double min, double max);
    QPair<double, double> interval(const QString& argument) const;
    QPair<Expression, Expression> interval(const QString& argument, bool evaluate) const;
    bool hasIntervals() const;
    void clearIntervals();

protected:
    explicit FunctionGraph(AbstractFunctionGraph* backend);
    AbstractFunctionGraph* backend() const { return m_backend; }

private:
    // A copied item would delete the same backend a second time.
    Q_DISABLE_COPY(FunctionGraph)

    AbstractFunctionGraph* m_backend;
    QString m_display;
};

} // namespace Zorvan

#endif
