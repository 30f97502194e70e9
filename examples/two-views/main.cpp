// SPDX-License-Identifier: MIT
// The gallery of examples beside a 2D and a 3D view of one plots model: choosing an example
// adds its plot to the model, and each view draws the plots of its own space.
//
//   two-views [EXAMPLE ...] [--grab FILE]
//
// The examples named as arguments are added as if chosen; --grab writes the window's picture
// to FILE (the 3D view needs an OpenGL context: run it under X) and exits.
#include <Zorvan/zorvanresources.h>
#include <ZorvanPlot/plotsdictionarymodel.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanWidgets/plotsview2d.h>
#include <ZorvanWidgets/plotsview3des.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QSplitter>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Zorvan::installTranslations();

    // The gallery installed with the toolkit, and the user's own dictionaries.
    Zorvan::PlotsDictionaryModel gallery;
    gallery.createAllDictionaries();
    Zorvan::PlotsModel plots;

    QSplitter window;
    window.setWindowTitle(QStringLiteral("Two views"));
    auto* list = new QListView;
    list->setModel(&gallery);
    auto* view2d = new Zorvan::PlotsView2D;
    view2d->setModel(&plots);
    auto* view3d = new Zorvan::PlotsView3DES;
    view3d->setModel(&plots);
    window.addWidget(list);
    window.addWidget(view2d);
    window.addWidget(view3d);
    window.setSizes({160, 400, 400});

    // An example goes into the space its dictionary names for it, else into the plane when it
    // can be drawn there, else into space.
    const auto add = [&](int row) {
        const QStandardItem* entry = gallery.item(row);
        const QString formula = entry->data(Zorvan::PlotsDictionaryModel::FormulaRole).toString();
        const QVariant named = entry->data(Zorvan::PlotsDictionaryModel::SpaceRole);
        const Zorvan::Dimension space = named.isValid() ? Zorvan::Dimension(named.toInt()) : plots.spaceOf(formula, {});
        if (!plots.addFunctionErrors(formula, space, {}).isEmpty())
            return false;
        plots.addFunction(formula, space, {});
        return true;
    };
    QObject::connect(list, &QListView::activated, list, [&](const QModelIndex& index) { add(index.row()); });

    QString grab;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--grab") && i + 1 < args.size()) {
            grab = args.at(++i);
            continue;
        }
        const QList<QStandardItem*> found = gallery.findItems(args.at(i));
        if (found.isEmpty() || !add(found.first()->row())) {
            std::fprintf(stderr, "two-views: no example '%s' that can be drawn\n", qPrintable(args.at(i)));
            return 1;
        }
    }
    std::printf("gallery: %d examples, plots: %d\n", gallery.rowCount(), plots.rowCount());

    window.resize(1000, 420);
    window.show();
    if (!grab.isEmpty()) {
        QTimer::singleShot(200, &window, [&] { app.exit(window.grab().save(grab) ? 0 : 1); });
    }
    return app.exec();
}
