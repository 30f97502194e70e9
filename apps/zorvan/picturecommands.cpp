// zorvan plot: 2D pictures of formulas as PNG, SVG or PDF, drawn by the plotter the view uses.
#include "commands.h"

#include <Zorvan/expression.h>
#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/plotter2d.h>

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QSvgGenerator>

#include <cmath>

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

    using Plotter2D::drawFunctions;
};

struct PictureOptions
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

bool writePng(PicturePlotter& plotter, const QSize& size, const QString& path)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(plotter.backgroundColor());
    plotter.drawFunctions(&image);
    return image.save(path, "PNG");
}

bool writeSvg(PicturePlotter& plotter, const QSize& size, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QStringLiteral("zorvan plot"));
    plotter.drawFunctions(&generator);
    const bool written = file.flush() && file.error() == QFileDevice::NoError;
    file.close();
    return written && file.size() > 0;
}

// A one-page PDF through `printer`, whose page already has the picture's size. The printer writes
// only when its painter ends, so success is judged by the file it leaves.
bool writePdf(PicturePlotter& plotter, QPrinter& printer, const QString& path)
{
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
    }
    printer.setOutputFileName(path);
    plotter.drawFunctions(&printer);
    if (printer.printerState() == QPrinter::Error)
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

int runPlot(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("plot"),
                     tr("Draws 2D plots of the formulas into FILE (PNG, SVG or PDF, by its suffix)."));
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

    PictureOptions options;
    if (line.isSet(QStringLiteral("size")) && !parseSize(line.value(QStringLiteral("size")), &options.size))
        return line.usageError(tr("--size takes WxH, each side from 1 to %1").arg(MaxSide));
    if (line.isSet(QStringLiteral("viewport"))) {
        if (!parseViewport(line.value(QStringLiteral("viewport")), &options.viewport))
            return line.usageError(tr("--viewport takes XMIN,XMAX,YMIN,YMAX with XMIN < XMAX and YMIN < YMAX"));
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

    struct Interval { QString name; Expression low, high; };
    QVector<Interval> intervals;
    for (const QString& text : line.values(QStringLiteral("interval"))) {
        IntervalArgument argument;
        if (!parseInterval(text, &argument))
            return line.usageError(tr("--interval takes NAME=LO..HI, not '%1'").arg(text));
        Interval interval{ argument.name, Expression(argument.lower), Expression(argument.upper) };
        if (!interval.low.isCorrect() || !interval.high.isCorrect()) {
            printError(tr("zorvan plot: the bounds of '%1' are not formulas").arg(text));
            return ExitRejected;
        }
        intervals << interval;
    }

    const QString path = line.value(QStringLiteral("o"));
    if (path.isEmpty())
        return line.usageError(tr("an output file is required (-o FILE)"));
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") && suffix != QLatin1String("pdf"))
        return line.usageError(tr("the output file must end in .png, .svg or .pdf"));
    const QStringList formulas = line.positionalArguments();
    if (formulas.isEmpty())
        return line.usageError(tr("no formula given"));
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        printError(tr("zorvan plot: drawing needs a graphical application object"));
        return ExitRejected;
    }

    PlotsModel model;
    for (const QString& formula : formulas) {
        const int rows = model.rowCount();
        const QStringList errors = model.addFunction(formula, Space2D, {});
        if (!errors.isEmpty() || model.rowCount() == rows) {
            printError(tr("zorvan plot: cannot plot '%1' in the plane%2").arg(formula,
                       errors.isEmpty() ? QString() : QStringLiteral(": ") + errors.join(QStringLiteral("; "))));
            return ExitRejected;
        }
        auto item = model.data(model.index(rows, 0), PlotsModel::PlotItemRole).value<PlotItem*>();
        if (item)
            item->setColor(plotColor(rows));
    }
    for (const Interval& interval : intervals) {
        bool used = false;
        for (int row = 0; row < model.rowCount(); ++row) {
            auto graph = dynamic_cast<FunctionGraph*>(
                model.data(model.index(row, 0), PlotsModel::PlotItemRole).value<PlotItem*>());
            if (!graph || !graph->parameters().contains(interval.name))
                continue;
            used = true;
            if (!graph->setInterval(interval.name, interval.low, interval.high)) {
                printError(tr("zorvan plot: the interval of '%1' is empty").arg(interval.name));
                return ExitRejected;
            }
        }
        if (!used) {
            printError(tr("zorvan plot: no plot has the argument '%1'").arg(interval.name));
            return ExitRejected;
        }
    }

    // A PDF page is whole points (96 pixels to the inch here); the picture takes its size.
    QSize size = options.size;
    QPrinter printer;
    if (suffix == QLatin1String("pdf")) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(96);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QSizeF(size.width() * 0.75, size.height() * 0.75), QPageSize::Point));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
        size = QSize(printer.width(), printer.height());
    }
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

    bool written;
    if (suffix == QLatin1String("png"))
        written = writePng(plotter, size, path);
    else if (suffix == QLatin1String("svg"))
        written = writeSvg(plotter, size, path);
    else
        written = writePdf(plotter, printer, path);
    if (!written) {
        printError(tr("zorvan plot: cannot write '%1'").arg(path));
        return ExitRejected;
    }
    return ExitOk;
}

} // namespace

QVector<Command> pictureCommands()
{
    return { { QStringLiteral("plot"), QCoreApplication::translate("QCoreApplication",
                                                                   "draw 2D plots into a PNG, SVG or PDF file"),
               &runPlot } };
}
