/*
 * Checks how an instance wrapper and its property wrappers mirror a runtime view model instance
 * for QML. The Card fixture holds the runtime, the wrapper and a script engine, so a test can act
 * from either side. A write through the props map or a wrapper reaches the runtime at once and is
 * counted by propertyMutated; a change made in the runtime reaches signals and map with the next
 * advance(). The tests that call advance() on a second thread check that objects and bindings are
 * still updated on the GUI thread, once its event loop runs.
 */
#include "riveviewmodelinstance.h"
#include "rivevmartboardproperty.h"
#include "rivevmbooleanproperty.h"
#include "rivevmcolorproperty.h"
#include "rivevmenumproperty.h"
#include "rivevmimageproperty.h"
#include "rivevmlistproperty.h"
#include "rivevmnestedproperty.h"
#include "rivevmnumberproperty.h"
#include "rivevmstringproperty.h"
#include "rivevmtriggerproperty.h"
#include "loopbackhttpserver.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivrastercontext.h"
#include "rivviewmodelinstance.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace riv;

namespace {

// "Card" has one property of each kind; its nested "child" and list "items" are "Item" instances, which carry an
// image and an artboard of their own.
const QByteArray Cards = R"({"enums": [{"name": "Mood", "values": ["calm", "busy"]}],
  "viewModels": [
    {"name": "Item", "properties": [{"name": "size", "kind": "number"}, {"name": "icon", "kind": "image"},
                                    {"name": "board", "kind": "artboard"}],
     "instances": [{"name": "Small", "values": {"size": 1}}, {"name": "Large", "values": {"size": 9}}]},
    {"name": "Card", "properties": [{"name": "x", "kind": "number"}, {"name": "tint", "kind": "colour"},
        {"name": "shown", "kind": "boolean"}, {"name": "caption", "kind": "string"},
        {"name": "mood", "kind": "enum", "enum": "Mood"}, {"name": "go", "kind": "trigger"},
        {"name": "child", "kind": "viewModel", "viewModel": "Item"},
        {"name": "items", "kind": "list", "viewModel": "Item"}, {"name": "inset", "kind": "artboard"},
        {"name": "picture", "kind": "image"}],
     "instances": [{"name": "Blue", "values": {"x": 5, "tint": "#0000FF", "shown": true, "caption": "hello",
        "mood": "busy", "child": "Large", "items": ["Small", "Large", "Small"]}}],
     "defaultInstance": "Blue"}],
  "artboards": [{"name": "Main", "width": 10, "height": 10, "defaultViewModel": "Card"},
                {"name": "Green", "width": 20, "height": 20}]})";

// The card's default instance, reachable from QML as "vm", and a colour value "green".
struct Card
{
    // Initialises in the order of the declarations: the factory must exist for the import, the
    // file for the runtime instance, and that for the wrapper.
    Card()
        : file(rivfixture::import(Cards, &factory))
        , runtime(file->createViewModelInstance("Card"))
        , instance(runtime, &factory, file.get())
        , mutated(&instance, &RiveViewModelInstance::propertyMutated)
    {
        // The wrapper is a member without a QObject parent. Left to its default, the engine would
        // take ownership and could delete it during garbage collection.
        QQmlEngine::setObjectOwnership(&instance, QQmlEngine::CppOwnership);
        engine.globalObject().setProperty(QStringLiteral("vm"), engine.newQObject(&instance));
        // Lets a row write the plain word green and so assign a real QColor, not a string.
        engine.globalObject().setProperty(QStringLiteral("green"), engine.toScriptValue(QColor(0, 255, 0)));
    }
    // A script error is logged and returned as the result. It does not fail the test by itself;
    // the caller's comparison has to notice it.
    QJSValue run(const QString &script)
    {
        const QJSValue result = engine.evaluate(script);
        if (result.isError())
            qWarning("%s", qPrintable(result.toString()));
        return result;
    }

    // The order also governs destruction, which runs backwards: the engine goes first, and the
    // wrapper goes before the runtime instance, the file and the factory it was built on.
    RasterRenderContext factory;
    std::shared_ptr<File> file;
    std::shared_ptr<ViewModelInstance> runtime;
    RiveViewModelInstance instance;
    QSignalSpy mutated;
    QQmlEngine engine;
};

// The kind has to be given along with the number, as a Value can hold other kinds as well.
Value number(float value)
{
    return Value{ .kind = PropertyKind::Number, .number = value };
}

} // namespace

