#include "animationclockcontrol.h"
#include "clipboardprobe.h"
#include "quicktestsetup.h"
#include "recordingwebsitelinks.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

namespace {

// Tab pictures: a plain one and a selected one per name, each in a colour of its own.
bool writePictures(const QTemporaryDir& folder)
{
    const QList<std::pair<QString, QColor>> pictures = {
        {QStringLiteral("general"), Qt::gray},   {QStringLiteral("general_selected"), Qt::cyan},
        {QStringLiteral("captures"), Qt::gray},  {QStringLiteral("captures_selected"), Qt::blue},
        {QStringLiteral("about"), Qt::darkGray},
    };
    for (const auto& [name, colour] : pictures) {
        QImage picture(126, 126, QImage::Format_ARGB32);
        picture.fill(colour);
        if (!picture.save(folder.filePath(name + QStringLiteral(".png"))))
            return false;
    }
    return true;
}

}

// A private settings folder, the UI modules from the resources, a recording websiteLinks, a way to read
// the system clipboard and a folder of tab pictures.
class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void prepare() override
    {
        if (!m_pictures.isValid() || !writePictures(m_pictures))
            qFatal("Cannot prepare the temporary picture folder");
        // The offscreen platform reports no hover effects, which switches hover off in the controls; xcb has them.
        qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
    }

    void expose(QQmlEngine* engine) override
    {
        engine->rootContext()->setContextProperty(QStringLiteral("websiteLinks"), &m_websiteLinks);
        engine->rootContext()->setContextProperty(QStringLiteral("clipboard"), &m_clipboard);
        engine->rootContext()->setContextProperty(QStringLiteral("clock"), &m_clock);
        engine->rootContext()->setContextProperty(QStringLiteral("pictures"),
                                                  QUrl::fromLocalFile(m_pictures.path() + QLatin1Char('/')).toString());
    }

private:
    QTemporaryDir m_pictures;
    RecordingWebsiteLinks m_websiteLinks;
    ClipboardProbe m_clipboard;
    AnimationClockControl m_clock;
};

QUICK_TEST_MAIN_WITH_SETUP(controls, Setup)
#include "tst_controls.moc"
