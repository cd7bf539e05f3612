/*
 * Table-driven check that PathRedaction::redact swaps local paths and file URLs inside a message
 * for one fixed placeholder and leaves the text around them alone. Rows from redact_data reach
 * redact one at a time through QFETCH, and the closing rows hold texts that must come back
 * unchanged.
 */
#include "pathredaction.h"

#include <QTest>

class TstPathRedaction : public QObject
{
    Q_OBJECT

private slots:
    void redact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("redacted");
        // The space in "Capture 1" belongs to the path, while the colon followed by a space ends
        // it, so the reason survives.
        QTest::newRow("save failure with spaces in the name")
            << "Failed to save /home/alice/Pictures/kestrelio/Capture 1.kescapture: Permission denied"
            << "Failed to save <path>: Permission denied";
        QTest::newRow("folder with a space")
            << "/home/alice/My Pictures/shot 1.png could not be written" << "<path> could not be written";
        QTest::newRow("home path") << "Could not open ~/Documents/notes.txt" << "Could not open <path>";
        // The dots and the %20 inside the URL go with it, but the full stop before " Retrying"
        // stays.
        QTest::newRow("file URL ending a sentence")
            << "Cannot load file:///home/alice/a%20b.png. Retrying" << "Cannot load <path>. Retrying";
        QTest::newRow("file URL in capitals") << "FILE:///tmp/x" << "<path>";
        QTest::newRow("quoted") << "File '/tmp/x.png' is locked" << "File '<path>' is locked";
        QTest::newRow("double quoted") << "open(\"/tmp/x\") failed" << "open(\"<path>\") failed";
        QTest::newRow("in brackets") << "(/var/tmp/a) and [/srv/b]" << "(<path>) and [<path>]";
        QTest::newRow("list") << "paths=/a/b,/c/d" << "paths=<path>,<path>";
        QTest::newRow("after a colon") << "missing:/opt/kestrelio/x" << "missing:<path>";
        QTest::newRow("several lines") << "two lines\n/home/alice/x\nend" << "two lines\n<path>\nend";
        // Here ":12" is swallowed with the path, unlike ": Permission denied" in the first row.
        QTest::newRow("a path with a line number") << "at /home/alice/src/a.cpp:12" << "at <path>";
        // A slash between words or numbers, or standing alone between spaces, does not start a
        // path.
        QTest::newRow("ratio and words") << "ratio 1/2 and/or 3 / 4" << "ratio 1/2 and/or 3 / 4";
        QTest::newRow("web address") << "see https://example.com/docs/a" << "see https://example.com/docs/a";
        QTest::newRow("the word file") << "file: missing" << "file: missing";
        QTest::newRow("no path") << "No such file or directory" << "No such file or directory";
        QTest::newRow("version") << "version 1.3.3" << "version 1.3.3";
        QTest::newRow("empty") << "" << "";
    }

    void redact()
    {
        QFETCH(QString, text);
        QFETCH(QString, redacted);
        QCOMPARE(PathRedaction::redact(text), redacted);
    }
};

QTEST_GUILESS_MAIN(TstPathRedaction)
#include "tst_pathredaction.moc"