class tst_RiveViewModelInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void propsHoldTheSimpleKinds();
    void withoutARuntimeInstanceEverythingIsEmpty();
    void writesThroughProps_data();
    void writesThroughProps();
    void triggersFireOnlyThroughTheirWrapper();
    void wrapperWritesAreCopiedIntoProps();
    void runtimeChangesArriveAtTheNextAdvance();
    void aRuntimeChangeReachesOnlyItsWrapper_data();
    void aRuntimeChangeReachesOnlyItsWrapper();
    void accessorsAnswerOneWrapperPerName();
    void enumsRefuseWhatTheyDoNotHave();
    void coloursPackAsWords();
    void listEdits();
    void imageSources_data();
    void imageSources();
    void artboardAssignments();
    void nestedRepointingRebuildsOnTheOwnThread();
    void pollsOnASecondThreadReachQmlOnTheGuiThread();

private:
    QTemporaryDir m_folder;
    LoopbackHttpServer m_server;
};

void tst_RiveViewModelInstance::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(QFile::copy(QStringLiteral(":/rivefile/dot.png"), m_folder.filePath(QStringLiteral("dot.png"))));
    // Has the extension of an image but holds text, so it can be read and yet not decoded.
    QFile text(m_folder.filePath(QStringLiteral("text.png")));
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("no image") > 0);
    QFile empty(m_folder.filePath(QStringLiteral("empty.png")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    // No handler is set: the server is there to show that no request arrives.
    QVERIFY(m_server.listen());
}

void tst_RiveViewModelInstance::propsHoldTheSimpleKinds()
{
    Card card;
    QQmlPropertyMap *props = card.instance.props();
    QStringList keys = props->keys();
    // Sorted, so the comparison does not rest on the order in which the map lists its keys.
    keys.sort();
    // Six of the ten properties: the nested instance, the list, the artboard and the image are
    // reached through their wrappers instead.
    QCOMPARE(keys, (QStringList{ "caption", "go", "mood", "shown", "tint", "x" }));
    QCOMPARE(props->value("x"), QVariant(5.0));
    QCOMPARE(props->value("tint").value<QColor>(), QColor(0, 0, 255));
    QCOMPARE(props->value("shown"), QVariant(true));
    QCOMPARE(props->value("caption"), QVariant(QStringLiteral("hello")));
    QCOMPARE(props->value("mood"), QVariant(QStringLiteral("busy")));
    // A trigger has no value to show, so the map holds a fixed text under its name.
    QCOMPARE(props->value("go"), QVariant(QStringLiteral("<trigger>")));
    // Unlike the map, this lists all ten, in the order in which the document declares them.
    QCOMPARE(card.instance.propertyNames(), (QStringList{ "x", "tint", "shown", "caption", "mood", "go", "child",
                                                          "items", "inset", "picture" }));
}

void tst_RiveViewModelInstance::withoutARuntimeInstanceEverythingIsEmpty()
{
    // Without a runtime instance each query has to give an empty or null answer, and advance() has
    // to return without touching anything.
    RiveViewModelInstance instance(nullptr);
    QVERIFY(instance.props()->keys().isEmpty());
    QVERIFY(instance.propertyNames().isEmpty());
    QVERIFY(!instance.number(QStringLiteral("x")));
    QVERIFY(!instance.property(QStringLiteral("x")));
    instance.advance();
}

void tst_RiveViewModelInstance::writesThroughProps_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("literal"); // as QML writes it
    QTest::addColumn<QString>("runtimeRead"); // a script reading the wrapper
    // The two values are separate because the map keeps what QML assigned, while the runtime holds
    // what it made of it. mutations is the expected number of propertyMutated signals.
    QTest::addColumn<QVariant>("runtimeValue");
    QTest::addColumn<QVariant>("mapValue");
    QTest::addColumn<int>("mutations");

    // 0.1 has no exact float: the runtime stores the nearest one, which reads back as
    // 0.10000000149011612, while the map keeps the double.
    QTest::newRow("number narrows in the runtime only")
        << "x" << "0.1" << "vm.number('x').value" << QVariant(0.10000000149011612) << QVariant(0.1) << 1;
    QTest::newRow("boolean") << "shown" << "false" << "vm.boolean('shown').value" << QVariant(false)
                             << QVariant(false) << 1;
    QTest::newRow("string") << "caption" << "'bye'" << "vm.string('caption').value" << QVariant("bye")
                            << QVariant("bye") << 1;
    QTest::newRow("enum by name") << "mood" << "'calm'" << "vm.enumProperty('mood').valueIndex" << QVariant(0)
                                  << QVariant("calm") << 1;
    QTest::newRow("enum by index") << "mood" << "0" << "vm.enumProperty('mood').valueName" << QVariant("calm")
                                   << QVariant(0) << 1;
    // The type decides, not the look: the number 0 above is an index, the string '0' is looked up
    // as a name. "Mood" has no such name, so the runtime stays at "busy" and no mutation is
    // counted.
    QTest::newRow("enum digits are a name") << "mood" << "'0'" << "vm.enumProperty('mood').valueName"
                                            << QVariant("busy") << QVariant("0") << 0;
    QTest::newRow("unknown enum name") << "mood" << "'sleepy'" << "vm.enumProperty('mood').valueName"
                                       << QVariant("busy") << QVariant("sleepy") << 0;
    // "Mood" has two values, so 0 and 1 are the valid indexes.
    QTest::newRow("enum index past the values") << "mood" << "7" << "vm.enumProperty('mood').valueName"
                                                << QVariant("busy") << QVariant(7) << 0;
    QTest::newRow("colour") << "tint" << "green" << "String(vm.color('tint').value)"
                            << QVariant("#00ff00") << QVariant(QColor(0, 255, 0)) << 1;
    QTest::newRow("colour by name") << "tint" << "'#ff0000'" << "String(vm.color('tint').value)"
                                    << QVariant("#ff0000") << QVariant("#ff0000") << 1;
    // Unlike an unknown enum name, a string that is no colour is still written, and counts as a
    // mutation.
    QTest::newRow("no colour is opaque black") << "tint" << "'nonsense'" << "String(vm.color('tint').value)"
                                               << QVariant("#000000") << QVariant("nonsense") << 1;
}

