// zorvan plot: 2D pictures of formulas as PNG, SVG or PDF, drawn by the plotter the view uses.
#include "commands.h"

#include <Zorvan/expression.h>

#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/picturewriter.h>
#include <ZorvanPlot/plotter2d.h>

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>

using namespace Zorvan;

namespace {

const int MaxSide = 10000;

// The plotter without a window: nothing to repaint, no current plot.
class PicturePlotter : public Plotter2D
{
public:
    explicit PicturePlotter(const QSize& size) : Plotter2D(QSizeF(size)) {}

    void forceRepaint() override {}
    void viewportChanged() override {}
    int currentFunction() const override { return -1; }
    void modelChanged() override {}
    void showGridChanged() override {}
};

struct PlotOptions
{
    QSize size = QSize(800, 600);
    QRectF viewport = QRectF(QPointF(-10, 10), QSizeF(20, -20));
    bool exactViewport = false;
    bool autoGrid = true;
    GridStyle grid = SquareGrid;
    bool pi = false;
    AngleMode angles = RadianAngles;
};

// "WxH" with both sides in 1..MaxSide.
bool parseSize(const QString& text, QSize* size)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return false;
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW);
    const int h = parts[1].toInt(&okH);
    if (!okW || !okH || w < 1 || h < 1 || w > MaxSide || h > MaxSide)
        return false;
    *size = QSize(w, h);
    return true;
}

bool parseGrid(const QString& text, GridStyle* style)
{
    static const QPair<const char*, GridStyle> styles[] = {
        { "square", SquareGrid }, { "circle", CircleGrid }, { "cross", CrossGrid },
        { "horizontal", HorizontalLineGrid }, { "vertical", VerticalLineGrid } };
    for (const auto& entry : styles) {
        if (text == QLatin1String(entry.first)) {
            *style = entry.second;
            return true;
        }
    }
    return false;
}

bool parseAngles(const QString& text, AngleMode* mode)
{
    if (text == QLatin1String("radians"))
        *mode = RadianAngles;
    else if (text == QLatin1String("degrees"))
        *mode = DegreeAngles;
    else if (text == QLatin1String("gradians"))
        *mode = GradianAngles;
    else
        return false;
    return true;
}

// A distinct, fixed colour per plot, so that pictures of the same command are the same.
QColor plotColor(int index)
{
    return QColor::fromHsv((index * 137) % 360, 255, 200);
}

