// SPDX-License-Identifier: MIT
// zorvan plot --3d: the 3D picture of formulas, drawn by the plotter the 3D view uses into an
// offscreen framebuffer.
#include "commands.h"
#include "privatedisplay.h"

#include <Zorvan/expression.h>
#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/plotter3des.h>
#include <ZorvanPlot/plottingnames.h>
#include <ZorvanPlot/surface.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <cstring>
#include <memory>

using namespace Zorvan;

namespace {

// The finest grid an implicit surface is sampled on.
const int MaximumGridResolution = 512;

// The plotter without a window: it draws into the framebuffer bound by the caller, and its
// frame is the image last read from there.
class PicturePlotter3D : public Plotter3DES
{
public:
    // There is no selected plot, and the change and repaint hooks do nothing: render() calls the
    // drawing itself, once, when everything is set up.
    int currentPlot() const override { return -1; }
    void modelChanged() override {}
    void renderGL() override {}
    QImage grabImage() override { return m_frame; }

    // QImage shares its data, so handing the frame over does not copy the pixels.
    void setFrame(const QImage& frame) { m_frame = frame; }

private:
    QImage m_frame;
};

// A distinct, fixed colour per plot, none of them an axis colour.
QColor plotColor(int index)
{
    // 137 has no common factor with 360, so the hues repeat only after 360 plots. Plots 0, 1, 2
    // and 3 get the hues 60, 197, 334 and 111.
    return QColor::fromHsv((60 + index * 137) % 360, 255, 230);
}

// Searches the raw arguments, because it is needed before the application object and the option
// parser exist. It knows "-o FILE", "--output FILE" and both names with '='. The first match wins,
// and an empty string means that none was found.
QString outputPath(int argc, char** argv)
{
    // Entry 0 is the program and entry 1 the command, so the options start at 2.
    for (int i = 2; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        // A closing -o with nothing after it must not read past the end of the arguments.
        if ((argument == QLatin1String("-o") || argument == QLatin1String("--output")) && i + 1 < argc)
            return QString::fromLocal8Bit(argv[i + 1]);
        for (const QLatin1String prefix : {QLatin1String("-o="), QLatin1String("--output=")}) {
            if (argument.startsWith(prefix))
                return argument.mid(prefix.size());
        }
    }
    return QString();
}

// The position in `names` of the value of `option` (0, the default, when it is not set), or -1
// after reporting a value that is none of them.
int choiceOf(const CommandLine& line, const QString& option, const QStringList& names)
{
    if (!line.isSet(option))
        return 0;
    const QString value = line.value(option);
    const int at = names.indexOf(value);
    if (at < 0)
        line.usageError(QCoreApplication::tr("--%1 takes %2, not '%3'")
                            .arg(option, names.join(QLatin1String(", ")), value));
    return at;
}

// Why no display could be had, when the tool tried to start one of its own.
QString& displayError()
{
    static QString error;
    return error;
}

int noDisplay()
{
    if (!displayError().isEmpty())
        printError(QCoreApplication::tr("zorvan plot: a 3D picture needs OpenGL: %1").arg(displayError()));
    else
        printError(QCoreApplication::tr("zorvan plot: a 3D picture needs an X display with OpenGL; on a server run it "
                                        "as 'xvfb-run -a zorvan plot --3d ...'"));
    return ExitRejected;
}

// Stops at the first pixel with any colour, so an ordinary picture is decided early. The mask
// drops the alpha byte, and opaque black, 0xff000000, therefore counts as black. An image without
// rows also gives true.
bool isAllBlack(const QImage& image)
{
    // The conversion fixes the layout at 32 bits a pixel, which the cast of the scan line to QRgb
    // depends on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((line[x] & 0xffffff) != 0)
                return false;
    }
    return true;
}

// Renders the model's frame at `size`; a null image when no GL context can be had.
QImage render(PlotsModel& model, const QSize& size, PlotStyle style, bool heightMap, bool* noContext)
{
    *noContext = true;
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create())
        return QImage();
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return QImage();
    *noContext = false;

    QImage image;
    {
        // Its GL objects go before the context is let go.
        PicturePlotter3D plotter;
        plotter.setPlotStyle(style);
        plotter.setHeightColorMap(heightMap);
        plotter.setModel(&model);
        plotter.initGL();
        image = plotter.drawImage(size);
    }
    context.doneCurrent();
    return image;
}

} // namespace

// The 3D picture needs a GL context, which the offscreen platform cannot give: with a display
// the X platform is tried first; without one, on a virtual X server the tool starts itself.
void chooseGraphicsPlatform3D(int argc, char** argv)
{
    bool space = false;
    for (int i = 2; i < argc; ++i)
        space = space || std::strcmp(argv[i], "--3d") == 0;
    if (!space || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    const QString suffix = QFileInfo(outputPath(argc, argv)).suffix().toLower();
    const Plotter3DES::OutputKind kind = Plotter3DES::outputKindOf(QLatin1Char('.') + suffix);
    if (!Plotter3DES::outputSuffixes().contains(suffix) || (kind != Plotter3DES::ImageOutput && kind != Plotter3DES::PdfOutput))
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && !startPrivateDisplay(&displayError()))
        return;
    qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
}

