// SPDX-License-Identifier: MIT
// Computes the geometry of a plane curve without any window and writes its points, one
// "x y" pair a line, with an empty line where the curve breaks (the form gnuplot-like tools
// read).
//
//   geometry FORMULA [XMIN XMAX YMIN YMAX]
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotsfactory.h>

#include <QCoreApplication>
#include <QRectF>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 6) {
        std::fprintf(stderr, "usage: geometry FORMULA [XMIN XMAX YMIN YMAX]\n");
        return 2;
    }
    QRectF viewport(QPointF(-10, 10), QPointF(10, -10));
    if (args.size() == 6)
        viewport = QRectF(QPointF(args[2].toDouble(), args[5].toDouble()), QPointF(args[3].toDouble(), args[4].toDouble()));

    // The factory finds the plot type of the formula in the plane, or says why there is none.
    const Zorvan::PlotBuilder builder = Zorvan::PlotsFactory::self()->requestPlot(
        Zorvan::Expression(args[1]), Zorvan::Space2D, {});
    if (!builder.canDraw()) {
        std::fprintf(stderr, "geometry: %s\n", qPrintable(builder.errors().join(QLatin1Char(' '))));
        return 1;
    }
    std::unique_ptr<Zorvan::FunctionGraph> graph(builder.create(Qt::black, QStringLiteral("curve")));
    auto* curve = dynamic_cast<Zorvan::PlaneCurve*>(graph.get());
    if (!curve) {
        std::fprintf(stderr, "geometry: '%s' is not a plane curve\n", qPrintable(args[1]));
        return 1;
    }
    curve->update(viewport);

    const QVector<QPointF>& points = curve->points();
    const QVector<int> jumps = curve->jumps();
    int next = 0;
    for (int i = 0; i < points.size(); ++i) {
        while (next < jumps.size() && jumps[next] == i) {
            std::printf("\n");
            ++next;
        }
        std::printf("%.17g %.17g\n", points[i].x(), points[i].y());
    }
    return points.isEmpty() ? 1 : 0;
}
