/*
 * Tests the card's items from the inside out: the content's frames, order and states, the row and
 * palette colours, the button and drag source under simulated mouse input, and the surface with
 * its shadows. Many tests build only the content or a bare item and read its properties. Those
 * that need mouse events or pixels build a ShownCard and wait until its window is exposed. Colours
 * come from the application's palette, which is set afresh before each test, so a test may switch
 * to dark without undoing it.
 */
#include "x11/permissioncardbackbutton.h"
#include "x11/permissioncardcontent.h"
#include "x11/permissioncarddragsource.h"
#include "x11/permissioncardfrost.h"
#include "x11/permissioncardicon.h"
#include "x11/permissioncardlabel.h"
#include "x11/permissioncardfill.h"
#include "x11/permissioncardpalette.h"
#include "x11/permissioncardpanel.h"
#include "x11/permissioncardrow.h"
#include "x11/permissioncardshadow.h"
#include "x11/permissioncardsurface.h"
#include "x11/permissioncardsymbol.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QUrl kAppUrl = QUrl::fromLocalFile(QStringLiteral("/usr/bin/kestrelio"));
const PermissionCardLayout kLayout = PermissionCardLayout::forSettingsWidth(740); // row width 468

// Plain red occurs nowhere else in the card, so one pixel is enough to recognise the icon in the
// drag image.
QImage redIcon()
{
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::red);
    return icon;
}

PermissionCardContent* makeContent()
{
    return new PermissionCardContent(kLayout, makeCardText(QStringLiteral("Drag %1 to the list above to allow %2"),
                                                           {QStringLiteral("kestrelio"), QStringLiteral("Accessibility")}),
                                     makeCardText(QStringLiteral("%1 is allowed"), {QStringLiteral("kestrelio")}), kAppUrl,
                                     QStringLiteral("kestrelio"), redIcon());
}

// Window and text colour are set together, because the tests expect the card to derive its greys
// and its dark look from the palette.
QPalette paletteOf(const QColor& window, const QColor& text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    return palette;
}

// The docked card: a panel with a surface 48 points inside it, on screen.
struct ShownCard
{
    ShownCard()
        : panel(QRectF(100, 100, kLayout.cardSize().width() + 96, 95 + 96), 3)
    {
        content = makeContent();
        surface = new PermissionCardSurface(content, panel.contentItem());
        surface->setPosition({48, 48});
        panel.show();
    }

    // A point of an item in the panel's coordinates.
    QPoint at(const QQuickItem* item, QPointF point) const { return item->mapToScene(point).toPoint(); }

    PermissionCardPanel panel;
    PermissionCardContent* content = nullptr;
    PermissionCardSurface* surface = nullptr;
};

}

