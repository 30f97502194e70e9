// SPDX-License-Identifier: MIT
#include "helptip.h"

// The parent owns the label and deletes it, although the window flags make it a separate top-level
// window.
HelpTip::HelpTip(QWidget* parent)
    : QLabel(parent, Qt::ToolTip | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint
                         | Qt::WindowStaysOnTopHint)
{
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    QPalette p = palette();
    const QBrush base(p.color(QPalette::Active, QPalette::ToolTipBase));
    const QBrush text(p.color(QPalette::Active, QPalette::ToolTipText));
    // All three groups get the Active colours, so the tip looks the same while its window is
    // inactive or disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setBrush(group, backgroundRole(), base);
        p.setBrush(group, foregroundRole(), text);
    }
    setPalette(p);
}

void HelpTip::mousePressEvent(QMouseEvent*)
{
    // Only hides the label; the object stays alive and can be shown again.
    hide();
}
