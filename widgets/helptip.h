// SPDX-License-Identifier: MIT
#ifndef ZORVAN_HELPTIP_H
#define ZORVAN_HELPTIP_H

#include <QLabel>

// The floating label of the formula editor: a frameless tool tip window in the tool tip's
// colours that never takes the focus and hides when clicked.
class HelpTip : public QLabel
{
    Q_OBJECT
public:
    explicit HelpTip(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

#endif
