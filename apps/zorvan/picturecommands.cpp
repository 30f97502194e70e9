// SPDX-License-Identifier: MIT
// zorvan plot: 2D pictures of formulas as PNG, SVG or PDF, drawn by the plotter the view uses.
#include "commands.h"

#include <Zorvan/expression.h>

#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/picturewriter.h>
#include <ZorvanPlot/plotter2d.h>
#include <ZorvanPlot/plottingnames.h>

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>

using namespace Zorvan;

namespace {

// The plotter without a window: nothing to repaint, no current plot.
class PicturePlotter : public Plotter2D
{
public:
    // The size arrives in whole pixels and is handed on as QSizeF. runPlot takes it from
    // PictureWriter::pictureSize, so the format can influence it as well as the requested size.
    explicit PicturePlotter(const QSize& size) : Plotter2D(QSizeF(size)) {}

    // The change notifications are empty because nothing is shown while the plotter is being set
    // up; the picture is drawn once, when runPlot hands the finished plotter to
    // PictureWriter::write.
    void forceRepaint() override {}
    void viewportChanged() override {}
    int currentFunction() const override { return -1; }
    void modelChanged() override {}
    void showGridChanged() override {}
};

// What the command line says about the view, kept apart from PictureOptions, which holds what
// concerns the written picture. The initial values are the defaults that apply when an option is
// not given.
struct PlotOptions
{
    // The rectangle starts at the top left corner (-10, 10) and has a negative height, so bottom()
    // is 10 - 20 = -10 and y grows upwards. Normalizing it would swap top and bottom.
    QRectF viewport = QRectF(QPointF(-10, 10), QSizeF(20, -20));
    // Set by --viewport. It lets the two axes have different scales unless --equal asks otherwise.
    bool exactViewport = false;
    // Cleared by any valid --grid, so "--grid square" differs from giving no option although the
    // style value is the same.
    bool autoGrid = true;
    GridStyle grid = SquareGrid;
    bool pi = false;
    AngleMode angles = RadianAngles;
};

// Looks the name up in the shared table of grid styles. On an unknown name it returns false and
// leaves *style alone.
bool parseGrid(const QString& text, GridStyle* style)
{
    // The name table deals in plain ints, so the value is fetched as one and cast to the enum only
    // after the lookup succeeded.
    int value = 0;
    if (!valueOf(gridStyleNames(), text, &value))
        return false;
    *style = GridStyle(value);
    return true;
}

// Works as parseGrid does, on the table of angle units: *mode changes only when the name is known.
bool parseAngles(const QString& text, AngleMode* mode)
{
    int value = 0;
    if (!valueOf(angleModeNames(), text, &value))
        return false;
    *mode = AngleMode(value);
    return true;
}

// A colour by name ("teal", as SVG names them) or as #rrggbb; "transparent" only where
// `transparent` allows it.
bool parseColor(const QString& text, bool transparent, QColor* color)
{
    // Trimming lets a list be written with blanks after the commas, as in "teal, red".
    const QString name = text.trimmed();
    // This comes before the general test because Qt itself knows "transparent" as a colour name;
    // without the early branch --colors would accept it too.
    if (name.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0) {
        *color = Qt::transparent;
        // The colour has been stored even when the answer is false, so a caller must not use it
        // after a refusal.
        return transparent;
    }
    // An empty name is no valid colour, so a stray comma as in "red,,teal" is refused and not
    // skipped.
    if (!QColor::isValidColor(name))
        return false;
    *color = QColor(name);
    return true;
}

// Runs the command in a fixed order: options are checked first, then the plots are added to a
// model, the plotter is set up on it, the picture is written, and last the findings of the curves
// are printed. Each stage that fails returns its exit status at once, so a wrong option is
// reported before anything is computed or written.
int runPlot(const QStringList& arguments)
{
    // Tested on the raw arguments, before any parsing, because the parser below does not declare
    // --3d. The list is passed on whole, and runPlot3D declares the option itself; so "--3d
    // --help" shows the help for space.
    if (arguments.contains(QStringLiteral("--3d")))
        return runPlot3D(arguments);
    CommandLine line(QStringLiteral("plot"),
                     QCoreApplication::tr("Draws 2D plots of the formulas into FILE (PNG, SVG or PDF, by its suffix).\n"
                        "\n"
                        "How each kind of plot is written:\n"
                        "  y = F(x)           x^2   or   y=x^2\n"
                        "  x = F(y)           y->y^2/4\n"
                        "  implicit curve     x^2+y^2=9   or   x^3-3*x*y^2-1\n"
                        "  polar curve        q->2*sin(3q)       (the angle is q)\n"
                        "  polar equation     r=1+cos(p)         (radius r, angle p)\n"
                        "  parametric curve   t->vector{3*cos(t), 2*sin(2t)}\n"
                        "In space (--3d):\n"
                        "  z = F(x, y)        x*y/4;  (x,z)->x*z/4 for y = F(x, z)\n"
                        "  cylindrical        (r,p)->r^2/4;  spherical (t,p)->3\n"
                        "  parametric         (u,v)->vector{u, v, u*v/4};  curve t->vector{cos(t), sin(t), t/4}\n"
                        "  implicit surface   x^2+y^2+z^2=16\n"
                        "Angles are radians in formulas; --angles only labels a polar grid (--grid circle).\n"
                        "Example: zorvan plot -o waves.png --title Waves \"sin(x)\" \"cos(x)\"\n"
                        "For the options of 3D pictures and surfaces see 'zorvan plot --3d --help'."));
    addPlotOptions(line, QCoreApplication::tr("Formulas to plot in the plane."),
                   QCoreApplication::tr("Picture file to write (required)."));
    line.addOption({ QStringLiteral("viewport"),
                     QCoreApplication::tr("Region shown exactly (default -10..10 on both axes, widened to equal scales)."),
                     QStringLiteral("XMIN,XMAX,YMIN,YMAX") });
    line.addOption({ QStringLiteral("fit"),
                     QCoreApplication::tr("Fit the vertical range to the curves over the horizontal one, leaving out the spikes of "
                        "poles; curves that are not y = F(x) (polar, parametric, implicit) are fitted both ways and keep "
                        "their shape.") });
    line.addOption({ QStringLiteral("equal"), QCoreApplication::tr("Equal scales on both axes, also with --viewport or --fit.") });
    line.addOption({ QStringLiteral("grid"), QCoreApplication::tr("Grid style: square, circle, cross, horizontal or vertical."),
                     QStringLiteral("STYLE") });
    line.addOption({ QStringLiteral("pi"), QCoreApplication::tr("Grid steps and labels in multiples of pi.") });
    line.addOption({ QStringLiteral("angles"), QCoreApplication::tr("Angle labels in radians, degrees or gradians."),
                     QStringLiteral("UNIT") });
    line.addOption(setOption(), true);
    line.addOption({ QStringLiteral("legend"), QCoreApplication::tr("Draw a legend: each plot's colour and formula (the default with several formulas).") });
    line.addOption({ QStringLiteral("no-legend"), QCoreApplication::tr("Draw no legend.") });
    line.addOption({ QStringLiteral("title"), QCoreApplication::tr("A title drawn at the top of the picture."), QStringLiteral("TEXT") });
    line.addOption({ QStringLiteral("colors"),
                     QCoreApplication::tr("Colours of the plots in order, comma separated: names (teal) or #rrggbb "
                        "(default: ten colours that colour-blind readers tell apart too)."),
                     QStringLiteral("LIST") });
    line.addOption({ QStringLiteral("line-width"), QCoreApplication::tr("Stroke width of the curves in pixels."), QStringLiteral("N") });
    line.addOption({ QStringLiteral("background"),
                     QCoreApplication::tr("Background colour, a name or #rrggbb, or transparent (default white)."),
                     QStringLiteral("COLOR") });
    line.addOption({ QStringLiteral("dpi"),
                     QCoreApplication::tr("Pixels per inch of a PNG, for print: the picture keeps its size at 96 pixels to the inch."),
                     QStringLiteral("N") });
    // Here -1 means go on; any other value is the exit status to return.
    const int parsed = line.parse(arguments);
    if (parsed != -1)
        return parsed;

    PlotOptions options;
    if (line.isSet(QStringLiteral("viewport"))) {
        if (!parseViewport(line.value(QStringLiteral("viewport")), &options.viewport))
            return line.usageError(QCoreApplication::tr("--viewport takes XMIN,XMAX,YMIN,YMAX, finite numbers with XMIN < XMAX and YMIN < YMAX, "
                                      "neither extent too small to draw, not '%1'").arg(line.value(QStringLiteral("viewport"))));
        options.exactViewport = true;
    }
    if (line.isSet(QStringLiteral("grid"))) {
        if (!parseGrid(line.value(QStringLiteral("grid")), &options.grid))
            return line.usageError(QCoreApplication::tr("--grid takes square, circle, cross, horizontal or vertical, not '%1'")
                                       .arg(line.value(QStringLiteral("grid"))));
        options.autoGrid = false;
    }
    options.pi = line.isSet(QStringLiteral("pi"));
    if (line.isSet(QStringLiteral("angles")) && !parseAngles(line.value(QStringLiteral("angles")), &options.angles))
        return line.usageError(QCoreApplication::tr("--angles takes radians, degrees or gradians, not '%1'")
                                   .arg(line.value(QStringLiteral("angles"))));

    PictureOptions pictureOptions;
    pictureOptions.title = QStringLiteral("zorvan plot");
    pictureOptions.legend = PictureOptions::LegendForSeveral;
    // Checked before either option is applied, so the order of the two assignments below cannot
    // decide the outcome.
    if (line.isSet(QStringLiteral("legend")) && line.isSet(QStringLiteral("no-legend")))
        return line.usageError(QCoreApplication::tr("--legend and --no-legend exclude each other"));
    if (line.isSet(QStringLiteral("legend")))
        pictureOptions.legend = PictureOptions::ShowLegend;
    if (line.isSet(QStringLiteral("no-legend")))
        pictureOptions.legend = PictureOptions::NoLegend;
    if (line.isSet(QStringLiteral("title"))) {
        pictureOptions.heading = line.value(QStringLiteral("title"));
        pictureOptions.title = pictureOptions.heading;
    }
    // Stays empty without --colors, which later selects the built-in palette.
    QVector<QColor> colors;
    if (line.isSet(QStringLiteral("colors"))) {
        for (const QString& name : line.value(QStringLiteral("colors")).split(QLatin1Char(','))) {
            QColor color;
            if (!parseColor(name, false, &color))
                return line.usageError(QCoreApplication::tr("--colors takes colour names or #rrggbb separated by commas; "
                                          "'%1' is not a colour").arg(name));
            colors << color;
        }
    }
    if (line.isSet(QStringLiteral("line-width"))) {
        double width = 0;
        // The number is compared only after it could be read. The bounds are uneven: 0 is refused,
        // 100 is accepted.
        if (!constantValue(line.value(QStringLiteral("line-width")), &width) || width <= 0 || width > 100)
            return line.usageError(QCoreApplication::tr("--line-width takes a number of pixels above 0 and up to 100, not '%1'")
                                       .arg(line.value(QStringLiteral("line-width"))));
        pictureOptions.lineWidth = width;
    }
    if (line.isSet(QStringLiteral("background"))
        && !parseColor(line.value(QStringLiteral("background")), true, &pictureOptions.background))
        return line.usageError(QCoreApplication::tr("--background takes a colour name, #rrggbb or transparent, not '%1'")
                                   .arg(line.value(QStringLiteral("background"))));
    if (line.isSet(QStringLiteral("dpi"))) {
        double dpi = 0;
        if (!constantValue(line.value(QStringLiteral("dpi")), &dpi) || dpi < 10 || dpi > 1200)
            return line.usageError(QCoreApplication::tr("--dpi takes a number from 10 to 1200, not '%1'")
                                       .arg(line.value(QStringLiteral("dpi"))));
        pictureOptions.dpi = dpi;
    }

    PlotRequest request;
    // The callback answers with the reason a path is refused, or with an empty string when its
    // suffix is known.
    const int read = readPlotOptions(line, &request, [](const QString& path) {
        return PictureWriter::formatForPath(path) == PictureWriter::UnknownFormat
            ? QCoreApplication::tr("the output file must end in .png, .svg or .pdf") : QString();
    });
    if (read >= 0)
        return read;
    const QString path = request.path;
    const PictureWriter::Format format = PictureWriter::formatForPath(path);
    // The application object may be a plain QCoreApplication, which cannot serve drawing. The test
    // follows the option checks, so usage errors and help do not depend on it.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        printError(QCoreApplication::tr("zorvan plot: drawing needs a graphical application object"));
        return ExitRejected;
    }

