#ifndef ZORVAN_PLOTTER2D_P_H
#define ZORVAN_PLOTTER2D_P_H

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>

class QPainter;
class QPaintDevice;

namespace Zorvan {

class Plotter2D;

// Receives the model's signals for the plotter, which is not a QObject itself.
class Plotter2DPrivate : public QObject
{
public:
    explicit Plotter2DPrivate(Plotter2D* plotter);

    void setModel(QAbstractItemModel* model);

    // A guarded pointer: a model deleted before its plotter reads as null rather than dangling.
    QPointer<QAbstractItemModel> model;
    double devicePixelRatio = 1.0;
    Plotter2D* q;

    // The painter that drawFunctions opened, which drawGrid reuses on the same device: document
    // devices (SVG, PDF) start a new document for every painter.
    QPainter* sharedPainter = nullptr;
};

} // namespace Zorvan

#endif
