// SPDX-License-Identifier: MIT
#include "parameterpanel.h"

#include <Zorvan/expression.h>
#include <ZorvanPlot/plotsmodel.h>

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Studio {

namespace {

using Zorvan::PlotsModel;

// More positions than this make a slider no finer to the hand.
constexpr int MostPositions = 100000;

// Shows sliders for named numbers of a plots model and keeps widgets and model in step. The model
// holds the truth: a slider move or a sweep tick goes through setValue() into the model, and
// refresh() then reads value, range and step back into the widgets. The model's signals lead to
// rebuild() when rows come or go, and to refresh() when data changes. Rows look themselves up in
// the model by name, not by a stored row number. While a sweep runs, the panel filters the
// application's events so that Escape can stop it.
QString numberText(double value)
{
    return QString::number(value, 'g', 10);
}

// A value of the grid min + i·step, without the noise of the sum (0.30000000000000004).
double tidy(double value)
{
    return QString::number(value, 'g', 12).toDouble();
}

} // namespace

// One parameter: its name and value, the slider, the range and step, the play button.
class ParameterRow : public QWidget
{
public:
    ParameterRow(ParameterPanel* panel, const QString& name)
        : QWidget(panel)
        , m_panel(panel)
        , m_name(name)
        , m_label(new QLabel(this))
        , m_slider(new QSlider(Qt::Horizontal, this))
        , m_play(new QToolButton(this))
        , m_minimum(new QLineEdit(this))
        , m_maximum(new QLineEdit(this))
        , m_step(new QLineEdit(this))
        , m_timer(new QTimer(this))
    {
        setObjectName(QStringLiteral("parameter_") + name);
        m_label->setObjectName(QStringLiteral("value"));
        m_slider->setObjectName(QStringLiteral("slider"));
        m_play->setObjectName(QStringLiteral("play"));
        m_play->setCheckable(true);
        m_play->setAutoRaise(true);
        m_minimum->setObjectName(QStringLiteral("minimum"));
        m_maximum->setObjectName(QStringLiteral("maximum"));
        m_step->setObjectName(QStringLiteral("step"));
        m_minimum->setToolTip(ParameterPanel::tr("Smallest value of %1").arg(name));
        m_maximum->setToolTip(ParameterPanel::tr("Largest value of %1").arg(name));
        m_step->setToolTip(ParameterPanel::tr("Step of %1").arg(name));
        for (QLineEdit* edit : {m_minimum, m_maximum, m_step})
            edit->setMaximumWidth(64);

        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 2, 0, 2);
        grid->setVerticalSpacing(1);
        grid->addWidget(m_label, 0, 0);
        grid->addWidget(m_slider, 0, 1, 1, 4);
        grid->addWidget(m_play, 0, 5);
        grid->addWidget(m_minimum, 1, 1);
        grid->addWidget(m_maximum, 1, 2);
        grid->addWidget(new QLabel(ParameterPanel::tr("step"), this), 1, 3, Qt::AlignRight);
        grid->addWidget(m_step, 1, 4);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(2, 1);

        // A row made later starts at the panel's current interval; changes after that arrive
        // through setInterval().
        m_timer->setInterval(panel->sweepInterval());
        connect(m_timer, &QTimer::timeout, this, [this] { sweepStep(); });
        connect(m_play, &QToolButton::toggled, this, [this](bool on) { setPlaying(on); });
        connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
            setValue(valueAt(position));
        });
        const QPair<QLineEdit*, int> edits[] = {{m_minimum, PlotsModel::MinimumRole},
                                                {m_maximum, PlotsModel::MaximumRole},
                                                {m_step, PlotsModel::StepRole}};
        for (const auto& edit : edits) {
            connect(edit.first, &QLineEdit::editingFinished, this, [this, edit] {
                bool ok = false;
                const double number = edit.first->text().trimmed().toDouble(&ok);
                // A refused bound or step (an empty range, no advance) shows the one kept.
                if (ok)
                    m_panel->m_model->setData(index(), number, edit.second);
                // refresh() leaves the text of a focused, modified field alone, and pressing Enter
                // keeps the focus here. Clearing the flag first lets refresh() write the value the
                // model kept over a refused entry.
                edit.first->setModified(false);
                refresh();
            });
        }
        // Gives the button its first icon and tooltip; the timer is not running yet.
        setPlaying(false);
        refresh();
    }

    QString name() const { return m_name; }
    // The timer is the sweep's only state; the button merely mirrors it.
    bool isPlaying() const { return m_timer->isActive(); }
    void setInterval(int milliseconds) { m_timer->setInterval(milliseconds); }

    void setPlaying(bool on)
    {
        // Starting an active timer again would restart its interval, so a running sweep is left
        // alone.
        if (on && !m_timer->isActive())
            m_timer->start();
        else if (!on)
            m_timer->stop();
        // The button's toggled signal leads back here, so a stop that comes from the panel would
        // otherwise call this method a second time.
        const QSignalBlocker blocker(m_play);
        m_play->setChecked(on);
        m_play->setIcon(style()->standardIcon(on ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
        m_play->setToolTip(on ? ParameterPanel::tr("Stop sweeping %1").arg(m_name)
                              : ParameterPanel::tr("Sweep %1 over its range").arg(m_name));
        // Comes after the timer has changed, since the panel asks the timers whether anything
        // still plays.
        m_panel->playingChanged();
    }

    // Shows the model's value and range; nothing here writes back.
    void refresh()
    {
        const QModelIndex i = index();
        m_value = i.data(PlotsModel::ValueRole).toDouble();
        m_min = i.data(PlotsModel::MinimumRole).toDouble();
        m_max = i.data(PlotsModel::MaximumRole).toDouble();
        m_stepSize = i.data(PlotsModel::StepRole).toDouble();
        m_label->setText(QStringLiteral("%1 = %2").arg(m_name, numberText(m_value)));
        // With signals on, setRange() or setValue() would write the slider's rounded position back
        // to the model: a value of 0.37 on a grid of 0.1 sits at position 4 and would turn into
        // 0.4.
        const QSignalBlocker blocker(m_slider);
        m_slider->setRange(0, positions());
        m_slider->setValue(positionOf(m_value));
        for (const auto& edit : {qMakePair(m_minimum, m_min), qMakePair(m_maximum, m_max), qMakePair(m_step, m_stepSize)}) {
            if (!edit.first->hasFocus() || !edit.first->isModified())
                edit.first->setText(numberText(edit.second));
            edit.first->setModified(false);
        }
    }

private:
    // Looked up afresh for each use, because a row inserted or removed further up shifts this one.
    QModelIndex index() const { return m_panel->m_model->indexForDefinition(m_name); }

    int positions() const
    {
        // The last interval is rounded up so that the grid ends on the maximum: 0 to 1 by 0.3
        // gives 3.33, so 4 positions. The small subtraction absorbs rounding noise; without it a
        // quotient of 10.000000000000002 would become 11 positions.
        const double count = std::ceil((m_max - m_min) / m_stepSize - 1e-9);
        // A count that is zero, negative, not a number or too large for the slider falls back to
        // MostPositions.
        return count > 0 && count < MostPositions ? int(count) : MostPositions;
    }
    // The spacing in use, which can be finer than the step asked for: 0 to 1 by 0.3 has 4
    // positions, so they lie 0.25 apart.
    double stepSize() const { return (m_max - m_min) / positions(); }
    int positionOf(double value) const
    {
        const double position = std::round((value - m_min) / stepSize());
        // A value outside the range rests at the nearer end while the model keeps it as it is. The
        // bound is applied before the conversion to int, which a huge quotient would overflow.
        return int(qBound(0., position, double(positions())));
    }
    double valueAt(int position) const
    {
        // The last position gives the maximum itself, not a sum that went through the rounding of
        // tidy().
        return position >= positions() ? m_max : tidy(m_min + position * stepSize());
    }

    void setValue(double value)
    {
        // Nothing is signalled when the value stays, so a tick or move that ends on the same
        // number costs no plot updates.
        if (value == m_value)
            return;
        emit m_panel->valueAboutToChange();
        m_panel->m_model->setData(index(), value, PlotsModel::ValueRole);
        emit m_panel->valueChanged();
        // Reads back what the model holds now, so a value it refused or altered does not linger in
        // the label or slider.
        refresh();
    }

    // To and fro over the range: one step a tick, turning at either end.
    void sweepStep()
    {
        // Starts from the model's value rather than a counter, so a sweep goes on from wherever
        // the slider was dragged meanwhile.
        int position = positionOf(m_value) + m_direction;
        if (position > positions() || position < 0) {
            // At position 10 of 10 going up, 11 is out of range: the direction becomes -1 and the
            // tick goes to 9, so the end value is not shown twice. The bound keeps the result on
            // the grid.
            m_direction = -m_direction;
            position = qBound(0, positionOf(m_value) + m_direction, positions());
        }
        setValue(valueAt(position));
    }

    ParameterPanel* m_panel;
    QString m_name;
    QLabel* m_label;
    QSlider* m_slider;
    QToolButton* m_play;
    QLineEdit* m_minimum;
    QLineEdit* m_maximum;
    QLineEdit* m_step;
    QTimer* m_timer;
    // Copies of what the model held at the last refresh(); the slider arithmetic works on these,
    // so they must be current before a position is computed.
    double m_value = 0;
    double m_min = PlotsModel::DefaultMinimum;
    double m_max = PlotsModel::DefaultMaximum;
    double m_stepSize = PlotsModel::DefaultStep;
    // 1 sweeps up, -1 down. Stopping does not reset it, so the next sweep goes on in the same
    // direction.
    int m_direction = 1;
};

ParameterPanel::ParameterPanel(Zorvan::PlotsModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_rows(new QVBoxLayout(this))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    // Data changes go to refresh() because they too can alter which names are wanted: "b := 2"
    // edited to "b := 2*a" loses its slider. refresh() compares the lists and calls rebuild() if
    // they differ.
    connect(model, &QAbstractItemModel::rowsInserted, this, &ParameterPanel::rebuild);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ParameterPanel::rebuild);
    connect(model, &QAbstractItemModel::modelReset, this, &ParameterPanel::rebuild);
    connect(model, &QAbstractItemModel::dataChanged, this, &ParameterPanel::refresh);
    rebuild();
}