int runPlot(const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("--3d")))
        return runPlot3D(arguments);
    CommandLine line(QStringLiteral("plot"),
                     tr("Draws 2D plots of the formulas into FILE (PNG, SVG or PDF, by its suffix). "
                        "For 3D pictures and surfaces see 'zorvan plot --3d --help'."));
    line.addOption({ QStringLiteral("size"), tr("Picture size in pixels (default 800x600)."),
                     QStringLiteral("WxH") });
    line.addOption({ QStringLiteral("viewport"),
                     tr("Region shown exactly (default -10..10 on both axes, widened to equal scales)."),
                     QStringLiteral("XMIN,XMAX,YMIN,YMAX") });
    line.addOption({ QStringLiteral("grid"), tr("Grid style: square, circle, cross, horizontal or vertical."),
                     QStringLiteral("STYLE") });
    line.addOption({ QStringLiteral("pi"), tr("Grid steps and labels in multiples of pi.") });
    line.addOption({ QStringLiteral("angles"), tr("Angle labels in radians, degrees or gradians."),
                     QStringLiteral("UNIT") });
    line.addOption({ QStringLiteral("interval"), tr("Range of a plot argument, repeatable."),
                     QStringLiteral("NAME=LO..HI") });
    line.addOption({ { QStringLiteral("o"), QStringLiteral("output") }, tr("Picture file to write."),
                     QStringLiteral("FILE") });
    line.addPositionalArgument(QStringLiteral("FORMULA"), tr("Formulas to plot in the plane."),
                               QStringLiteral("FORMULA ..."));
    const int parsed = line.parse(arguments);
    if (parsed != -1)
        return parsed;

    PlotOptions options;
    if (line.isSet(QStringLiteral("size")) && !parseSize(line.value(QStringLiteral("size")), &options.size))
        return line.usageError(tr("--size takes WxH, each side from 1 to %1").arg(MaxSide));
    if (line.isSet(QStringLiteral("viewport"))) {
        if (!parseViewport(line.value(QStringLiteral("viewport")), &options.viewport))
            return line.usageError(tr("--viewport takes XMIN,XMAX,YMIN,YMAX with XMIN < XMAX and YMIN < YMAX, "
                                      "neither extent too small to draw"));
        options.exactViewport = true;
    }
    if (line.isSet(QStringLiteral("grid"))) {
        if (!parseGrid(line.value(QStringLiteral("grid")), &options.grid))
            return line.usageError(tr("--grid takes square, circle, cross, horizontal or vertical"));
        options.autoGrid = false;
    }
    options.pi = line.isSet(QStringLiteral("pi"));
    if (line.isSet(QStringLiteral("angles")) && !parseAngles(line.value(QStringLiteral("angles")), &options.angles))
        return line.usageError(tr("--angles takes radians, degrees or gradians"));

    QVector<IntervalArgument> intervals;
    int usage = ExitOk;
    if (!readIntervals(line, &intervals, &usage))
        return usage;

    const QString path = line.value(QStringLiteral("o"));
    if (path.isEmpty())
        return line.usageError(tr("an output file is required (-o FILE)"));
    const PictureWriter::Format format = PictureWriter::formatForPath(path);
    if (format == PictureWriter::UnknownFormat)
        return line.usageError(tr("the output file must end in .png, .svg or .pdf"));
    const QStringList formulas = line.positionalArguments();
    if (formulas.isEmpty())
        return line.usageError(tr("no formula given"));
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        printError(tr("zorvan plot: drawing needs a graphical application object"));
        return ExitRejected;
    }

    PlotsModel model;
    QVector<FunctionGraph*> graphs;
    for (const QString& formula : formulas) {
        const int rows = model.rowCount();
        QStringList errors = model.addFunction(formula, Space2D, {});
        if (errors.isEmpty() && model.rowCount() == rows) {
            // Why nothing was added: the reader's own words, else the factory's.
            const Expression expression(formula, Expression::isMathML(formula));
            errors = !expression.isCorrect() && !expression.error().isEmpty()
                ? expression.error() : PlotsFactory::self()->requestPlot(expression, Space2D, {}).errors();
        }
        if (!errors.isEmpty() || model.rowCount() == rows) {
            printError(tr("zorvan plot: cannot plot '%1' in the plane%2").arg(formula,
                       errors.isEmpty() ? QString() : QStringLiteral(": ") + errors.join(QStringLiteral("; "))));
            return ExitRejected;
        }
        auto item = model.data(model.index(rows, 0), PlotsModel::PlotItemRole).value<PlotItem*>();
        if (item)
            item->setColor(plotColor(rows));
        graphs << dynamic_cast<FunctionGraph*>(item);
    }
    const QString intervalError = applyIntervals(intervals, graphs);
    if (!intervalError.isEmpty()) {
        printError(tr("zorvan plot: %1").arg(intervalError));
        return ExitRejected;
    }

    const QSize size = PictureWriter::pictureSize(format, options.size);
    PicturePlotter plotter(size);
    plotter.setKeepAspectRatio(!options.exactViewport);
    plotter.setAutoGridStyle(options.autoGrid);
    plotter.setGridStyleHint(options.grid);
    plotter.setScaleMode(options.pi ? PiScale : NumericScale);
    plotter.setAngleMode(options.angles);
    plotter.setShowPolarAxis(options.grid == CircleGrid);
    plotter.setShowPolarAngles(options.grid == CircleGrid);
    plotter.setViewport(options.viewport, false);
    plotter.setModel(&model);

    Zorvan::PictureOptions pictureOptions;
    pictureOptions.title = QStringLiteral("zorvan plot");
    PictureWriter writer(pictureOptions);
    if (!writer.write(plotter, path, format)) {
        printError(tr("zorvan plot: %1").arg(writer.errorString()));
        return ExitRejected;
    }
    return ExitOk;
}

} // namespace

QVector<Command> pictureCommands()
{
    return { { QStringLiteral("plot"), QCoreApplication::translate("QCoreApplication",
                                                                   "draw plots into a picture (PNG, SVG, PDF) or a mesh (STL, X3D)"),
               &runPlot } };
}
