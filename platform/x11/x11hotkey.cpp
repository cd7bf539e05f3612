#include "x11/x11hotkey.h"

X11Hotkey::X11Hotkey(QObject* parent)
    : QObject(parent)
{
}

X11Hotkey::X11Hotkey(const QKeySequence& shortcut, bool autoRegister, QObject* parent)
    : QObject(parent)
    , m_shortcut(shortcut)
    , m_combination(X11KeyCombination::fromKeySequence(shortcut))
{
    if (autoRegister)
        setRegistered(true);
}

X11Hotkey::~X11Hotkey()
{
    setRegistered(false);
}

bool X11Hotkey::setShortcut(const QKeySequence& shortcut, bool autoRegister)
{
    setRegistered(false);
    m_shortcut = shortcut;
    m_combination = X11KeyCombination::fromKeySequence(shortcut);
    m_lastResult = X11KeyGrabber::GrabResult::Grabbed;
    return autoRegister ? setRegistered(true) : false;
}

bool X11Hotkey::setRegistered(bool registered)
{
    if (registered == m_registered)
        return true;
    if (!registered) {
        if (!m_grabber.isNull()) {
            disconnect(m_grabber, nullptr, this, nullptr);
            m_grabber->release(m_combination);
        }
        m_grabber.clear();
        m_registered = false;
        return true;
    }
    X11KeyGrabber* grabber = X11KeyGrabber::instance();
    if (grabber == nullptr) {
        m_lastResult = X11KeyGrabber::GrabResult::NoX11Connection;
        return false;
    }
    if (!m_combination.isValid()) {
        m_lastResult = X11KeyGrabber::GrabResult::NoKeyForKeysym;
        return false;
    }
    m_lastResult = grabber->grab(m_combination);
    m_registered = m_lastResult == X11KeyGrabber::GrabResult::Grabbed;
    if (m_registered) {
        m_grabber = grabber;
        connect(grabber, &X11KeyGrabber::combinationPressed, this, &X11Hotkey::onCombinationPressed);
        connect(grabber, &X11KeyGrabber::grabLost, this, &X11Hotkey::onGrabLost);
    }
    return m_registered;
}

void X11Hotkey::onCombinationPressed(const X11KeyCombination& combination)
{
    if (combination == m_combination)
        emit activated();
}

void X11Hotkey::onGrabLost(const X11KeyCombination& combination)
{
    if (combination != m_combination)
        return;
    disconnect(m_grabber, nullptr, this, nullptr);
    m_grabber.clear();
    m_registered = false;
    m_lastResult = X11KeyGrabber::GrabResult::Refused;
}
