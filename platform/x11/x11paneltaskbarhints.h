#pragma once

#include <QObject>

// Keeps the program's panels and overlays (its Qt::Tool windows) out of task bars and pagers: each time
// one of them is about to map, its _NET_WM_STATE asks the window manager to skip both. The editor,
// settings, onboarding and dialogs are not tool windows and stay in them.
class X11PanelTaskbarHints : public QObject
{
    Q_OBJECT

public:
    explicit X11PanelTaskbarHints(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
