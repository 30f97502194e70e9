// SPDX-License-Identifier: MIT
// A formula editor above a 2D view: each formula confirmed with Return becomes a curve.
//
//   plot-editor [FORMULA ...] [--grab FILE]
//
// Formulas given as arguments are added as if typed; --grab writes the window's picture to FILE
// and exits, which is how the example is checked.
#include <Zorvan/zorvanresources.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanWidgets/expressionedit.h>
#include <ZorvanWidgets/plotsview2d.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Zorvan::installTranslations();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Plot editor"));
    auto* edit = new Zorvan::ExpressionEdit;
    edit->setFixedHeight(edit->fontMetrics().height() * 2);
    auto* message = new QLabel;
    auto* view = new Zorvan::PlotsView2D;
    auto* model = new Zorvan::PlotsModel(&window);
    view->setModel(model);

    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(message);
    layout->addWidget(view, 1);

    // The model says why a formula cannot be drawn; the editor keeps the text until it can.
    const auto add = [=](const QString& formula) {
        const QStringList errors = model->addFunctionErrors(formula, Zorvan::Space2D, {});
        message->setText(errors.join(QLatin1Char('\n')));
        if (!errors.isEmpty())
            return false;
        model->addFunction(formula, Zorvan::Space2D, {});
        edit->clear();
        return true;
    };
    QObject::connect(edit, &Zorvan::ExpressionEdit::returnPressed, edit,
                     [=] { add(edit->toPlainText().trimmed()); });

    QString grab;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--grab") && i + 1 < args.size())
            grab = args.at(++i);
        else if (!add(args.at(i)))
            return 1;
    }

    window.resize(640, 480);
    window.show();
    if (!grab.isEmpty()) {
        QTimer::singleShot(0, &window, [&] { app.exit(window.grab().save(grab) ? 0 : 1); });
    }
    return app.exec();
}
