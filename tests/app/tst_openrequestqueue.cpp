/*
 * Checks a bounded request queue: a batch is added whole or refused whole, copies are merged, a
 * callback may decline the batch, and requests leave one by one or all at once with commands
 * first. The helpers build requests and turn them back into short strings, so the expected queue
 * contents can be compared as plain string lists.
 */
#include "openrequestqueue.h"

#include <QTest>

namespace {

using Request = OpenRequestQueue::Request;

Request file(const QString& path)
{
    return {Request::Kind::File, path, {}};
}

Request command(const QString& url)
{
    ProtocolCommand parsed;
    parsed.action = QStringLiteral("open");
    parsed.url = url;
    return {Request::Kind::Command, {}, parsed};
}

// "f:<path>", "c:<url>" or "raise" for each request, in order.
QStringList described(const QList<Request>& requests)
{
    QStringList names;
    for (const Request& request : requests) {
        // There is no default branch, so a kind without a case here would drop out of the list
        // without a trace.
        switch (request.kind) {
        case Request::Kind::File:
            names.append(QStringLiteral("f:") + request.path);
            break;
        case Request::Kind::Command:
            names.append(QStringLiteral("c:") + request.command.url);
            break;
        case Request::Kind::Raise:
            names.append(QStringLiteral("raise"));
            break;
        }
    }
    return names;
}

}

// Lets the outcome travel through QVariant as a test data column; the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(OpenRequestQueue::Outcome)

class TestOpenRequestQueue : public QObject
{
    Q_OBJECT

private slots:
    // A queue of capacity 3 holding `waiting`, then offered `batch`.
    void aBatchIsTakenWholeOrNotAtAll_data()
    {
        QTest::addColumn<QList<Request>>("waiting");
        QTest::addColumn<QList<Request>>("batch");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<OpenRequestQueue::Outcome>("outcome");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("queued");
        const Request a = file(QStringLiteral("/a.png"));
        const Request b = file(QStringLiteral("/b.png"));
        const Request c = file(QStringLiteral("/c.png"));
        const Request d = file(QStringLiteral("/d.png"));
        const Request url = command(QStringLiteral("kestrelio://open"));
        QTest::newRow("fits") << QList<Request>{a} << QList<Request>{b, url} << true << OpenRequestQueue::Outcome::Added
                              << true << QStringList{"f:/a.png", "f:/b.png", "c:kestrelio://open"};
        // Only b is new: a and the raise request already wait, and the repeats of b collapse into
        // one, so 2 + 1 = 3 fits. A default Request is a raise.
        QTest::newRow("copies merged within the batch and with the waiting")
            << QList<Request>{a, Request{}} << QList<Request>{b, a, b, Request{}, b} << true
            << OpenRequestQueue::Outcome::Added << true << QStringList{"f:/a.png", "raise", "f:/b.png"};
        // Nothing new is added, so a full queue does not refuse, yet the confirmation is still
        // asked for.
        QTest::newRow("only merged requests, when full") << QList<Request>{a, b, c} << QList<Request>{c, a} << true
                                                         << OpenRequestQueue::Outcome::Added << true
                                                         << QStringList{"f:/a.png", "f:/b.png", "f:/c.png"};
        // The copy of b is merged, but c and d would make 2 + 2 = 4. Room is checked before the
        // callback, so nobody is asked about a batch that cannot be taken.
        QTest::newRow("one too many refuses the batch whole, without asking")
            << QList<Request>{a, b} << QList<Request>{b, c, d} << true << OpenRequestQueue::Outcome::Full << false
            << QStringList{"f:/a.png", "f:/b.png"};
        QTest::newRow("not confirmed adds nothing") << QList<Request>{a} << QList<Request>{b, c} << false
                                                    << OpenRequestQueue::Outcome::NotConfirmed << true
                                                    << QStringList{"f:/a.png"};
    }

    void aBatchIsTakenWholeOrNotAtAll()
    {
        QFETCH(QList<Request>, waiting);
        QFETCH(QList<Request>, batch);
        QFETCH(bool, confirmed);
        QFETCH(OpenRequestQueue::Outcome, outcome);
        QFETCH(bool, asked);
        QFETCH(QStringList, queued);
        OpenRequestQueue queue(3);
        QCOMPARE(queue.add(waiting), OpenRequestQueue::Outcome::Added);
        bool wasAsked = false;
        // The comma expression records the call and then returns the row's answer.
        QCOMPARE(queue.add(batch, [&] { return wasAsked = true, confirmed; }), outcome);
        QCOMPARE(wasAsked, asked);
        QStringList taken;
        // takeFirst returns an empty optional once the queue is drained, which ends the loop.
        while (const std::optional<Request> request = queue.takeFirst())
            taken += described({*request});
        QCOMPARE(taken, queued);
        QVERIFY(queue.isEmpty());
    }

    void takingAllPutsCommandsFirst()
    {
        OpenRequestQueue queue(8);
        QCOMPARE(queue.add({file(QStringLiteral("/a.png")), command(QStringLiteral("kestrelio://one")), Request{},
                            file(QStringLiteral("/b.png")), command(QStringLiteral("kestrelio://two"))}),
                 OpenRequestQueue::Outcome::Added);
        // Only commands move forward, and both groups keep their arrival order; the raise request
        // stays between the two files.
        QCOMPARE(described(queue.takeAllCommandsFirst()),
                 (QStringList{"c:kestrelio://one", "c:kestrelio://two", "f:/a.png", "raise", "f:/b.png"}));
        QVERIFY(queue.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOpenRequestQueue)
#include "tst_openrequestqueue.moc"
