#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QtQml/qqml.h>

// The desktop's colour scheme and motion preference as the freedesktop appearance portal reports them,
// followed live. Where the portal is missing or states no colour preference, the application palette
// decides: dark below half lightness. Motion follows the portal's "reduced-motion" key, or GNOME's
// "enable-animations" where the portal has only that; without a portal, motion is not reduced.
class SystemColorScheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int colorScheme READ colorScheme NOTIFY colorSchemeChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY reducedMotionChanged)
    QML_ELEMENT
    QML_SINGLETON

public:
    // The portal's values of "color-scheme"; NoPreference also stands for no portal.
    enum Scheme { NoPreference = 0, PreferDark = 1, PreferLight = 2 };
    Q_ENUM(Scheme)

    explicit SystemColorScheme(QObject* parent = nullptr);

    int colorScheme() const;
    bool isDark() const;
    bool reducedMotion() const;

signals:
    void colorSchemeChanged();
    void isDarkChanged();
    void reducedMotionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // Takes the whole message: a slot with typed arguments would not connect while QtDBus has not yet
    // registered the variant type, which happens only once some reply carried one.
    void onSettingChanged(const QDBusMessage& message);

private:
    void readSettings();
    bool readSetting(const QString& group, const QString& key, QVariant& value);
    void applySetting(const QString& key, const QVariant& value);
    void setScheme(int scheme);
    void setReducedMotion(bool reduced);
    void updateIsDark();

    int m_scheme = NoPreference;
    bool m_isDark = false;
    bool m_reducedMotion = false;
    // The portal has the newer key, which then decides alone.
    bool m_hasMotionKey = false;
};
