/*
 * Checks the appcast address put together from a base address and a channel name, and that an
 * empty or blank base gives no address at all.
 */
#include "updatefeed.h"
#include "buildconfig.h"

#include <QTest>

class TstUpdateFeed : public QObject
{
    Q_OBJECT

private slots:
    void address_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("address");
        QTest::newRow("stable") << "stable" << "https://updates.example/kestrelio/"
                                << "https://updates.example/kestrelio/latest/linux/appcast.xml";
        QTest::newRow("beta") << "beta" << "https://updates.example/kestrelio/"
                              << "https://updates.example/kestrelio/latest-beta/linux/appcast.xml";
        // Channel names are matched with their case: "Beta" is not "beta" and falls back to the
        // stable path.
        QTest::newRow("any other channel is stable") << "Beta" << "https://updates.example/"
                                                     << "https://updates.example/latest/linux/appcast.xml";
        // The missing slash is added, so both spellings of a base lead to the same form of
        // address.
        QTest::newRow("base without a slash") << "beta" << "https://updates.example"
                                              << "https://updates.example/latest-beta/linux/appcast.xml";
        QTest::newRow("no base address") << "stable" << "" << "";
        QTest::newRow("blank base address") << "beta" << "  " << "";
    }

    void address()
    {
        QFETCH(QString, channel);
        QFETCH(QString, base);
        QFETCH(QString, address);
        QCOMPARE(UpdateFeed::address(channel, base), address);
    }

    void buildWithoutUpdateServerHasNoFeed()
    {
        // The one-argument call takes its base from the build configuration, so an empty result
        // can be expected only where that is empty.
        if (qstrlen(BuildConfig::UpdateBaseUrl) != 0)
            QSKIP("This build names an update server");
        QCOMPARE(UpdateFeed::address(QStringLiteral("stable")), QString());
        QCOMPARE(UpdateFeed::address(QStringLiteral("beta")), QString());
    }
};

QTEST_APPLESS_MAIN(TstUpdateFeed)

#include "tst_updatefeed.moc"