void tst_RiveViewModelInstance::writesThroughProps()
{
    QFETCH(QString, key);
    QFETCH(QString, literal);
    QFETCH(QString, runtimeRead);
    QFETCH(QVariant, runtimeValue);
    QFETCH(QVariant, mapValue);
    QFETCH(int, mutations);

    Card card;
    // For the first row this runs "vm.props.x = 0.1", the same path a QML assignment takes.
    card.run(QStringLiteral("vm.props.%1 = %2").arg(key, literal));
    QCOMPARE(card.run(runtimeRead).toVariant(), runtimeValue);
    QCOMPARE(card.instance.props()->value(key), mapValue);
    QCOMPARE(card.mutated.size(), mutations);
    // The advance must not copy the runtime's version back over the map: 0.1 has to stay 0.1 and
    // not become the widened float.
    card.instance.advance();
    QCOMPARE(card.instance.props()->value(key), mapValue);
}

void tst_RiveViewModelInstance::triggersFireOnlyThroughTheirWrapper()
{
    Card card;
    QSignalSpy triggered(card.instance.trigger(QStringLiteral("go")), &RiveVMTriggerProperty::triggered);
    // An assignment to the map entry must not fire: the runtime's count stays 0 and nothing counts
    // as a mutation.
    card.run(QStringLiteral("vm.props.go = true"));
    QCOMPARE(card.runtime->triggerCount("go"), 0u);
    QCOMPARE(card.mutated.size(), 0);

    // Both firings reach the runtime and count as mutations at once, but the signal waits for the
    // advance, which reports them together as one.
    card.run(QStringLiteral("vm.trigger('go').fire(); vm.trigger('go').fire()"));
    QCOMPARE(card.runtime->triggerCount("go"), 2u);
    QCOMPARE(card.mutated.size(), 2);
    QCOMPARE(triggered.size(), 0);
    card.instance.advance();
    QCOMPARE(triggered.size(), 1);
    // The firings have been reported, so another advance stays silent.
    card.instance.advance();
    QCOMPARE(triggered.size(), 1);
}

