/*
 * Loads the root objects of the program's QML windows and checks through Qt's meta-object system
 * that names held as C++ constants exist on them with the right kind and access. Both tests are
 * data-driven: a row carries a URL, and for the name checks also a use and a signature, and
 * rootOf() turns the URL into a root that later rows share. Such names are resolved as strings at
 * run time, so the compiler cannot notice a renamed QML member. The fixture has to exist before
 * the first row runs, because its engine creates and owns the roots.
 */
#include "shelltestsupport.h"
#include "pinnedimagecontrolsnames.h"
#include "shellqmlnames.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace {

// What the shell does with a name: reads or sets a property, calls a function, connects to a signal.
enum class Use { Read, Write, Call, Connect };

QUrl urlOf(const QString& file)
{
    return QUrl(ShellQml::modulePrefix + file);
}

}

// Lets the enum travel as a test data column, which Qt stores by meta-type. The macro specialises
// a Qt template, so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Use)

// Each name by which the shell or the pinned image reaches into a window of the UI module exists on
// that window's root, as the shell uses it.
class TestShellQmlNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<ShellFixture>();
        m_shell->exposePlatform();
    }

    void cleanupTestCase()
    {
        // The map holds plain pointers to children of the engine, so it is emptied before the
        // fixture goes.
        m_roots.clear();
        m_shell.reset();
    }

    void windowsLoad_data()
    {
        QTest::addColumn<QUrl>("url");
        const QString files[] = {
            ShellQml::Splash::file, ShellQml::Onboarding::file, ShellQml::PreviewFolder::file,
            ShellQml::QuickAccessPanel::file, ShellQml::CodeScan::file, ShellQml::ProcessingOverlay::file,
            ShellQml::Settings::file, ShellQml::Permissions::file, ShellQml::Editor::file,
            ShellQml::QuitDialog::file, ShellQml::DocumentErrorDialog::file, ShellQml::FirstCapturePrompt::file,
        };
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << urlOf(file);
        // This constant is a complete URL already, so it does not pass through urlOf().
        QTest::newRow("PinnedImageControls") << PinnedImageControls::url;
    }

    void windowsLoad()
    {
        QFETCH(QUrl, url);
        QVERIFY(rootOf(url) != nullptr);
    }

    void namesExist_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<Use>("use");
        QTest::addColumn<QByteArray>("signature");
        const auto row = [](const QString& file, Use use, const QByteArray& signature) {
            QTest::addRow("%s %s", qPrintable(file.section(QLatin1Char('/'), -1)), signature.constData())
                << urlOf(file) << use << signature;
        };
        // A signal as SIGNAL() names it: its signature follows the signal code.
        const auto signal = [](const char* name) { return QByteArray(name + 1); };
        using namespace ShellQml;
        row(Splash::file, Use::Write, Splash::autoDismiss);
        row(Splash::file, Use::Write, Splash::ready);
        // Functions are looked up by their full signature: without the empty parameter list the
        // text would match no method.
        row(Splash::file, Use::Call, QByteArray(Splash::showCentered) + "()");
        row(Splash::file, Use::Connect, signal(Splash::dismissed));
        row(ProcessingOverlay::file, Use::Write, ProcessingOverlay::message);
        row(ProcessingOverlay::file, Use::Write, ProcessingOverlay::cancellable);
        row(ProcessingOverlay::file, Use::Connect, signal(ProcessingOverlay::cancelled));
        row(Settings::file, Use::Write, Settings::currentTabId);
        row(Permissions::file, Use::Write, Permissions::pendingFocusKey);
        row(Editor::file, Use::Write, Editor::document);
        row(Editor::file, Use::Call, QByteArray(Editor::dismissClosePrompt) + "()");
        // A QML function parameter without a type appears as QVariant in the meta-object, so the
        // signature has to say so.
        row(Editor::file, Use::Call, QByteArray(Editor::saveForClose) + "(QVariant)");
        row(Editor::file, Use::Read, Editor::zoomableCanvas);
        for (const QString& prompt : {QuitDialog::file, DocumentErrorDialog::file, FirstCapturePrompt::file})
            row(prompt, Use::Call, QByteArray(Prompt::showPrompt) + "()");
        row(QuitDialog::file, Use::Read, QuitDialog::waitingForSave);
        row(QuitDialog::file, Use::Call, QByteArray(QuitDialog::dismissPrompt) + "()");
        row(DocumentErrorDialog::file, Use::Write, DocumentErrorDialog::message);
        for (const char* name : {PinnedImageControls::copyClicked, PinnedImageControls::dragClicked,
                                 PinnedImageControls::lockClicked, PinnedImageControls::closeClicked,
                                 PinnedImageControls::dragWindowStart, PinnedImageControls::dragWindowMove,
                                 PinnedImageControls::dragWindowEnd}) {
            QTest::addRow("PinnedImageControls %s", name + 1)
                << PinnedImageControls::url << Use::Connect << signal(name);
        }
    }

    void namesExist()
    {
        QFETCH(QUrl, url);
        QFETCH(Use, use);
        QFETCH(QByteArray, signature);
        QObject* root = rootOf(url);
        QVERIFY(root != nullptr);
        const QMetaObject* meta = root->metaObject();
        switch (use) {
        case Use::Read:
        case Use::Write: {
            // Reading and writing share this lookup. A property can exist and still be read-only,
            // which matters to a write alone.
            const int index = meta->indexOfProperty(signature.constData());
            QVERIFY2(index >= 0, "no such property");
            QVERIFY2(use == Use::Read || meta->property(index).isWritable(), "the shell sets it, but it is read-only");
            break;
        }
        case Use::Call: {
            // The lookup compares text, so the signature is first brought to the normalised form
            // the meta-object stores.
            const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(signature.constData()));
            QVERIFY2(index >= 0, "no such function");
            // indexOfMethod() finds signals as well as functions, so a signal of the same
            // signature is ruled out here.
            QVERIFY2(meta->method(index).methodType() != QMetaMethod::Signal, "a signal, not a function");
            break;
        }
        case Use::Connect:
            QVERIFY2(meta->indexOfSignal(QMetaObject::normalizedSignature(signature.constData())) >= 0,
                     "no such signal");
            break;
        }
    }

private:
    QObject* rootOf(const QUrl& url)
    {
        // A failed load is stored as null too: a broken file is logged once, and its further rows
        // fail at their null check without loading it again.
        if (!m_roots.contains(url)) {
            QQmlComponent component(m_shell->engine.get(), url);
            // create() leaves the root to the caller. As a child of the engine it lives as long as
            // the fixture, while the component may go at the end of this block.
            QObject* root = component.create();
            if (root == nullptr)
                qWarning().noquote() << component.errorString();
            else
                root->setParent(m_shell->engine.get());
            m_roots.insert(url, root);
        }
        return m_roots.value(url);
    }

    std::unique_ptr<ShellFixture> m_shell;
    QHash<QUrl, QObject*> m_roots;
};

QTEST_MAIN(TestShellQmlNames)
#include "tst_shellqmlnames.moc"
