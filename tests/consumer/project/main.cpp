// SPDX-License-Identifier: MIT
// A host application of the installed toolkit: evaluates a formula, plots it into a model and
// shows the model in a 2D view, and edits a formula.
#include <Zorvan/analyzer.h>
#include <Zorvan/expression.h>
#include <Zorvan/zorvanversion.h>
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanGui/operatorsmodel.h>
#include <ZorvanWidgets/expressionedit.h>
#include <ZorvanWidgets/plotsview2d.h>

#include <QApplication>

#include <cstdio>

static_assert(ZORVAN_VERSION >= ZORVAN_VERSION_CHECK(0, 1, 0) && ZORVAN_VERSION_MAJOR == 0,
              "the version header gives the installed version");

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    Zorvan::Analyzer analyzer;
    analyzer.setExpression(Zorvan::Expression(QStringLiteral("2^3^2")));
    const double value = analyzer.calculate().toReal().value();
    std::printf("2^3^2 = %g\n", value);

    Zorvan::PlotsModel model;
    const QStringList errors = model.addFunction(QStringLiteral("x*x"), Zorvan::Space2D, {});
    Zorvan::PlotsView2D view;
    view.setModel(&model);
    view.resize(200, 150);
    view.grab();
    std::printf("plots: %d\n", model.rowCount());

    Zorvan::ExpressionEdit edit;
    edit.setText(QStringLiteral("sin(x)"));
    Zorvan::OperatorsModel operators;
    const bool editor = edit.expression().isCorrect()
        && operators.indexForOperatorName(QStringLiteral("sin")).isValid();
    std::printf("editor: %s\n", editor ? "yes" : "no");
    return value == 512. && errors.isEmpty() && model.rowCount() == 1 && editor ? 0 : 1;
}