    // Declared before the plotter, which is given its address, and so destroyed after it.
    PlotsModel model;
    const int added = addPlots(line, &request, &model, Space2D, [&colors](PlotItem* item, int plot, const QString&) {
        // Given colours repeat when there are more plots than colours: with two colours, plot 2
        // takes 2 % 2 = 0, the first one again. The -1 tells addPlots to carry on.
        item->setColor(!colors.isEmpty() ? colors[plot % colors.size()] : PictureWriter::paletteColor(plot));
        return -1;
    });
    if (added >= 0)
        return added;

    const QSize size = PictureWriter::pictureSize(format, request.size);
    PicturePlotter plotter(size);
    const bool equal = line.isSet(QStringLiteral("equal"));
    // Equal scales are kept by default; --viewport alone gives them up to show exactly the region
    // asked for, and --viewport with --equal keeps them again.
    plotter.setKeepAspectRatio(!options.exactViewport || equal);
    plotter.setAutoGridStyle(options.autoGrid);
    plotter.setGridStyleHint(options.grid);
    plotter.setScaleMode(options.pi ? PiScale : NumericScale);
    plotter.setAngleMode(options.angles);
    // The polar axis and its angle labels depend on an explicit "--grid circle"; a style picked
    // automatically does not change options.grid.
    plotter.setShowPolarAxis(options.grid == CircleGrid);
    plotter.setShowPolarAngles(options.grid == CircleGrid);
    plotter.setViewport(options.viewport, false);
    // The model has to be set before fitViewport, which fits the view to its curves.
    plotter.setModel(&model);
    // A shape (a rose, a circle) keeps its proportions; a graph fills the height.
    if (line.isSet(QStringLiteral("fit")))
        plotter.fitViewport(equal);