ParameterPanel::~ParameterPanel()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

void ParameterPanel::addParameters(const QStringList& names)
{
    // Only the model is told here; the sliders follow from the signals it sends.
    for (const QString& name : names)
        m_model->addParameter(name);
}

// The parameters, and the definitions of plain numbers, which a slider may change as well.
QStringList ParameterPanel::wantedNames() const
{
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (index.data(PlotsModel::KindRole).toString() != QLatin1String("definition")
            || !index.data(PlotsModel::ValueRole).isValid())
            continue;
        // The row's text is "b := 2"; one whose value reads other names (b := 2*a) is
        // left to the editor, since a slider would put a number in its place.
        const Zorvan::Expression text(m_model->index(row, 1).data(Qt::DisplayRole).toString());
        // The test is for names, not for a single literal, so a sum of numbers counts as a plain
        // number too.
        const bool number = text.isDeclaration() && text.declarationValue().usedNames().isEmpty();
        if (index.data(PlotsModel::ParameterRole).toBool() || number)
            names.append(index.data(Qt::DisplayRole).toString());
    }
    return names;
}

QStringList ParameterPanel::names() const
{
    QStringList names;
    for (const ParameterRow* entry : m_entries)
        names.append(entry->name());
    return names;
}

// Rows of names that stay keep their widgets, so that a slider under the mouse lives on.
void ParameterPanel::rebuild()
{
    const QStringList wanted = wantedNames();
    // The comparison includes the order, so the same names in another order go on to be laid out
    // again.
    if (wanted == names()) {
        for (ParameterRow* entry : qAsConst(m_entries))
            entry->refresh();
        setVisible(!m_entries.isEmpty());
        return;
    }
    QList<ParameterRow*> kept;
    for (ParameterRow* entry : qAsConst(m_entries)) {
        if (wanted.contains(entry->name())) {
            kept.append(entry);
        } else {
            // Stops the timer now, as the row lives on until its deferred deletion and would
            // otherwise keep writing to the model.
            entry->setPlaying(false);
            // Deletion is deferred because the row itself may be the caller: its setValue()
            // changes the model, whose signal can lead here before that call has returned.
            entry->deleteLater();
            entry->hide();
        }
    }
    m_entries.clear();
    for (const QString& name : wanted) {
        auto it = std::find_if(kept.begin(), kept.end(), [&](ParameterRow* e) { return e->name() == name; });
        ParameterRow* entry = it != kept.end() ? *it : new ParameterRow(this, name);
        // Taking a kept row out and adding it again moves it to the end, so that after the loop
        // the layout follows the order of the wanted names.
        m_rows->removeWidget(entry);
        m_rows->addWidget(entry);
        m_entries.append(entry);
    }
    setVisible(!m_entries.isEmpty());
    // A new row's constructor reports its play state while m_entries is only partly filled, which
    // can take the Escape filter off although a kept row still plays. This call, made with the
    // full list, sets it right.
    playingChanged();
}

