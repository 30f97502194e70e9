#ifndef ZORVAN_PLOTSVIEW3DES_H
#define ZORVAN_PLOTSVIEW3DES_H

#include <ZorvanPlot/plotter3des.h>
#include <ZorvanWidgets/zorvanwidgetsexport.h>

#include <QOpenGLWidget>
#include <QPointF>

class QItemSelectionModel;

namespace Zorvan {

// The interactive 3D plot: follows its model's rows, rotates with a drag about an axis picked by
// a press on its arrow (or freely in the simple rotation mode), and zooms with the wheel and the
// W and S keys.
class ZORVANWIDGETS_EXPORT PlotsView3DES : public QOpenGLWidget, public Plotter3DES
{
    Q_OBJECT
public:
    explicit PlotsView3DES(QWidget* parent = nullptr);
    ~PlotsView3DES() override;

    int currentPlot() const override;
    void modelChanged() override;
    void renderGL() override;
    QImage grabImage() override;

    void setSelectionModel(QItemSelectionModel* model);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void updateFuncs(const QModelIndex& indexf, const QModelIndex& indext);
    void addFuncs(const QModelIndex& index, int start, int end);
    void removeFuncs(const QModelIndex& index, int start, int end);

private:
    QItemSelectionModel* m_selection;
    Qt::MouseButtons m_buttons;
    QPointF m_lastPosition;
};

} // namespace Zorvan

#endif
