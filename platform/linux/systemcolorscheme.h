#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QtQml/qqml.h>

// The desktop's colour scheme as the freedesktop appearance portal reports it, followed live. Where the
// portal is missing or states no preference, the application palette decides: dark below half lightness.
class SystemColorScheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int colorScheme READ colorScheme NOTIFY colorSchemeChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    QML_ELEMENT
    QML_SINGLETON

public:
    // The portal's values of "color-scheme"; NoPreference also stands for no portal.
    enum Scheme { NoPreference = 0, PreferDark = 1, PreferLight = 2 };
    Q_ENUM(Scheme)

    explicit SystemColorScheme(QObject* parent = nullptr);

    int colorScheme() const;
    bool isDark() const;

signals:
    void colorSchemeChanged();
    void isDarkChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // Takes the whole message: a slot with typed arguments would not connect while QtDBus has not yet
    // registered the variant type, which happens only once some reply carried one.
    void onSettingChanged(const QDBusMessage& message);

private:
    void readScheme();
    void setScheme(int scheme);
    void updateIsDark();

    int m_scheme = NoPreference;
    bool m_isDark = false;
};
