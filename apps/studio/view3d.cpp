// SPDX-License-Identifier: MIT
#include "view3d.h"

#include <ZorvanWidgets/plotsview3des.h>

#include <QEvent>
#include <QVector3D>

namespace Studio {

namespace {

// Chooses the rotation mode before each move and key the view handles.
class FreeRotation : public QObject
{
public:
    explicit FreeRotation(Zorvan::PlotsView3DES* view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Set before every such event rather than once, because an axis can be picked or released
        // between two of them.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::KeyPress)
            m_view->setUseSimpleRotation(!m_view->isRotationFixed());
        // The base class returns false, so the event still goes on to the view.
        return QObject::eventFilter(watched, event);
    }

private:
    Zorvan::PlotsView3DES* m_view;
};

} // namespace

void turnFreely(Zorvan::PlotsView3DES* view)
{
    // The view is the filter's parent and deletes it. Call this once per view, as each call adds
    // another filter.
    view->installEventFilter(new FreeRotation(view));
}

void resetCamera(Zorvan::PlotsView3DES* view)
{
    // Read from a temporary view on the first call and then kept.
    static const double initialFieldOfView = Zorvan::PlotsView3DES().fieldOfView();
    view->scale(initialFieldOfView / view->fieldOfView());
    view->resetViewport();
}

void startCamera(Zorvan::PlotsView3DES* view)
{
    view->fixRotation(QVector3D(0, 0, 0));
    view->hideAxisHint();
    resetCamera(view);
}

} // namespace Studio
