#pragma once

#include "x11/x11keygrabber.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>

// One global hotkey on X11: a key sequence whose press anywhere on the desktop emits activated().
// It counts as registered only while the server holds all of its grabs for this process.
class X11Hotkey : public QObject
{
    Q_OBJECT

public:
    // Without a sequence it holds nothing until setShortcut() gives it one.
    explicit X11Hotkey(QObject* parent = nullptr);
    X11Hotkey(const QKeySequence& shortcut, bool autoRegister, QObject* parent = nullptr);
    ~X11Hotkey() override;

    QKeySequence shortcut() const { return m_shortcut; }
    // Lets go of the old combination, takes the new one and registers it when asked; returns
    // whether it is registered afterwards.
    bool setShortcut(const QKeySequence& shortcut, bool autoRegister);
    bool isRegistered() const { return m_registered; }
    bool setRegistered(bool registered);
    // Why the last registration failed; Grabbed after a successful one.
    X11KeyGrabber::GrabResult lastResult() const { return m_lastResult; }

signals:
    void activated();

private:
    void onCombinationPressed(const X11KeyCombination& combination);
    void onGrabLost(const X11KeyCombination& combination);

    QKeySequence m_shortcut;
    X11KeyCombination m_combination;
    // The grabber holding the combination while registered.
    QPointer<X11KeyGrabber> m_grabber;
    bool m_registered = false;
    X11KeyGrabber::GrabResult m_lastResult = X11KeyGrabber::GrabResult::Grabbed;
};