void ParameterPanel::refresh()
{
    if (wantedNames() != names()) {
        rebuild();
        return;
    }
    for (ParameterRow* entry : qAsConst(m_entries))
        entry->refresh();
}

bool ParameterPanel::isPlaying(const QString& name) const
{
    for (const ParameterRow* entry : m_entries) {
        if (entry->name() == name)
            return entry->isPlaying();
    }
    return false;
}

bool ParameterPanel::isPlaying() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const ParameterRow* e) { return e->isPlaying(); });
}

void ParameterPanel::stopPlaying()
{
    for (ParameterRow* entry : qAsConst(m_entries))
        entry->setPlaying(false);
}

void ParameterPanel::setSweepInterval(int milliseconds)
{
    // An interval of 0 would make the timer fire whenever the event loop is idle, so 1 is the
    // least. Running sweeps take the new interval too.
    m_interval = qMax(1, milliseconds);
    for (ParameterRow* entry : qAsConst(m_entries))
        entry->setInterval(m_interval);
}

// Escape anywhere in the window stops the sweeps, while one runs; the key goes on to whatever
// else takes it (the window's Stop Drawing).
void ParameterPanel::playingChanged()
{
    const bool playing = isPlaying();
    // The filter is changed only when the first sweep starts or the last one stops; m_filtering
    // records whether it is installed.
    if (playing == m_filtering)
        return;
    m_filtering = playing;
    if (playing)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool ParameterPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Where a shortcut takes Escape, only the ShortcutOverride arrives and no KeyPress follows.
    // Where both arrive, the second stop finds nothing left to do.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // A filter on the application also sees events for objects that are not widgets, and for
        // other windows; both are passed by.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == window())
            QTimer::singleShot(0, this, &ParameterPanel::stopPlaying);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Studio
