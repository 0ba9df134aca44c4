// The quit question and the scan page's picture view.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "appcontext.h"
#include "closedialog.h"
#include "myvideo.h"
#include "scanstate.h"

namespace {

QImage render(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. Starting from transparent, an alpha of 0 later
    // proves that nothing was painted at that pixel.
    image.fill(Qt::transparent);
    // Empty flags leave out both the window background and the child widgets, so the image holds
    // only what the widget's own painting draws.
    w.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

void drag(QWidget& w, QPoint from, QPoint to)
{
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, from);
    // The move names no button as its cause but reports the left one as held, which is how a view
    // tells a drag from mere hovering.
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &move);
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, to);
}

}  // namespace

// Qt Test runs the private slots in declaration order. The manual crop flag behind scanPage()
// outlives each MyVideo, so every selection test sets it before building its view and none relies
// on what an earlier test left.
class CloseDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the tests, because the size check below compares the dialog with the
        // screen size kept in AppContext.
        AppContext::instance()->loadFonts();
        AppContext::instance()->loadScreenGeometry();
    }

    void coversTheWindowDimmedWithACentredPanel()
    {
        QWidget owner;
        owner.move(0, 0);
        CloseDialog dialog(&owner);
        const AppContext* ctx = AppContext::instance();
        QCOMPARE(dialog.size(), QSize(ctx->screenWidth, ctx->screenHeight));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        auto* panel = dialog.findChild<QWidget*>("widget");
        QCOMPARE(panel->size(), QSize(360, 187));
        // Integer division drops an odd pixel: on a 1920 x 1080 screen the panel would stand at
        // (780, 446).
        QCOMPARE(panel->pos(), QPoint((dialog.width() - 360) / 2, (dialog.height() - 187) / 2));
        QCOMPARE(dialog.findChild<QLabel*>("label_title")->text(), QString("Quit Program?"));
    }

    // The window behind shows through darkened, drawn by the dialog itself:
    // an X server without a compositor would otherwise show solid black.
    void backdropIsTheWindowDarkened()
    {
        const AppContext* ctx = AppContext::instance();
        QWidget owner;
        owner.resize(ctx->screenWidth, ctx->screenHeight);
        owner.setStyleSheet("background-color:#C8641E;");
        owner.setAutoFillBackground(true);
        owner.show();
        // The owner must be on screen before the dialog is built and shown, so that there is a
        // window to darken.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        CloseDialog dialog(&owner);
        dialog.show();
        // The corner pixel lies far from the centred panel, so it shows the backdrop alone.
        const QColor backdrop = render(dialog).pixelColor(1, 1);
        QCOMPARE(backdrop.alpha(), 255);
        // Half of C8641E is 100, 50 and 15 in decimal. The tolerance of 2 leaves room for rounding
        // while blending.
        QVERIFY(qAbs(backdrop.red() - 0xC8 / 2) <= 2);
        QVERIFY(qAbs(backdrop.green() - 0x64 / 2) <= 2);
        QVERIFY(qAbs(backdrop.blue() - 0x1E / 2) <= 2);

        // Without a window behind it is half-transparent black.
        CloseDialog lone(nullptr);
        const QColor plain = render(lone).pixelColor(1, 1);
        QCOMPARE(plain.alpha(), 128);
        QCOMPARE(plain.red() + plain.green() + plain.blue(), 0);
    }

    void buttonsReportTheAnswerOnly()
    {
        CloseDialog dialog(nullptr);
        dialog.show();
        QSignalSpy spy(&dialog, &CloseDialog::isClose);
        QTest::mouseClick(dialog.findChild<QPushButton*>("pushButton"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>("pushButton_2"), Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        // The first button answers false (stay), the second true (quit). Acting on the answer is
        // left to whoever receives the signal.
        QCOMPARE(spy.at(0).at(0).toBool(), false);
        QCOMPARE(spy.at(1).at(0).toBool(), true);
        QVERIFY(dialog.isVisible());  // it neither hides nor deletes itself
    }

    void languageChangeShowsTheFormWording()
    {
        CloseDialog dialog(nullptr);
        QEvent change(QEvent::LanguageChange);
        // sendEvent delivers at once, so the texts can be compared without an event loop. The
        // title built as "Quit Program?" changes here to the form's wording.
        QCoreApplication::sendEvent(&dialog, &change);
        QCOMPARE(dialog.findChild<QLabel*>("label_title")->text(), QString("Close Program?"));
        QCOMPARE(dialog.findChild<QPushButton*>("pushButton_2")->text(), QString("Yes, Close"));
    }

    void selectionIsNormalised()
    {
        scanPage().setScanManualCrop(true);
        MyVideo view(nullptr);
        view.resize(320, 240);
        drag(view, {200, 150}, {50, 40});
        // Dragging up and left still gives the upper left corner as origin. The size is the plain
        // difference, 200 - 50 = 150 by 150 - 40 = 110, without the extra pixel that QRect adds
        // when built from two corner points.
        QCOMPARE(view.selectionRect(), QRect(50, 40, 150, 110));
        QCOMPARE(view.selection, QRect(50, 40, 150, 110));
    }

    void clickClearsAndFlatDragKeepsTheSelection()
    {
        scanPage().setScanManualCrop(true);
        MyVideo view(nullptr);
        view.resize(320, 240);
        drag(view, {10, 10}, {100, 10});
        // A rectangle 90 wide and 0 high is empty but not null, since isNull needs both sizes to
        // be 0. The click that follows does make it null.
        QCOMPARE(view.selectionRect(), QRect(10, 10, 90, 0));
        drag(view, {30, 30}, {30, 30});
        QVERIFY(view.selection.isNull());
    }

    void withoutManualCropTheMouseChangesNothing()
    {
        scanPage().setScanManualCrop(false);
        MyVideo view(nullptr);
        view.resize(320, 240);
        drag(view, {10, 10}, {100, 100});
        QVERIFY(view.selection.isNull());
        QVERIFY(qAlpha(render(view).pixel(10, 10)) == 0);
    }

    void paintsTheImageScaledAndTheSelectionInRed()
    {
        scanPage().setScanManualCrop(true);
        MyVideo view(nullptr);
        view.resize(200, 100);
        QImage green(20, 10, QImage::Format_RGB32);
        green.fill(Qt::green);
        view.setImage(green);
        // Both corners belong to the rectangle here, so it is 51 x 61 pixels.
        view.selection = QRect(QPoint(100, 20), QPoint(150, 80));
        QImage image = render(view);
        // The 20 x 10 picture fills the 200 x 100 view, so even a pixel near the lower left corner
        // is green.
        QCOMPARE(image.pixelColor(5, 95), QColor(Qt::green));
        QCOMPARE(image.pixelColor(100, 50), QColor(Qt::red));
        // A point inside the selection keeps the picture's colour: only the outline is red.
        QCOMPARE(image.pixelColor(125, 50), QColor(Qt::green));

        view.clearImage();  // a null image still shows the selection
        image = render(view);
        QCOMPARE(qAlpha(image.pixel(5, 95)), 0);
        QCOMPARE(image.pixelColor(150, 50), QColor(Qt::red));
        // Puts the shared flag back to off for whatever runs next.
        scanPage().setScanManualCrop(false);
    }
};

QTEST_MAIN(CloseDialogTest)
#include "closedialog_qtest.moc"
