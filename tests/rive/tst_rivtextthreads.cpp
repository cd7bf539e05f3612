#include "rivartboardinstance.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivrastercontext.h"

#include <QFile>
#include <QSemaphore>
#include <QTest>
#include <QThread>

using namespace riv;

namespace {

constexpr QSize Frame(100, 100);

// Painted pixels of the text's green.
int greenPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const rivfixture::Rgba p = rivfixture::at(image, x, y);
            count += p.a > 0 && p.g == p.a && p.r == 0 && p.b == 0 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

// Text laid out on a thread other than the one the file goes on, as a window's render thread lays out the text
// of a file its item drops on the GUI thread: neither the thread's end nor the file's, in either order, touches
// what the other has freed, and the layout draws wherever it is drawn.
class tst_RivTextThreads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutOnAnEndingThread_data();
    void layoutOnAnEndingThread();

private:
    std::shared_ptr<File> importLabel(RasterRenderContext *context) const;

    QByteArray m_fontBytes;
};

void tst_RivTextThreads::initTestCase()
{
    QFile font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    QVERIFY(font.open(QIODevice::ReadOnly));
    m_fontBytes = font.readAll();
}

std::shared_ptr<File> tst_RivTextThreads::importLabel(RasterRenderContext *context) const
{
    Document document = rivfixture::compile(
        R"({"artboards": [{"name": "Main", "width": 100, "height": 100, "nodes": [
            {"name": "label", "kind": "text", "font": "sans", "x": 10, "y": 20, "size": 30, "colour": "#00FF00",
             "runs": [{"name": "word", "text": "HI"}]}]}],
            "assets": [{"kind": "font", "name": "sans", "extension": "ttf"}]})");
    document.assets[0].embedded = m_fontBytes;
    return rivfixture::import(document, context);
}

void tst_RivTextThreads::layoutOnAnEndingThread_data()
{
    QTest::addColumn<bool>("fileGoesFirst");
    QTest::newRow("the file goes, then the thread ends") << true;
    QTest::newRow("the thread ends, then the file goes") << false;
}

void tst_RivTextThreads::layoutOnAnEndingThread()
{
    QFETCH(bool, fileGoesFirst);
    RasterRenderContext context;
    std::shared_ptr<File> file;
    std::unique_ptr<ArtboardInstance> artboard;
    QSemaphore laidOut;
    QSemaphore mayEnd;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        file = importLabel(&context);
        artboard = file ? file->artboardNamed("Main") : nullptr;
        if (artboard)
            artboard->getTextRun("word")->setText("HIH");
        laidOut.release();
        mayEnd.acquire();
    }));
    thread->start();
    laidOut.acquire();
    QVERIFY(artboard);
    // Laid out there, drawn here.
    QCOMPARE_GT(greenPixels(rivfixture::draw(artboard.get(), Frame)), 300);

    if (fileGoesFirst) {
        artboard.reset();
        file.reset();
    }
    mayEnd.release();
    QVERIFY(thread->wait(10000));
    if (!fileGoesFirst) {
        artboard->getTextRun("word")->setText("H");
        QCOMPARE_GT(greenPixels(rivfixture::draw(artboard.get(), Frame)), 100);
        artboard.reset();
        file.reset();
    }

    // The font still lays text out on this thread.
    const std::shared_ptr<File> again = importLabel(&context);
    QVERIFY(again);
    const std::unique_ptr<ArtboardInstance> label = again->artboardNamed("Main");
    QCOMPARE_GT(greenPixels(rivfixture::draw(label.get(), Frame)), 200);
}

QTEST_MAIN(tst_RivTextThreads)
#include "tst_rivtextthreads.moc"