void tst_RiveViewModelInstance::wrapperWritesAreCopiedIntoProps()
{
    Card card;
    RiveVMNumberProperty *x = card.instance.number(QStringLiteral("x"));
    QSignalSpy changed(x, &RiveVMNumberProperty::valueChanged);
    // Map and runtime follow at once, with no advance in between.
    x->setValue(3);
    QCOMPARE(card.instance.props()->value("x"), QVariant(3.0));
    QCOMPARE(card.runtime->value("x")->number, 3.0f);
    // Neighbouring floats near 3 lie about 0.0000002 apart, so this rounds to 3 and is no write.
    // The counts below also show that the advance does not report the wrapper's own earlier write
    // again.
    x->setValue(3.0000000001); // the same in single precision
    card.instance.advance();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(card.mutated.size(), 1);
}

void tst_RiveViewModelInstance::runtimeChangesArriveAtTheNextAdvance()
{
    Card card;
    // The map is filled when first asked for: from then on it follows the advances.
    const QQmlPropertyMap *props = card.instance.props();
    QSignalSpy changed(card.instance.number(QStringLiteral("x")), &RiveVMNumberProperty::valueChanged);
    // A wrapper starts from the value present when it is made, so the first advance has nothing to
    // report.
    card.instance.advance();
    QCOMPARE(changed.size(), 0);
    // Goes past the wrapper. The map keeps 5 until the advance, and the change is not counted as a
    // mutation since it did not come from the QML side.
    QVERIFY(card.runtime->set("x", number(8)));
    QCOMPARE(props->value("x"), QVariant(5.0));
    card.instance.advance();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(card.instance.number(QStringLiteral("x"))->value(), 8.0);
    QCOMPARE(props->value("x"), QVariant(8.0));
    QCOMPARE(card.mutated.size(), 0);
}

void tst_RiveViewModelInstance::aRuntimeChangeReachesOnlyItsWrapper_data()
{
    QTest::addColumn<QString>("change");
    // The signals of "x", "caption", "go", "items" and the nested child's "size", in that order.
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("a number") << "x" << QList<int>{ 1, 0, 0, 0, 0 };
    // Sets 5, which "Blue" already holds, so no signal may follow.
    QTest::newRow("the value it holds") << "x again" << QList<int>{ 0, 0, 0, 0, 0 };
    QTest::newRow("a firing") << "go" << QList<int>{ 0, 0, 1, 0, 0 };
    QTest::newRow("a list edit") << "items" << QList<int>{ 0, 0, 0, 1, 0 };
    QTest::newRow("a number through a nested path") << "child/size" << QList<int>{ 0, 0, 0, 0, 1 };
}

void tst_RiveViewModelInstance::aRuntimeChangeReachesOnlyItsWrapper()
{
    QFETCH(QString, change);
    QFETCH(QList<int>, expected);
    Card card;
    // Fetched before the change, so the child's wrapper exists and can be watched when its value
    // moves.
    RiveViewModelInstance *child = card.instance.viewModel(QStringLiteral("child"))->value();
    QVERIFY(child);
    // Held by pointer because a list needs elements it can copy, and QSignalSpy cannot be copied.
    QList<std::shared_ptr<QSignalSpy>> spies{
        std::make_shared<QSignalSpy>(card.instance.number(QStringLiteral("x")), &RiveVMNumberProperty::valueChanged),
        std::make_shared<QSignalSpy>(card.instance.string(QStringLiteral("caption")),
                                     &RiveVMStringProperty::valueChanged),
        std::make_shared<QSignalSpy>(card.instance.trigger(QStringLiteral("go")), &RiveVMTriggerProperty::triggered),
        std::make_shared<QSignalSpy>(card.instance.list(QStringLiteral("items")), &RiveVMListProperty::countChanged),
        std::make_shared<QSignalSpy>(child->number(QStringLiteral("size")), &RiveVMNumberProperty::valueChanged),
    };
    if (change == QLatin1String("x"))
        QVERIFY(card.runtime->set("x", number(8)));
    else if (change == QLatin1String("x again"))
        QVERIFY(card.runtime->set("x", number(5)));
    else if (change == QLatin1String("go"))
        QVERIFY(card.runtime->fireTrigger("go"));
    else if (change == QLatin1String("items"))
        QVERIFY(card.runtime->removeListItem("items", 0));
    else
        QVERIFY(card.runtime->set("child/size", number(4)));
    // A single call on the root has to serve the nested child as well; the child is not advanced
    // by itself.
    card.instance.advance();
    QList<int> seen;
    for (const std::shared_ptr<QSignalSpy> &spy : std::as_const(spies))
        seen.append(int(spy->size()));
    QCOMPARE(seen, expected);
}

