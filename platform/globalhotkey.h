#pragma once

#include <QKeySequence>
#include <QObject>

class X11Hotkey;

// One global key sequence that emits activated() when pressed anywhere on the desktop, while registered.
// Where the desktop has no global key grabs, registering fails and nothing is ever emitted.
class GlobalHotkey : public QObject
{
    Q_OBJECT

public:
    // Without a sequence it holds nothing until setShortcut() gives it one.
    explicit GlobalHotkey(QObject* parent = nullptr);
    GlobalHotkey(const QKeySequence& shortcut, bool autoRegister, QObject* parent = nullptr);
    ~GlobalHotkey() override;

    QKeySequence shortcut() const;
    // Lets go of the old combination, takes the new one and registers it when asked; returns
    // whether it is registered afterwards.
    bool setShortcut(const QKeySequence& shortcut, bool autoRegister);
    bool isRegistered() const;

signals:
    void activated();

public slots:
    bool setRegistered(bool registered);

private:
    X11Hotkey* m_hotkey = nullptr;
};