    PictureWriter writer(pictureOptions);
    if (!writer.write(plotter, path, format)) {
        printError(QCoreApplication::tr("zorvan plot: %1").arg(writer.errorString()));
        return ExitRejected;
    }
    // A legend left out is mentioned only if --legend asked for it; one that is merely the default
    // for several formulas is dropped silently. Either way the command succeeds.
    if (writer.legendLeftOut() && line.isSet(QStringLiteral("legend")))
        printError(QCoreApplication::tr("zorvan plot: the picture has no room for a legend that covers nothing; it is drawn without one"));
    // What each update found: the backends' messages, and plots that drew nothing.
    for (int n = 0; n < request.graphs.size(); ++n) {
        // The index n serves both lists, so request.graphs and request.formulas must stay in step.
        auto* curve = dynamic_cast<PlaneCurve*>(request.graphs[n]);
        if (!curve)
            continue;
        for (const QString& message : curve->errors())
            printError(message);
        // Asks about the plotter's current viewport, not options.viewport, since fitting or equal
        // scales may have changed the region. An empty plot is only reported; the picture is
        // already written and the status stays ExitOk.
        if (!curve->isVisibleIn(plotter.currentViewport()))
            printError(QCoreApplication::tr("nothing of '%1' lies in this window").arg(request.formulas[n]));
    }
    return ExitOk;
}

} // namespace

QVector<Command> pictureCommands()
{
    // The summary names meshes too because runPlot also serves --3d. The translation context is
    // spelled out as "QCoreApplication", the same one that QCoreApplication::tr uses for the other
    // texts.
    return { { QStringLiteral("plot"), QCoreApplication::translate("QCoreApplication",
                                                                   "draw plots into a picture (PNG, SVG, PDF) or a mesh (STL, X3D)"),
               &runPlot } };
}