void tst_RiveViewModelInstance::accessorsAnswerOneWrapperPerName()
{
    Card card;
    RiveViewModelInstance &vm = card.instance;
    QVERIFY(vm.number(QStringLiteral("x")));
    // The same pointer each time: a handler connected to one result also hears changes made
    // through another.
    QCOMPARE(vm.number(QStringLiteral("x")), vm.number(QStringLiteral("x")));
    QCOMPARE(vm.property(QStringLiteral("x")), vm.number(QStringLiteral("x")));
    // A wrong kind gives null, as an unknown or empty name does below; QML can test for it.
    QVERIFY(!vm.boolean(QStringLiteral("x")));
    QVERIFY(!vm.viewModel(QStringLiteral("items")));
    QVERIFY(!vm.property(QString()));
    QVERIFY(!vm.property(QStringLiteral("nothing")));
    // Paths are for the runtime's own set(). Here the child's property is reached through
    // viewModel("child").
    QVERIFY(!vm.number(QStringLiteral("child/size")));
    RiveVMProperty *list = vm.property(QStringLiteral("items"));
    QVERIFY(list);
    QCOMPARE(list->type(), RiveVMProperty::Type::List);
    QCOMPARE(vm.list(QStringLiteral("items")), list);
    QCOMPARE(vm.property(QStringLiteral("picture"))->type(), RiveVMProperty::Type::Image);
    QCOMPARE(vm.property(QStringLiteral("inset"))->type(), RiveVMProperty::Type::Artboard);
    QCOMPARE(vm.property(QStringLiteral("child"))->type(), RiveVMProperty::Type::ViewModel);
    // The instance is the parent, so its wrappers are deleted with it.
    QCOMPARE(vm.property(QStringLiteral("go"))->parent(), &vm);
}

void tst_RiveViewModelInstance::enumsRefuseWhatTheyDoNotHave()
{
    Card card;
    RiveVMEnumProperty *mood = card.instance.enumProperty(QStringLiteral("mood"));
    QCOMPARE(mood->values(), (QStringList{ "calm", "busy" }));
    QSignalSpy changed(mood, &RiveVMEnumProperty::valueChanged);
    // Four refusals: below the range, just past the two values, the index already held and an
    // unknown name. None may emit a signal or count as a mutation.
    mood->setValueIndex(-1);
    mood->setValueIndex(2);
    mood->setValueIndex(1); // the current one
    mood->setValueName(QStringLiteral("sleepy"));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(card.mutated.size(), 0);
    mood->setValueName(QStringLiteral("busy")); // current: a write, no change
    QCOMPARE(changed.size(), 0);
    QCOMPARE(card.mutated.size(), 1);
    // Now the value differs, so the write is also a change and the index moves from 1 to 0.
    mood->setValueName(QStringLiteral("calm"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(mood->valueIndex(), 0);
}

void tst_RiveViewModelInstance::coloursPackAsWords()
{
    Card card;
    RiveVMColorProperty *tint = card.instance.color(QStringLiteral("tint"));
    tint->setValue(QColor(255, 0, 0));
    // Alpha, red, green and blue from the highest byte down: opaque red is FF, FF, 00, 00.
    QCOMPARE(card.runtime->value("tint")->colour, 0xFFFF0000u);
    QCOMPARE(tint->value(), QColor(255, 0, 0));
    // The wrapper reads the runtime directly, so value() shows the new colour without an advance.
    // The top byte 0x80 becomes QColor's last argument, alpha.
    QVERIFY(card.runtime->set("tint", Value{ .kind = PropertyKind::Colour, .colour = 0x80112233u }));
    QCOMPARE(tint->value(), QColor(0x11, 0x22, 0x33, 0x80));
}

void tst_RiveViewModelInstance::listEdits()
{
    Card card;
    RiveVMListProperty *items = card.instance.list(QStringLiteral("items"));
    QSignalSpy counted(items, &RiveVMListProperty::countChanged);
    QCOMPARE(items->count(), 3);
    // With three items, 0 to 2 are valid; the positions just outside give null.
    QVERIFY(!items->itemAt(-1));
    QVERIFY(!items->itemAt(3));
    RiveViewModelInstance *first = items->itemAt(0);
    QVERIFY(first);
    QCOMPARE(items->itemAt(0), first);
    QCOMPARE(first->props()->value("size"), QVariant(1.0));

    // Swapping an item with itself changes nothing, so it neither signals nor counts.
    items->swap(1, 1);
    QCOMPARE(counted.size(), 0);
    QCOMPARE(card.mutated.size(), 0);

    // Watches for the deletion without keeping the item alive.
    const QPointer<RiveViewModelInstance> old = first;
    items->swap(0, 1);
    // countChanged stands for any edit of the list: it is emitted although there are still three
    // items.
    QCOMPARE(counted.size(), 1);
    QCOMPARE(card.mutated.size(), 1);
    RiveViewModelInstance *swapped = items->itemAt(0);
    // The edit drops the item wrappers handed out before. The old one is not yet deleted here, so
    // the new one cannot have the same address.
    QVERIFY(swapped != first);
    QCOMPARE(swapped->props()->value("size"), QVariant(9.0));
    QVERIFY(old); // deleted only once the event loop runs
    // Runs the pending deletions at once, without spinning the whole event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!old);

    // An item's write reaches the root.
    swapped->number(QStringLiteral("size"))->setValue(4);
    QCOMPARE(card.mutated.size(), 2);

    // Two items are left after the next call, three are there now, so 3 is out of range and is
    // ignored.
    items->removeAt(3);
    QCOMPARE(card.mutated.size(), 2);
    items->removeAt(0);
    QCOMPARE(items->count(), 2);
    QCOMPARE(counted.size(), 2);
    items->clear();
    QCOMPARE(items->count(), 0);
    QCOMPARE(counted.size(), 3);
    items->clear();
    // Swap, item write, removal and two clears make five. The second clear found the list empty,
    // so it counts as a mutation but does not signal, and countChanged stays at 3.
    QCOMPARE(card.mutated.size(), 5);
    QCOMPARE(counted.size(), 3);
}

void tst_RiveViewModelInstance::imageSources_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("taken");

    QTest::newRow("resource") << QUrl(QStringLiteral("qrc:/rivefile/dot.png")) << true;
    QTest::newRow("local file") << QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("dot.png"))) << true;
    QTest::newRow("missing file") << QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("none.png"))) << false;
    QTest::newRow("empty file") << QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("empty.png"))) << false;
    QTest::newRow("no image") << QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("text.png"))) << false;
    // Refused by its kind of URL: the test checks that the server has seen no request.
    QTest::newRow("network") << QUrl(m_server.address() + QStringLiteral("/dot.png")) << false;
    QTest::newRow("relative") << QUrl(QStringLiteral("dot.png")) << false;
}

