// SPDX-License-Identifier: MIT
#ifndef ZORVAN_STUDIO_PARAMETERPANEL_H
#define ZORVAN_STUDIO_PARAMETERPANEL_H

#include <QList>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace Zorvan {
class PlotsModel;
}

namespace Studio {

class ParameterRow;

// A slider for every parameter of the plots model (and every definition of a plain number):
// its value, its range and step, and a play button that sweeps the value to and fro over the
// range until it is pressed again or Escape is pressed in the window.
class ParameterPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ParameterPanel(Zorvan::PlotsModel* model, QWidget* parent = nullptr);
    ~ParameterPanel() override;

    // Defines each name the model does not define yet as a parameter at 1.
    void addParameters(const QStringList& names);
    // The names that have a slider, in the model's order.
    QStringList names() const;
    bool isPlaying(const QString& name) const;
    bool isPlaying() const;
    void stopPlaying();
    // How often a sweep steps, in milliseconds.
    int sweepInterval() const { return m_interval; }
    void setSweepInterval(int milliseconds);

Q_SIGNALS:
    // Around a value the panel gives the model, which may update many plots.
    void valueAboutToChange();
    void valueChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ParameterRow;

    void rebuild();
    void refresh();
    void playingChanged();
    QStringList wantedNames() const;

    Zorvan::PlotsModel* m_model;
    QVBoxLayout* m_rows;
    QList<ParameterRow*> m_entries;
    int m_interval = 40;
    bool m_filtering = false;
};

} // namespace Studio

#endif