class TestPermissionCardViews : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row. This is what undoes the
    // dark palette that some tests leave behind.
    void init() { QGuiApplication::setPalette(paletteOf(QColor(236, 236, 236), Qt::black)); }

    void contentFrames_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QRectF>("frame");
        QTest::newRow("content") << "content" << QRectF(0, 0, 532, 95);
        // The arrow and the check mark share one place, since only one of them shows at a time.
        QTest::newRow("arrow") << "arrow" << QRectF(62, 7, 26, 28);
        QTest::newRow("check mark") << "check" << QRectF(62, 7, 26, 28);
        // The row leaves 12 free on the right and below: 52 + 468 = 520 of 532, and 39 + 44 = 83
        // of 95.
        QTest::newRow("row") << "row" << QRectF(52, 39, 468, 44);
        QTest::newRow("row content") << "rowContent" << QRectF(0, 0, 468, 44);
        // The icon's position counts from its parent and not from the card: 9 above and 9 below
        // fill the row's height of 44.
        QTest::newRow("icon") << "icon" << QRectF(10, 9, 26, 26);
        QTest::newRow("drag source") << "dragSource" << QRectF(0, 0, 468, 44);
        // The button's middle, 47 + 14 = 61, is level with the row's, 39 + 22 = 61.
        QTest::newRow("back button") << "backButton" << QRectF(13, 47, 28, 28);
    }

    void contentFrames()
    {
        QFETCH(QString, element);
        QFETCH(QRectF, frame);
        const std::unique_ptr<PermissionCardContent> content(makeContent());
        const QHash<QString, QQuickItem*> items{{"content", content.get()},
                                                {"arrow", content->arrow()},
                                                {"check", content->check()},
                                                {"row", content->row()},
                                                {"rowContent", content->rowContent()},
                                                {"icon", content->icon()},
                                                {"dragSource", content->dragSource()},
                                                {"backButton", content->backButton()}};
        QQuickItem* item = items.value(element);
        QCOMPARE(QRectF(item->position(), item->size()), frame);
    }

    // The texts sit level with the middle of the symbol, the name in the middle of the row.
    void textFrames()
    {
        const std::unique_ptr<PermissionCardContent> content(makeContent());
        // The text height depends on the installed font, so the expected frames are computed from
        // it. The bounds first make sure that the text is set at all and fits the symbol's 28
        // points.
        const double h = content->instruction()->naturalHeight();
        QVERIFY(h > 10 && h < 28);
        // With a text 16 high, y would be 7 + (28 - 16) / 2 = 13. The width of 468 - 46 = 422 ends
        // at 98 + 422 = 520, level with the row's right edge.
        QCOMPARE(QRectF(content->instruction()->position(), content->instruction()->size()),
                 QRectF(98, 7 + (28 - h) / 2, 468 - 46, h));
        QCOMPARE(content->allowed()->position(), content->instruction()->position());
        const double nameHeight = content->name()->naturalHeight();
        // The name starts 10 after the icon, 10 + 26 + 10 = 46, and stops 10 before the row's end.
        QCOMPARE(QRectF(content->name()->position(), content->name()->size()),
                 QRectF(46, (44 - nameHeight) / 2, 468 - 56, nameHeight));
        QCOMPARE(content->name()->text(), QStringLiteral("kestrelio"));
        QCOMPARE(content->instruction()->text(), QStringLiteral("Drag kestrelio to the list above to allow Accessibility"));
        QCOMPARE(content->icon()->image().size(), QSize(64, 64));
        // The 64 x 64 image is kept at its own size and only drawn smaller.
        QCOMPARE(content->icon()->imageRect(), QRectF(0, 0, 26, 26));

        const QList<PermissionCardLabel::Span> spans = content->instruction()->spans();
        // Each run of the text becomes one span: the filled-in names in the stronger colour and a
        // medium weight, the words around them in the secondary colour.
        QCOMPARE(spans.size(), 4);
        QCOMPARE(spans.at(0).color, PermissionCardPalette::SecondaryLabel);
        QCOMPARE(spans.at(1).color, PermissionCardPalette::Label);
        QCOMPARE(spans.at(1).font.weight(), QFont::Medium);
        QCOMPARE(spans.at(1).font.pixelSize(), 13);
        QCOMPARE(content->name()->spans().at(0).color, PermissionCardPalette::Label);
    }

    void contentOrderAndSymbols()
    {
        const std::unique_ptr<PermissionCardContent> content(makeContent());
        const QList<QQuickItem*> order{content->arrow(), content->check(),      content->instruction(),
                                       content->allowed(), content->row(), content->backButton()};
        // The order of children is also the stacking order, so a later child is drawn over an
        // earlier one and gets the mouse first.
        QCOMPARE(content->childItems(), order);
        // The drag source lies over the row's icon and name.
        QCOMPARE(content->row()->childItems(), (QList<QQuickItem*>{content->rowContent(), content->dragSource()}));
        QCOMPARE(content->arrow()->shape(), PermissionCardSymbol::ArrowUp);
        QCOMPARE(content->arrow()->tint(), PermissionCardPalette::Accent);
        QCOMPARE(content->check()->shape(), PermissionCardSymbol::CheckmarkCircle);
        QCOMPARE(content->backButton()->chevron()->shape(), PermissionCardSymbol::ChevronLeft);
    }

    void grantedLook_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<QList<double>>("alphas"); // arrow, check, instruction, allowed, row, back button
        // The instruction side and the allowed side swap as a whole. Once granted, the row is
        // dimmed to half and the back button is hidden.
        QTest::newRow("at creation") << false << false << QList<double>{1, 0, 1, 0, 1, 1};
        QTest::newRow("granted") << true << false << QList<double>{0, 1, 0, 1, 0.5, 0};
        QTest::newRow("granted, animated") << true << true << QList<double>{0, 1, 0, 1, 0.5, 0};
    }

    void grantedLook()
    {
        QFETCH(bool, granted);
        QFETCH(bool, animated);
        QFETCH(QList<double>, alphas);
        const std::unique_ptr<PermissionCardContent> content(makeContent());
        const auto current = [&content] {
            return QList<double>{content->arrow()->opacity(),   content->check()->opacity(), content->instruction()->opacity(),
                                 content->allowed()->opacity(), content->row()->opacity(),   content->backButton()->opacity()};
        };
        if (granted)
            content->setGranted(true, animated);
        if (animated) {
            // Right after an animated change the old look must still be there; otherwise the
            // animation was skipped. Without animation the new values have to be in place when
            // setGranted() returns.
            QCOMPARE(content->arrow()->opacity(), 1.0);
            QTRY_COMPARE_WITH_TIMEOUT(current(), alphas, 2000);
        } else {
            QCOMPARE(current(), alphas);
        }
    }

    void liftedLook()
    {
        const std::unique_ptr<PermissionCardContent> content(makeContent());
        content->row()->setHovering(true);
        content->setLifted(true);
        QVERIFY(content->dragging());
        QVERIFY(content->row()->lifted());
        // The lifted state itself switches at once, as the two checks above show. Only the opacity
        // takes time, so it is polled.
        QTRY_COMPARE(content->rowContent()->opacity(), 0.28);
        content->setLifted(false);
        QVERIFY(!content->dragging());
        QTRY_COMPARE(content->rowContent()->opacity(), 1.0);
    }

    void rowLook_data()
    {
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<bool>("lifted");
        QTest::addColumn<double>("alpha");
        QTest::newRow("resting") << false << false << 0.065;
        QTest::newRow("hovered") << true << false << 0.1;
        // Lifting outranks hovering. During a drag the pointer starts out over the row, which must
        // not stay bright for that.
        QTest::newRow("hovered while lifted") << true << true << 0.065;
        QTest::newRow("lifted") << false << true << 0.065;
    }

    void rowLook()
    {
        QFETCH(bool, hovering);
        QFETCH(bool, lifted);
        QFETCH(double, alpha);
        PermissionCardRow row;
        row.setHovering(hovering);
        row.setLifted(lifted);
        QCOMPARE(row.backgroundColor().rgb(), QColor(Qt::black).rgb());
        // An alpha rounded to 8 bits can be off by about 0.002. The tolerance lets that through
        // and still tells 0.065 from 0.1.
        QVERIFY(qAbs(row.backgroundColor().alphaF() - alpha) < 0.003);
        QVERIFY(qAbs(row.borderColor().alphaF() - 0.08) < 0.003);
    }

    void coloursFollowThePalette()
    {
        // Both items are created under the light palette and asked again after the change, so a
        // colour kept from construction would fail.
        PermissionCardRow row;
        PermissionCardFrost frost;
        QVERIFY(!PermissionCardPalette::isDark());
        const QColor lightGreen = PermissionCardPalette::color(PermissionCardPalette::Green);
        QGuiApplication::setPalette(paletteOf(QColor(30, 30, 30), Qt::white));
        QVERIFY(PermissionCardPalette::isDark());
        QCOMPARE(row.backgroundColor().rgb(), QColor(Qt::white).rgb());
        // The frost is the window colour itself, made partly transparent; rgb() leaves the alpha
        // out of the comparison.
        QCOMPARE(frost.color().rgb(), QColor(30, 30, 30).rgb());
        QVERIFY(qAbs(frost.color().alphaF() - 0.62) < 0.003);
        QVERIFY(PermissionCardPalette::color(PermissionCardPalette::Green) != lightGreen);
        QVERIFY(qAbs(PermissionCardPalette::color(PermissionCardPalette::SecondaryLabel).alphaF() - 0.5) < 0.003);
    }

    // It acts only when the press ends over it.
    void backButton_data()
    {
        QTest::addColumn<QPointF>("release");
        QTest::addColumn<int>("clicks");
        QTest::newRow("released inside") << QPointF(20, 10) << 1;
        // The button is 28 wide, so a release at x 40 has left it although the press began inside.
        QTest::newRow("released outside") << QPointF(40, 10) << 0;
    }

    void backButton()
    {
        QFETCH(QPointF, release);
        QFETCH(int, clicks);
        ShownCard card;
        QVERIFY(QTest::qWaitForWindowExposed(&card.panel));
        PermissionCardBackButton* button = card.content->backButton();
        QCOMPARE(button->toolTip(), QStringLiteral("Back"));
        QSignalSpy clicked(button, &PermissionCardBackButton::clicked);
        QTest::mouseMove(&card.panel, card.at(button, {14, 14}));
        // Hover events come through the window, so the state is polled before the colours that
        // depend on it are read.
        QTRY_VERIFY(button->hovering());
        QVERIFY(qAbs(button->backgroundColor().alphaF() - 0.12) < 0.003);
        QCOMPARE(button->chevron()->tint(), PermissionCardPalette::Label);
        QTest::mousePress(&card.panel, Qt::LeftButton, {}, card.at(button, {14, 14}));
        QTest::mouseRelease(&card.panel, Qt::LeftButton, {}, card.at(button, release));
        QCOMPARE(clicked.count(), clicks);
        // The point (300, 10) lies in the card's text line, clear of both the button and the row,
        // so moving there ends the hover.
        QTest::mouseMove(&card.panel, card.at(card.content, {300, 10}));
        QTRY_VERIFY(!button->hovering());
        QVERIFY(qAbs(button->backgroundColor().alphaF() - 0.07) < 0.003);
        QCOMPARE(button->chevron()->tint(), PermissionCardPalette::SecondaryLabel);
    }

    void hoveringTheDragSourceBrightensTheRow()
    {
        ShownCard card;
        QVERIFY(QTest::qWaitForWindowExposed(&card.panel));
        QCOMPARE(card.content->dragSource()->cursor().shape(), Qt::OpenHandCursor);
        QTest::mouseMove(&card.panel, card.at(card.content->dragSource(), {100, 20}));
        QTRY_VERIFY(card.content->row()->hovering());
        // At y 10 the pointer is above the row, which begins at 39.
        QTest::mouseMove(&card.panel, card.at(card.content, {300, 10}));
        QTRY_VERIFY(!card.content->row()->hovering());
    }

    // Moving less than 3 points is no drag; from 3 points on the app's file URL is dragged as a copy.
    // The offscreen desktop refuses every drop at once.
    void draggingTheApp()
    {
        ShownCard card;
        QVERIFY(QTest::qWaitForWindowExposed(&card.panel));
        PermissionCardDragSource* source = card.content->dragSource();
        QList<QUrl> urls;
        QSize pixmapSize;
        bool liftedWhileDragging = false;
        connect(source, &PermissionCardDragSource::dragBegan, this, [&] {
            // The QDrag is read while the signal is being sent, since nothing promises that it
            // outlives the drag. The values are copied out and compared later, because a failed
            // check in the lambda leaves only the lambda.
            const QDrag* drag = source->findChild<QDrag*>();
            QVERIFY(drag);
            urls = drag->mimeData()->urls();
            pixmapSize = drag->pixmap().deviceIndependentSize().toSize();
            liftedWhileDragging = card.content->dragging() && card.content->row()->lifted();
        });
        QSignalSpy began(source, &PermissionCardDragSource::dragBegan);
        QSignalSpy ended(card.content, &PermissionCardContent::dragEnded);

        const QPointF press(100, 20);
        QTest::mouseMove(&card.panel, card.at(source, press));
        QTest::mousePress(&card.panel, Qt::LeftButton, {}, card.at(source, press));
        // Two points to the right is still a click; the next move, 3 from the press and not from
        // the last position, starts the drag.
        QTest::mouseMove(&card.panel, card.at(source, press + QPointF(2, 0)));
        QCOMPARE(began.count(), 0);
        QTest::mouseMove(&card.panel, card.at(source, press + QPointF(3, 0)));
        QCOMPARE(began.count(), 1);
        QCOMPARE(urls, QList<QUrl>{kAppUrl});
        QCOMPARE(pixmapSize, QSize(468, 44));
        QVERIFY(liftedWhileDragging);
        // The drag blocks until it is dropped. As the drop is refused at once, the whole drag,
        // with its start and its end, is over when mouseMove() returns.
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).value<Qt::DropAction>(), Qt::IgnoreAction);
        QVERIFY(!card.content->dragging());
        // The pointer is still over the row, yet the end of a drag clears the hover.
        QVERIFY(!card.content->row()->hovering());
        // Pairs with the press above, so that the test leaves no button held down.
        QTest::mouseRelease(&card.panel, Qt::LeftButton, {}, card.at(source, press + QPointF(3, 0)));
    }

    void dragImage()
    {
        const std::unique_ptr<PermissionCardContent> content(makeContent());
        const QImage image = content->dragSource()->dragImage();
        QCOMPARE(image.size(), QSize(468, 44));
        // The icon at (10, 9, 26, 26), the rounded row around it, nothing in the corners.
        QCOMPARE(image.pixelColor(23, 22), QColor(Qt::red));
        QVERIFY(qAbs(image.pixelColor(300, 40).alphaF() - 0.96) < 0.02);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    void surfaceAtRest()
    {
        PermissionCardContent* content = makeContent();
        PermissionCardSurface surface(content);
        // The surface takes its size from the content it is given, without a call to applySize().
        QCOMPARE(surface.content(), content);
        QCOMPARE(surface.size(), QSizeF(532, 95));
        QCOMPARE(surface.cornerRadius(), 18.0);
        // The frost lies under the content, and the clip cuts off both. The shadows stay outside
        // the clip, because it would cut them away at the card's edge.
        QCOMPARE(surface.clip()->childItems(), (QList<QQuickItem*>{surface.frost(), content}));
        QCOMPARE(surface.childItems(), (QList<QQuickItem*>{surface.ambientShadow(), surface.contactShadow(),
                                                           surface.material(), surface.clip()}));
        QCOMPARE(surface.contactShadow()->shadowRadius(), 1.5);
        QCOMPARE(surface.contactShadow()->shadowOffset(), QPointF(0, 0.5));
        QCOMPARE(surface.material()->cornerRadius(), 18.0);
        QCOMPARE(surface.frost()->cornerRadius(), 18.0);
        QVERIFY(surface.clip()->clip());
    }

    // Shadow offsets point down the screen.
    void surfaceShadows_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("lift");
        QTest::addColumn<QSizeF>("radii");
        QTest::addColumn<double>("contactOpacity");
        QTest::addColumn<double>("ambientOpacity");
        QTest::addColumn<double>("ambientRadius");
        QTest::addColumn<double>("ambientOffset");
        QTest::newRow("resting") << QSizeF(532, 95) << 18.0 << 0.0 << QSizeF(18, 18) << 0.3 << 0.32 << 18.0 << 8.0;
        QTest::newRow("lifted") << QSizeF(532, 95) << 18.0 << 1.0 << QSizeF(18, 18) << 0.2 << 0.46 << 32.0 << 20.0;
        // Each shadow value runs evenly from its resting to its lifted figure, so half the lift
        // gives the middle: opacity (0.32 + 0.46) / 2 = 0.39, radius (18 + 32) / 2 = 25, offset (8
        // + 20) / 2 = 14. The contact shadow fades meanwhile, from 0.3 to 0.2.
        QTest::newRow("half lifted") << QSizeF(300, 80) << 19.0 << 0.5 << QSizeF(19, 19) << 0.25 << 0.39 << 25.0 << 14.0;
        // A shadow's corner cannot be larger than half its side, and each direction is limited on
        // its own: with 120 x 40 and a radius of 30, x keeps 30 and y gets 20.
        QTest::newRow("pill") << QSizeF(120, 40) << 30.0 << 0.0 << QSizeF(30, 20) << 0.3 << 0.32 << 18.0 << 8.0;
        QTest::newRow("narrow pill") << QSizeF(30, 40) << 25.0 << 0.0 << QSizeF(15, 20) << 0.3 << 0.32 << 18.0 << 8.0;
    }

    void surfaceShadows()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, radius);
        QFETCH(double, lift);
        QFETCH(QSizeF, radii);
        QFETCH(double, contactOpacity);
        QFETCH(double, ambientOpacity);
        QFETCH(double, ambientRadius);
        QFETCH(double, ambientOffset);
        PermissionCardSurface surface(makeContent());
        surface.applySize(size, radius, lift);
        QCOMPARE(surface.size(), size);
        for (PermissionCardShadow* shadow : {surface.contactShadow(), surface.ambientShadow()}) {
            QCOMPARE(shadow->shadowFrame(), QRectF(QPointF(0, 0), size));
            QCOMPARE(shadow->cornerRadii(), radii);
        }
        QCOMPARE(surface.contactShadow()->shadowOpacity(), contactOpacity);
        QCOMPARE(surface.ambientShadow()->shadowOpacity(), ambientOpacity);
        QCOMPARE(surface.ambientShadow()->shadowRadius(), ambientRadius);
        QCOMPARE(surface.ambientShadow()->shadowOffset(), QPointF(0, ambientOffset));
        // The material is given the radius as asked for; only the shadows' radii are limited to
        // half the size.
        QCOMPARE(surface.material()->cornerRadius(), radius);
        QCOMPARE(surface.clip()->size(), size);
        QCOMPARE(surface.frost()->size(), size);
        // The content keeps its size and stays centred.
        QCOMPARE(surface.content()->size(), QSizeF(532, 95));
        // For a surface smaller than the content the position turns negative: at 120 x 40 it is
        // (-206, -27.5), and the clip hides what sticks out.
        QCOMPARE(surface.content()->position(), QPointF((size.width() - 532) / 2, (size.height() - 95) / 2));
    }

    // On a white background: the card is opaque enough to read, and its shadow falls below it.
    void shownCard()
    {
        ShownCard card;
        card.panel.setColor(Qt::white);
        QVERIFY(QTest::qWaitForWindowExposed(&card.panel));
        const QImage shot = card.panel.grabWindow();
        QVERIFY(!shot.isNull());
        const double ratio = shot.devicePixelRatio();
        // The grabbed image is in device pixels, so points of the panel are scaled first.
        const auto lightness = [&](double x, double y) { return shot.pixelColor(QPointF(x * ratio, y * ratio).toPoint()).lightness(); };
        // The card covers (48, 48) to (580, 143) of the panel.
        QVERIFY(qAbs(lightness(300, 60) - 236) < 8);
        // Both points are 12 away from the card, one under its lower edge at 143 and one over its
        // upper edge at 48. The lower one is darker only because the shadow is moved down.
        QVERIFY(lightness(300, 155) < lightness(300, 36) - 5);
        QVERIFY(lightness(300, 36) < 255);
        // The shadow must have faded out before the panel's corner, or the window's edge would cut
        // it off visibly.
        QCOMPARE(lightness(2, 2), 255);
    }

    void aNewPaletteRedrawsTheCard()
    {
        ShownCard card;
        QVERIFY(QTest::qWaitForWindowExposed(&card.panel));
        const QPoint inside(300, 60);
        const int light = card.panel.grabWindow().pixelColor(inside).lightness();
        QGuiApplication::setPalette(paletteOf(QColor(30, 30, 30), Qt::white));
        // Nothing asks the card to redraw; the palette change alone has to do it. Each try grabs a
        // new image, and going from a grey of 236 to one of 30 leaves ample room for the
        // difference of 100.
        QTRY_VERIFY(card.panel.grabWindow().pixelColor(inside).lightness() < light - 100);
    }

    void panelWindow()
    {
        PermissionCardPanel panel(QRectF(252, 147, 628, 191), 3);
        QCOMPARE(panel.level(), 3);
        QCOMPARE(panel.frame(), QRectF(252, 147, 628, 191));
        // These flags keep the panel above other windows without a frame, without taking the
        // keyboard focus, and without a system shadow in addition to the card's own.
        for (const Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowDoesNotAcceptFocus, Qt::WindowStaysOnTopHint,
                                          Qt::NoDropShadowWindowHint})
            QVERIFY(panel.flags().testFlag(flag));
        QCOMPARE(panel.color(), QColor(Qt::transparent));
        // A transparent colour shows through only if the window's format has an alpha channel, so
        // the format is checked as well.
        QVERIFY(panel.format().alphaBufferSize() >= 8);
    }
};

QTEST_MAIN(TestPermissionCardViews)
#include "tst_permissioncardviews.moc"