int runPlot3D(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("plot"),
                     QCoreApplication::tr("Draws the 3D picture of the formulas into FILE (PNG or PDF, by its suffix; "
                        "needs an X display), or writes their surfaces as STL or X3D."));
    line.addOption({ QStringLiteral("3d"), QCoreApplication::tr("Plot in space.") });
    addPlotOptions(line, QCoreApplication::tr("Formulas to plot in space."), QCoreApplication::tr("File to write."));
    line.addOption(setOption(), true);
    line.addOption({ QStringLiteral("resolution"),
                     QCoreApplication::tr("Grid points per axis of implicit surfaces, 2 to %1 (default 64).")
                         .arg(MaximumGridResolution),
                     QStringLiteral("N") });
    line.addOption({ QStringLiteral("style"),
                     QCoreApplication::tr("How surfaces are drawn: lit (the default), triangles, lines or points."),
                     QStringLiteral("STYLE") });
    line.addOption({ QStringLiteral("color-map"),
                     QCoreApplication::tr("Colour of explicit surfaces: plot (the default) or height.") ,
                     QStringLiteral("MAP") });
    line.addOption({ QStringLiteral("stl-format"),
                     QCoreApplication::tr("STL files as ascii (the default) or binary."), QStringLiteral("FORMAT") });
    const int parsed = line.parse(arguments);
    if (parsed != -1)
        return parsed;

    int resolution = 0;
    if (line.isSet(QStringLiteral("resolution"))) {
        bool ok = false;
        resolution = line.value(QStringLiteral("resolution")).toInt(&ok);
        if (!ok || resolution < 2 || resolution > MaximumGridResolution)
            return line.usageError(QCoreApplication::tr("--resolution takes a whole number from 2 to %1")
                                       .arg(MaximumGridResolution));
    }
    const int style = choiceOf(line, QStringLiteral("style"), namesOf(plotStyleNames()));
    if (style < 0)
        return ExitUsage;
    const int map = choiceOf(line, QStringLiteral("color-map"), {QStringLiteral("plot"), QStringLiteral("height")});
    if (map < 0)
        return ExitUsage;
    const int stlFormat = choiceOf(line, QStringLiteral("stl-format"), {QStringLiteral("ascii"), QStringLiteral("binary")});
    if (stlFormat < 0)
        return ExitUsage;
    const bool heightMap = map == 1;
    const bool binaryStl = stlFormat == 1;
    PlotRequest request;
    const int read = readPlotOptions(line, &request, [](const QString& path) {
        return Plotter3DES::outputSuffixes().contains(QFileInfo(path).suffix().toLower())
            ? QString() : QCoreApplication::tr("the output file must end in .png, .pdf, .stl or .x3d");
    });
    if (read >= 0)
        return read;
    const QString path = request.path;
    const QSize size = request.size;
    const Plotter3DES::OutputKind kind = Plotter3DES::outputKindOf(QLatin1Char('.') + QFileInfo(path).suffix().toLower());
    const bool geometry = kind == Plotter3DES::StlOutput || kind == Plotter3DES::X3dOutput;

    PlotsModel model;
    const int added = addPlots(line, &request, &model, Space3D, [&](PlotItem* item, int plot, const QString& formula) {
        if (geometry && !dynamic_cast<Surface*>(item)) {
            printError(QCoreApplication::tr("zorvan plot: '%1' is a curve in space; STL and X3D "
                                            "files hold surfaces only (write a PNG or PDF picture of it)")
                           .arg(formula));
            return int(ExitRejected);
        }
        item->setColor(plotColor(plot));
        if (auto* surface = dynamic_cast<Surface*>(item))
            surface->setGridResolution(resolution);
        return -1;
    });
    if (added >= 0)
        return added;

    PicturePlotter3D plotter;
    plotter.setBinaryStl(binaryStl);
    if (geometry) {
        plotter.setModel(&model);
    } else {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return noDisplay();
        bool noContext = false;
        const QImage image = render(model, size, PlotStyle(plotStyleNames()[style].value), heightMap, &noContext);
        if (noContext)
            return noDisplay();
        if (image.isNull() || isAllBlack(image)) {
            printError(QCoreApplication::tr("zorvan plot: the OpenGL renderer drew nothing"));
            return ExitRejected;
        }
        plotter.setFrame(image);
    }
    if (!plotter.saveFile(path)) {
        printError(QCoreApplication::tr("zorvan plot: cannot write '%1'").arg(path));
        return ExitRejected;
    }
    // What the updates found reaches the user; a surface left empty by a failure (memory that
    // ran out) is no result.
    bool failed = false;
    for (int row = 0; row < model.rowCount(); ++row) {
        auto* graph = dynamic_cast<FunctionGraph*>(model.index(row, 0).data(PlotsModel::PlotItemRole).value<PlotItem*>());
        if (!graph || graph->isCorrect())
            continue;
        for (const QString& message : graph->errors())
            printError(message);
        auto* surface = dynamic_cast<Surface*>(graph);
        failed = failed || (surface && surface->vertices().isEmpty());
    }
    return failed ? ExitRejected : ExitOk;
}
