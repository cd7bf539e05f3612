/*
 * Pins one image with a working overlay registered, swaps in an overlay from another resource
 * archive, and pins a second image. The failed second pin must end with no pin widget left and
 * both image files gone. Both archives supply the overlay under the same resource path, so the
 * first is unregistered before the second is registered.
 */
#include "exportmanager.h"
#include "logger.h"
#include "pinnedimagewidget.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kOverlay = QStringLiteral(":/qt/qml/com/orvendale/components/ui/PinnedImageControls.qml");

// Hidden widgets are listed too, so an empty result means the pins were destroyed and not merely
// closed.
QList<PinnedImageWidget*> pins()
{
    QList<PinnedImageWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* pin = qobject_cast<PinnedImageWidget*>(widget))
            found.append(pin);
    }
    return found;
}

QString writePin(const QString& name)
{
    const QString path = ExportManager::pinTempDirPath() + QLatin1Char('/') + name;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image.save(path, "PNG") ? path : QString();
}

QByteArray overlaySource()
{
    QFile file(kOverlay);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

class tst_PinOverlayFailure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Logger::s_logLevel = Logger::Warn;
        QVERIFY(m_runtime.isValid());
        // Set before the first call to pinTempDirPath, so that the pins folder lies inside the
        // temporary folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        QVERIFY(QDir().mkpath(ExportManager::pinTempDirPath()));
    }

    void failedSecondPinLeavesNoneOpen()
    {
        QVERIFY(QResource::registerResource(QStringLiteral(VALID_OVERLAY_RCC)));
        ExportManager manager;
        const QString first = writePin(QStringLiteral("first.png"));
        QVERIFY(!first.isEmpty());
        manager.showPinnedWidget(first, 40, 30);
        QCOMPARE(pins().size(), 1);
        QVERIFY(pins().first()->isVisible());

        QVERIFY(QResource::unregisterResource(QStringLiteral(VALID_OVERLAY_RCC)));
        QVERIFY(QResource::registerResource(QStringLiteral(BROKEN_OVERLAY_RCC)));
        // Confirms that the path now yields the second archive's text before the test relies on
        // it.
        QVERIFY(overlaySource().contains("copyClicked(\n"));
        const QString second = writePin(QStringLiteral("second.png"));
        manager.showPinnedWidget(second, 40, 30);
        // Polling runs the event loop, which lets posted deletions take place.
        QTRY_VERIFY(pins().isEmpty());
        QVERIFY(!QFile::exists(first));
        QVERIFY(!QFile::exists(second));
        QVERIFY(QResource::unregisterResource(QStringLiteral(BROKEN_OVERLAY_RCC)));
    }

private:
    QTemporaryDir m_runtime;
};

QTEST_MAIN(tst_PinOverlayFailure)
#include "tst_pinoverlayfailure.moc"
