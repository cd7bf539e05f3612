#include "animationclockcontrol.h"
#include "probesetup.h"
#include "urlcatcher.h"

#include <QtQuickTest>

// The stepping animation clock, and the https links that the components hand to the desktop.
class CharacterProbe : public AnimationClockControl
{
    Q_OBJECT

public:
    using AnimationClockControl::AnimationClockControl;

    Q_INVOKABLE QStringList openedUrls() const
    {
        QStringList urls;
        for (const QUrl& url : m_links.opened)
            urls.append(url.toString());
        return urls;
    }

    Q_INVOKABLE void forgetOpenedUrls() { m_links.opened.clear(); }

private:
    UrlCatcher m_links{QStringLiteral("https")};
};

using Setup = ProbeSetup<CharacterProbe>;

QUICK_TEST_MAIN_WITH_SETUP(character, Setup)
#include "tst_character.moc"
