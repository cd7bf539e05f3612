#include "capturehistorymodel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(com_orvendale_documentPlugin)

// The user interface creates the recent captures filter itself, names the history's enumerations,
// and is told why it cannot create the history.
class TestHistoryQmlTypes : public QObject
{
    Q_OBJECT

private slots:
    void filterAndEnumerations()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import com.orvendale.document
            QtObject {
                property var recent: RecentCapturesProxyModel { maxRows: 5; readableOnly: true }
                property int trash: CaptureHistoryModel.MoveToTrash
                property int permanent: CaptureHistoryModel.DeletePermanently
                property int readableRole: CaptureHistoryModel.ReadableRole
            }
        )", QUrl(QStringLiteral("qrc:/types.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QObject* recent = object->property("recent").value<QObject*>();
        QVERIFY(recent);
        QCOMPARE(recent->property("maxRows").toInt(), 5);
        QCOMPARE(recent->property("readableOnly").toBool(), true);
        QCOMPARE(object->property("trash").toInt(), 0);
        QCOMPARE(object->property("permanent").toInt(), 1);
        QCOMPARE(object->property("readableRole").toInt(), 263);
    }

    void historyIsNotCreatable()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import com.orvendale.document\nCaptureHistoryModel {}\n", QUrl(QStringLiteral("qrc:/history.qml")));
        QVERIFY(component.isError());
        QVERIFY2(component.errorString().contains(QStringLiteral("CaptureHistoryModel is exposed as a context property")),
                 qPrintable(component.errorString()));
    }
};

QTEST_MAIN(TestHistoryQmlTypes)
#include "tst_historyqmltypes.moc"
