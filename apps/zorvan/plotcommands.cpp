#include "commands.h"

#include "backendregistry.h"
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/spacecurve.h>
#include <ZorvanPlot/surface.h>

#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include <QCoreApplication>
#include <QRectF>
#include <QSharedPointer>
#include <QVector3D>

#include <cmath>

using namespace Zorvan;

namespace {

// Above this the points and their text would take gigabytes (ten million took 4.6 GB).
const int MaximumResolution = 1000000;

QString dimensionText(int dimension)
{
    return QString::number(dimension);
}

int runTypes(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("types"),
                     tr("Lists the registered plot types: id, name, dimension and arguments, "
                        "separated by tabs."));
    const int status = line.parse(arguments);
    if (status >= 0)
        return status;
    if (!line.positionalArguments().isEmpty())
        return line.usageError(tr("no arguments are taken"));

    const BackendRegistry* registry = BackendRegistry::instance();
    for (const QString& id : registry->ids()) {
        printLine(QStringList{id, registry->nameOf(id), dimensionText(registry->dimensionOf(id)),
                              registry->argumentsOf(id).join(QLatin1Char(','))}
                      .join(QLatin1Char('\t')));
    }
    return ExitOk;
}

// JSON numbers with 17 significant digits; the non-finite ones as strings.
QString number(double value)
{
    if (std::isnan(value))
        return QStringLiteral("\"nan\"");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("\"inf\"") : QStringLiteral("\"-inf\"");
    return QString::number(value, 'g', 17);
}

QString jsonString(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\') + c;
        else if (c.unicode() < 0x20)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString pointList(const QVector<QPointF>& points)
{
    QStringList items;
    items.reserve(points.size());
    for (const QPointF& p : points)
        items << QLatin1Char('[') + number(p.x()) + QLatin1Char(',') + number(p.y()) + QLatin1Char(']');
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString pointList(const QVector<QVector3D>& points)
{
    QStringList items;
    items.reserve(points.size());
    for (const QVector3D& p : points)
        items << QLatin1Char('[') + number(p.x()) + QLatin1Char(',') + number(p.y()) + QLatin1Char(',')
                + number(p.z()) + QLatin1Char(']');
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

template<class Integer>
QString indexList(const QVector<Integer>& indexes)
{
    QStringList items;
    items.reserve(indexes.size());
    for (Integer i : indexes)
        items << QString::number(i);
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString geometryJson(PlotItem* item, const QRectF& viewport)
{
    QStringList fields{QStringLiteral("\"type\":") + jsonString(item->typeName()),
                       QStringLiteral("\"dimension\":") + dimensionText(item->spaceDimension())};
    const QVector3D origin;
    if (auto* curve = dynamic_cast<PlaneCurve*>(item)) {
        curve->update(viewport);
        fields << QStringLiteral("\"points\":") + pointList(curve->points())
               << QStringLiteral("\"jumps\":") + indexList(curve->jumps());
    } else if (auto* spaceCurve = dynamic_cast<SpaceCurve*>(item)) {
        spaceCurve->update(origin, origin);
        fields << QStringLiteral("\"points\":") + pointList(spaceCurve->points())
               << QStringLiteral("\"jumps\":") + indexList(spaceCurve->jumps());
    } else if (auto* surface = dynamic_cast<Surface*>(item)) {
        surface->update(origin, origin);
        fields << QStringLiteral("\"vertices\":") + pointList(surface->vertices())
               << QStringLiteral("\"normals\":") + pointList(surface->normals())
               << QStringLiteral("\"indexes\":") + indexList(surface->indexes());
    }
    return QLatin1Char('{') + fields.join(QLatin1Char(',')) + QLatin1Char('}');
}

int runGeometry(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("geometry"),
                     tr("Prints the geometry of FORMULA as JSON after one update, as the plotters "
                        "compute it."));
    const QCommandLineOption space(QStringLiteral("3d"), tr("plot in space"));
    const QCommandLineOption viewportOption(QStringLiteral("viewport"),
                                            tr("the plane's visible area (default -10,10,-10,10)"),
                                            QStringLiteral("XMIN,XMAX,YMIN,YMAX"));
    const QCommandLineOption resolutionOption(QStringLiteral("resolution"),
                                              tr("the sampling resolution (default 500)"),
                                              QStringLiteral("N"));
    const QCommandLineOption intervalOption(QStringLiteral("interval"),
                                            tr("fix the range of an argument; may be repeated"),
                                            QStringLiteral("NAME=LO..HI"));
    line.addOption(space);
    line.addOption(viewportOption);
    line.addOption(resolutionOption);
    line.addOption(intervalOption);
    line.addPositionalArgument(QStringLiteral("FORMULA"), tr("the formula to plot"));
    const int status = line.parse(arguments);
    if (status >= 0)
        return status;
    if (line.positionalArguments().size() != 1)
        return line.usageError(tr("exactly one formula is needed"));

    QRectF viewport(-10, 10, 20, -20);
    if (line.isSet(QStringLiteral("viewport")) && !parseViewport(line.value(QStringLiteral("viewport")), &viewport))
        return line.usageError(tr("the viewport must be four finite numbers XMIN,XMAX,YMIN,YMAX "
                                  "with XMIN < XMAX and YMIN < YMAX, neither extent too small to draw"));

    PlotsModel model;
    if (line.isSet(QStringLiteral("resolution"))) {
        bool ok = false;
        const int resolution = line.value(QStringLiteral("resolution")).toInt(&ok);
        if (!ok || resolution < 0 || resolution > MaximumResolution)
            return line.usageError(tr("the resolution must be a whole number from 0 to %1")
                                       .arg(MaximumResolution));
        model.setResolution(resolution);
    }

    QVector<IntervalArgument> intervals;
    int usage = ExitOk;
    if (!readIntervals(line, &intervals, &usage))
        return usage;

    const QString formula = line.positionalArguments().first();
    const Dimension dimension = line.isSet(QStringLiteral("3d")) ? Space3D : Space2D;
    const QSharedPointer<Variables> variables(new Variables);
    const QStringList errors = model.addFunction(formula, dimension, variables);
    if (model.rowCount() == 0) {
        if (!errors.isEmpty())
            return rejected(errors);
        // A formula that does not read is refused with the reader's own words.
        const Expression expression(formula, Expression::isMathML(formula));
        if (!expression.isCorrect() && !expression.error().isEmpty())
            return rejected(expression.error());
        return rejected(PlotsFactory::self()->requestPlot(expression, dimension, variables).errors());
    }

    auto* graph = dynamic_cast<FunctionGraph*>(
        model.index(0, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>());
    if (!graph)
        return rejected({});
    const QString intervalError = applyIntervals(intervals, {graph});
    if (!intervalError.isEmpty())
        return rejected({intervalError});

    printLine(geometryJson(graph, viewport));
    return ExitOk;
}

} // namespace

QVector<Command> plotCommands()
{
    return {
        {QStringLiteral("types"), tr("list the registered plot types"), runTypes},
        {QStringLiteral("geometry"), tr("print the geometry of a plot as JSON"), runGeometry},
    };
}