void tst_RiveViewModelInstance::imageSources()
{
    QFETCH(QUrl, url);
    QFETCH(bool, taken);

    Card card;
    RiveVMImageProperty *picture = card.instance.image(QStringLiteral("picture"));
    QSignalSpy changed(picture, &RiveVMImageProperty::valueChanged);
    // The call answers at once whether the image was taken. A refused source must leave the
    // runtime without an image, and cause neither signal nor mutation.
    QCOMPARE(picture->setSource(url), taken);
    QCOMPARE(card.runtime->image("picture") != nullptr, taken);
    QCOMPARE(changed.size(), taken ? 1 : 0);
    QCOMPARE(card.mutated.size(), taken ? 1 : 0);
    QCOMPARE(m_server.requests().size(), 0);

    // Nested and list instances have no factory.
    RiveViewModelInstance *child = card.instance.viewModel(QStringLiteral("child"))->value();
    QVERIFY(!child->image(QStringLiteral("icon"))->setSource(url));
}

void tst_RiveViewModelInstance::artboardAssignments()
{
    Card card;
    RiveVMArtboardProperty *inset = card.instance.artboard(QStringLiteral("inset"));
    QSignalSpy changed(inset, &RiveVMArtboardProperty::valueChanged);
    QCOMPARE(inset->value(), QString());
    // An artboard the file does not have is refused: no signal, and no share in the mutations
    // counted at the end.
    inset->setValue(QStringLiteral("Missing"));
    QCOMPARE(changed.size(), 0);
    inset->setValue(QStringLiteral("Green"));
    QCOMPARE(inset->value(), QStringLiteral("Green"));
    QCOMPARE(changed.size(), 1);
    card.instance.advance();
    // An assignment signals twice: once when written and once more when the next advance finds it.
    // The same holds below for clearing, and a further advance is silent.
    QCOMPARE(changed.size(), 2);
    inset->setValue(QString());
    QCOMPARE(inset->value(), QString());
    QCOMPARE(changed.size(), 3);
    card.instance.advance();
    QCOMPARE(changed.size(), 4);
    card.instance.advance();
    QCOMPARE(changed.size(), 4);
    // "Green" and the empty name, which clears the assignment.
    QCOMPARE(card.mutated.size(), 2);

    RiveViewModelInstance *child = card.instance.viewModel(QStringLiteral("child"))->value();
    // The nested child does not take the artboard that the root accepted: its value stays empty.
    child->artboard(QStringLiteral("board"))->setValue(QStringLiteral("Green"));
    QCOMPARE(child->artboard(QStringLiteral("board"))->value(), QString());
}

