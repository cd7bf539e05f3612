/*
 * Checks that a relay turns the change signals of a target object into one propertyChanged signal
 * that carries the property's name. Signals of a small QObject are emitted by hand, without
 * changing its values, and signal spies record what the relay passes on. One test covers which
 * names get connected, the other what happens when the target is replaced or destroyed.
 */
#include "propertychangerelay.h"

#include <QColor>
#include <QSignalSpy>
#include <QTest>

namespace {

// Properties notified in the three ways a target may: a signal of its own, one with the new value, and a
// signal named after the property that is not its notify signal.
class Watched : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int width MEMBER m_width NOTIFY widthChanged)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY colorChanged)
    Q_PROPERTY(int size MEMBER m_size NOTIFY geometryChanged)
    Q_PROPERTY(int plain MEMBER m_plain)

signals:
    void widthChanged();
    void colorChanged(const QColor& color);
    // Notifies size, while sizeChanged below is tied to no property and matches size by name
    // alone.
    void geometryChanged();
    void sizeChanged();

private:
    int m_width = 0;
    QColor m_color;
    int m_size = 0;
    int m_plain = 0;
};

// Takes the first argument of each recorded emission, which for propertyChanged is the property's
// name, in order of arrival.
QStringList reported(const QSignalSpy& spy)
{
    QStringList names;
    for (const QList<QVariant>& arguments : spy)
        names.append(arguments.at(0).toString());
    return names;
}

}

class tst_PropertyChangeRelay : public QObject
{
    Q_OBJECT

private slots:
    void reportsNamedChanges_data();
    void reportsNamedChanges();
    void followsTheTarget();
};

void tst_PropertyChangeRelay::reportsNamedChanges_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("connected");
    QTest::addColumn<QStringList>("reported");

    // Each row emits widthChanged, colorChanged, geometryChanged and sizeChanged once, in that order.
    QTest::newRow("own signal") << QStringList{"width"} << QStringList{"width"} << QStringList{"width"};
    QTest::newRow("signal with the value") << QStringList{"color"} << QStringList{"color"} << QStringList{"color"};
    // Both geometryChanged and sizeChanged are emitted, so a relay connected to both would report
    // size twice.
    QTest::newRow("by the signal's name, not the notify signal")
        << QStringList{"size"} << QStringList{"size"} << QStringList{"size"};
    // plain exists but has no plainChanged signal, and missing is no property at all; neither
    // stops width, listed after them, from being connected.
    QTest::newRow("names without a signal are passed over")
        << QStringList{"plain", "missing", "width"} << QStringList{"width"} << QStringList{"width"};
    QTest::newRow("a name given twice reports once")
        << QStringList{"color", "color"} << QStringList{"color"} << QStringList{"color"};
    // connectedNames keeps the order of the request, while the reports follow the order of
    // emission.
    QTest::newRow("in the order of the signals") << QStringList{"size", "width", "color"}
                                                 << QStringList{"size", "width", "color"}
                                                 << QStringList{"width", "color", "size"};
    QTest::newRow("none") << QStringList{} << QStringList{} << QStringList{};
}

void tst_PropertyChangeRelay::reportsNamedChanges()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, connected);
    QFETCH(QStringList, reported);

    Watched watched;
    PropertyChangeRelay relay;
    relay.setPropertyNames(names);
    relay.setTarget(&watched);
    QCOMPARE(relay.connectedNames(), connected);
    QSignalSpy changes(&relay, &PropertyChangeRelay::propertyChanged);
    emit watched.widthChanged();
    emit watched.colorChanged(Qt::red);
    emit watched.geometryChanged();
    emit watched.sizeChanged();
    // The local variable from QFETCH hides the helper function of the same name, so the call needs
    // the leading colons.
    QCOMPARE(::reported(changes), reported);
}

// A new target takes the names over and the old one is heard no more; a destroyed target leaves none.
void tst_PropertyChangeRelay::followsTheTarget()
{
    Watched first;
    auto second = std::make_unique<Watched>();
    PropertyChangeRelay relay;
    relay.setTarget(&first);
    // Here the names arrive after the target, the reverse of the other test, so either order of
    // the two setters has to connect.
    relay.setPropertyNames({QStringLiteral("width")});
    QSignalSpy changes(&relay, &PropertyChangeRelay::propertyChanged);
    // Created after the first setTarget, so it counts just the switch to the second target and
    // that target's destruction.
    QSignalSpy targets(&relay, &PropertyChangeRelay::targetChanged);

    relay.setTarget(second.get());
    emit first.widthChanged();
    QCOMPARE(changes.size(), 0);
    emit second->widthChanged();
    QCOMPARE(changes.size(), 1);

    // Destroying the target has to clear the relay's pointer and names and emit targetChanged,
    // with no call to setTarget.
    second.reset();
    QCOMPARE(targets.size(), 2);
    QCOMPARE(relay.target(), nullptr);
    QCOMPARE(relay.connectedNames(), QStringList{});
    // The first target is still alive, so this shows that losing the second does not bring the old
    // connection back.
    emit first.widthChanged();
    QCOMPARE(changes.size(), 1);
}

QTEST_MAIN(tst_PropertyChangeRelay)
#include "tst_propertychangerelay.moc"