void tst_RiveViewModelInstance::nestedRepointingRebuildsOnTheOwnThread()
{
    // Qt warns with this prefix when, for example, a child is created for a parent in another
    // thread. Such a warning would otherwise pass unnoticed, so it is turned into a failure.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject:")));
    Card card;
    RiveVMNestedProperty *nested = card.instance.viewModel(QStringLiteral("child"));
    QSignalSpy changed(nested, &RiveVMNestedProperty::valueChanged);
    const QPointer<RiveViewModelInstance> before = nested->value();
    QVERIFY(before);
    QCOMPARE(before->parent(), nested);
    QCOMPARE(before->props()->value("size"), QVariant(9.0));
    card.instance.advance();
    QCOMPARE(changed.size(), 0);

    // A write in the child reaches the root.
    before->number(QStringLiteral("size"))->setValue(2);
    QCOMPARE(card.mutated.size(), 1);

    // Points the runtime at another "Item", with size 1 in place of 9. The wrapper still stands
    // for the old one until an advance notices.
    QVERIFY(card.runtime->setNested("child", card.file->createViewModelInstance("Item", "Small")));
    // Plays the part of a render thread. The GUI thread blocks in wait(), so the two do not use
    // the card at the same time.
    std::unique_ptr<QThread> render(QThread::create([&] { card.instance.advance(); }));
    render->start();
    QVERIFY(render->wait(30000));
    // The advance has run, but the exchange is left to the GUI thread, whose event loop has not
    // turned yet. Until then the old child must stay in place.
    QCOMPARE(nested->value(), before.data());
    QCOMPARE(changed.size(), 0);

    // Waiting runs the event loop, which carries out the exchange on this thread.
    QTRY_COMPARE(changed.size(), 1);
    RiveViewModelInstance *after = nested->value();
    QVERIFY(after && after != before);
    QCOMPARE(after->thread(), QThread::currentThread());
    QCOMPARE(after->parent(), nested);
    QCOMPARE(after->props()->value("size"), QVariant(1.0));
    // Waited for, since the old child may be deleted some time after its successor is in place.
    QTRY_VERIFY(!before);
    card.instance.advance();
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 1);
    // The one mutation is the write to the old child; repointing in the runtime adds none.
    QCOMPARE(card.mutated.size(), 1);
}

void tst_RiveViewModelInstance::pollsOnASecondThreadReachQmlOnTheGuiThread()
{
    Card card;
    // One binding reads through the map and the other through a wrapper, so both ways of notifying
    // QML are covered.
    QQmlComponent component(&card.engine);
    component.setData(R"(import QtQml
QtObject {
    property real x: vm.props.x
    property string caption: vm.string("caption").value
})", QUrl());
    std::unique_ptr<QObject> bound(component.create());
    QVERIFY2(bound, qPrintable(component.errorString()));
    QCOMPARE(bound->property("x").toDouble(), 5.0);

    QVERIFY(card.runtime->set("x", number(8)));
    QVERIFY(card.runtime->set("caption", Value{ .kind = PropertyKind::String, .text = "later" }));
    // Changes both values' QML side from a second thread; joining it before going on keeps the
    // accesses apart.
    std::unique_ptr<QThread> render(QThread::create([&] { card.instance.advance(); }));
    render->start();
    QVERIFY(render->wait(30000));
    QTRY_COMPARE(bound->property("x").toDouble(), 8.0);
    // Compared without a wait of its own: once x has arrived, the caption of the same advance must
    // be there too.
    QCOMPARE(bound->property("caption").toString(), QStringLiteral("later"));
    QCOMPARE(card.mutated.size(), 0);
}

QTEST_MAIN(tst_RiveViewModelInstance)
#include "tst_riveviewmodelinstance.moc"
