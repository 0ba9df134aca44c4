// The comparison page and the masks in the running window, with the demo
// camera and a 1920 x 1080 screen: every grid, imported, placed and live
// tiles, what a failed import leaves, the pictures across a language change;
// the mask chooser, the curtain and the spotlight, and what removes them.
#include <QFileDialog>
#include <QLabel>
#include <QMutexLocker>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "appcontext.h"
#include "hmask.h"
#include "hmaskreverse.h"
#include "huabidialog.h"
#include "mubuandgaoliangdialog.h"
#include "settings_reset.h"
#include "tavrenix.h"
#include "tavrenix_form.h"
#include "tishidialog.h"
#include "toolmode.h"

namespace {

constexpr int kWait = 60000;  // bound only: every wait ends as soon as its condition holds

AppContext* ctx()
{
    return AppContext::instance();
}

// Answers the next file chooser with the path.
void answerFileChooser(const QString& path)
{
    QTimer::singleShot(0, [path] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser)
            qFatal("no file chooser");
        chooser->selectFile(path);
        QMetaObject::invokeMethod(chooser, "accept");
    });
}

QString writePicture(const QString& path, QColor colour, QSize size = QSize(400, 300))
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    if (!picture.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

}  // namespace

class CompareMasksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Tavrenix> window;
    QTemporaryDir dir;

    Ui_Tavrenix* ui() { return window->ui; }
    QWindow* handle() { return window->windowHandle(); }
    QWidget* tile(int n) { return window->tileWidgets.at(n - 1); }
    QLabel* label(int n) { return window->tileLabels.at(n - 1); }
    QAbstractButton* button(int n, int k)
    {
        return tile(n)->findChild<QAbstractButton*>(QStringLiteral("duibi_w%1_t%2").arg(n).arg(k));
    }
    const TileSlot& slot(int n) { return ctx()->tileSlots.at(n - 1); }
    QImage frame()
    {
        QMutexLocker lock(&window->frameMutex);
        return window->displayFrame;
    }

    // A click through the window system at a widget's centre.
    void clickOn(QWidget* widget)
    {
        QWidget* top = widget->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          widget->mapTo(top, widget->rect().center()));
    }

    void showComparisonPage(int grid)
    {
        if (ui()->present_stacked->currentIndex() != 2)
            clickOn(ui()->side_right_btn_duibi);
        QCOMPARE(ui()->present_stacked->currentIndex(), 2);
        QPushButton* grids[] = {ui()->duibi_btn_1, ui()->duibi_btn_2, ui()->duibi_btn_4, ui()->duibi_btn_6};
        for (QPushButton* b : grids) {
            if (b->objectName().endsWith(QString::number(grid)))
                clickOn(b);
        }
        QCOMPARE(ctx()->tileGridCount, grid);
    }

    void importInto(int n, const QString& path)
    {
        answerFileChooser(path);
        clickOn(button(n, 1));
    }

    // A button of the open mask chooser.
    QWidget* choice(const char* name)
    {
        if (!window->maskChooser)
            qFatal("no mask chooser");
        return window->maskChooser->findChild<QWidget*>(name);
    }

    QString noticeText()
    {
        return window->savedTip ? window->savedTip->findChild<QLabel*>("label2")->text() : QString();
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(static);
        resetSettings();
        AppContext::writeSetting("root/language", "2");
        ctx()->loadFonts();
        ctx()->loadScreenGeometry();
        ctx()->screenWidth = ctx()->screenWidthInitial = 1920;
        ctx()->screenHeight = ctx()->screenHeightInitial = 1080;
        window = std::make_unique<Tavrenix>();
        window->move(0, 0);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(ctx()->cameraOpen);
        QTRY_VERIFY_WITH_TIMEOUT(!frame().isNull(), kWait);
    }

    void cleanupTestCase()
    {
        window.reset();
        resetSettings();
    }

    // Each grid shows its tiles framed in their cells, hides the others, and
    // centres the buttons of an empty tile.
    void gridsLayTheirTilesOut_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QList<QRect>>("tiles");
        QTest::newRow("1") << 1 << QList<QRect>{{0, 0, 1920, 1080}};
        QTest::newRow("2") << 2 << QList<QRect>{{0, 0, 958, 1080}, {962, 0, 958, 1080}};
        QTest::newRow("4") << 4
                           << QList<QRect>{
                                  {0, 0, 958, 538}, {962, 0, 958, 538}, {0, 542, 958, 538}, {962, 542, 958, 538}};
        QTest::newRow("6") << 6 << QList<QRect>{{0, 0, 638, 538},   {642, 0, 636, 538},   {1282, 0, 638, 538},
                                                {0, 542, 638, 538}, {642, 542, 636, 538}, {1282, 542, 638, 538}};
    }

    void gridsLayTheirTilesOut()
    {
        QFETCH(int, grid);
        QFETCH(QList<QRect>, tiles);
        showComparisonPage(grid);
        for (int n = 1; n <= 6; ++n) {
            QCOMPARE(tile(n)->isVisible(), n <= grid);
            if (n > grid)
                continue;
            QCOMPARE(tile(n)->geometry(), tiles.at(n - 1));
            QVERIFY(button(n, 1)->isVisible() && button(n, 2)->isVisible());
            QVERIFY(!button(n, 3)->isVisible() && !button(n, 5)->isVisible() && !label(n)->isVisible());
            // The 2 x 2 block is centred on tile 1's size.
            const QSize t1 = tile(1)->size();
            QCOMPARE(button(n, 1)->pos(), QPoint((t1.width() - 340) / 2, (t1.height() - 143) / 2));
            QCOMPARE(button(n, 1)->size(), QSize(160, 83));
        }
        QCOMPARE(ui()->duibi_btn_6->styleSheet().contains("#0096D6"), grid == 6);
    }

    // An imported picture fills the tile's cell; a click brings its tools,
    // cancel hides them, remove empties the tile and keeps the file. In the
    // six-tile grid tile 2 goes from (642, 0, 636, 538) to (640, 0, 640, 540).
    void importedPictureAndItsTools()
    {
        showComparisonPage(6);
        const QString path = writePicture(dir.filePath("green.png"), Qt::green);
        importInto(2, path);
        QTRY_VERIFY_WITH_TIMEOUT(slot(2).hasImage, kWait);
        QCOMPARE(tile(2)->geometry(), QRect(640, 0, 640, 540));
        QCOMPARE(slot(2).imagePath, path);
        QVERIFY(label(2)->isVisible());
        QCOMPARE(label(2)->pixmap(Qt::ReturnByValue).size(), QSize(640, 480));  // 400 x 300 scaled into 640 x 540
        for (int k = 1; k <= 6; ++k)
            QVERIFY(!button(2, k)->isVisible());

        // An empty tile ignores a click; the picture's tile shows its tools.
        QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QVERIFY(!button(1, 3)->isVisible());
        QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, QPoint(960, 100));
        QVERIFY(button(2, 3)->isVisible() && button(2, 4)->isVisible());
        QVERIFY(!label(2)->pixmap(Qt::ReturnByValue).isNull());
        clickOn(button(2, 3));
        QVERIFY(!button(2, 3)->isVisible());
        QVERIFY(slot(2).hasImage);

        QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, QPoint(960, 100));
        clickOn(button(2, 4));
        QVERIFY(!slot(2).hasImage);
        QVERIFY(slot(2).imagePath.isEmpty());
        QCOMPARE(tile(2)->geometry(), QRect(642, 0, 636, 538));
        QVERIFY(QFile::exists(path));
    }

    // What is not a picture, or is too large, leaves the tile showing what it
    // showed, with a notice saying why.
    void failedImportLeavesTheTileAsItWas()
    {
        showComparisonPage(2);
        const QString good = writePicture(dir.filePath("blue.png"), Qt::blue);
        importInto(1, good);
        QTRY_VERIFY_WITH_TIMEOUT(slot(1).hasImage, kWait);
        const qint64 shown = label(1)->pixmap(Qt::ReturnByValue).cacheKey();

        const QString text = dir.filePath("notes.png");
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("just words");
        }
        const QString huge = dir.filePath("huge.png");  // a header claiming 72 million pixels
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("P5\n9000 8000\n255\n");
        }
        for (const QString& bad : {text, huge}) {
            // Through the tools over the picture, as a user would reach import.
            QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 400));
            QVERIFY(button(1, 1)->isVisible());
            importInto(1, bad);
            QTRY_VERIFY_WITH_TIMEOUT(noticeText().contains(QFileInfo(bad).fileName()), kWait);
            QCOMPARE(slot(1).imagePath, good);
            QVERIFY(slot(1).hasImage);
            QCOMPARE(label(1)->pixmap(Qt::ReturnByValue).cacheKey(), shown);
            QVERIFY(button(1, 3)->isVisible());  // still the tools over the picture
            clickOn(button(1, 3));
        }
        QVERIFY(noticeText().startsWith("The picture is too large to show"));
        // An empty tile stays empty.
        importInto(2, text);
        QTRY_VERIFY_WITH_TIMEOUT(noticeText().contains("Could not open"), kWait);
        QVERIFY(!slot(2).hasImage);
        QCOMPARE(tile(2)->geometry(), QRect(962, 0, 958, 1080));
    }

    // Take snapshot shows the live picture, kept fresh by the frames; cancel
    // goes back to the imported picture; place keeps the frame in the tile's
    // own file in the private temp folder.
    void liveTilesCancelAndPlace()
    {
        showComparisonPage(2);
        const QString path = writePicture(dir.filePath("red.png"), Qt::red);
        importInto(1, path);
        QTRY_VERIFY_WITH_TIMEOUT(slot(1).hasImage, kWait);

        QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 400));
        clickOn(button(1, 2));
        clickOn(button(2, 2));
        QVERIFY(slot(1).live && slot(2).live);
        QVERIFY(button(1, 5)->isVisible() && button(1, 6)->isVisible());
        QCOMPARE(tile(2)->geometry(), QRect(960, 0, 960, 1080));
        // Both follow the frames, each picture sized to tile 1's label.
        QTRY_VERIFY_WITH_TIMEOUT(!label(2)->pixmap(Qt::ReturnByValue).isNull(), kWait);
        const qint64 first = label(2)->pixmap(Qt::ReturnByValue).cacheKey();
        QTRY_VERIFY_WITH_TIMEOUT(label(2)->pixmap(Qt::ReturnByValue).cacheKey() != first, kWait);
        const QSize box = label(1)->size();
        const QSize livePicture = label(2)->pixmap(Qt::ReturnByValue).size();
        QVERIFY(livePicture.width() == box.width() || livePicture.height() == box.height());
        QCOMPARE(label(1)->pixmap(Qt::ReturnByValue).size(), livePicture);

        clickOn(button(1, 5));  // cancel: the imported picture again
        QVERIFY(!slot(1).live && slot(1).hasImage);
        QCOMPARE(slot(1).imagePath, path);
        QCOMPARE(label(1)->pixmap(Qt::ReturnByValue).toImage().pixelColor(10, 10), QColor(Qt::red));

        // A frame that cannot be kept leaves the tile live, and says so.
        const QString kept = slot(2).tempImagePath;
        ctx()->tileSlots[1].tempImagePath = dir.filePath("no such folder/tile.jpg");
        clickOn(button(2, 6));
        QTRY_VERIFY_WITH_TIMEOUT(noticeText().startsWith("Could not save"), kWait);
        QVERIFY(slot(2).live && !slot(2).hasImage);
        QVERIFY(button(2, 6)->isVisible());
        ctx()->tileSlots[1].tempImagePath = kept;

        clickOn(button(2, 6));  // place
        QVERIFY(!slot(2).live && slot(2).hasImage);
        const QString placed = slot(2).tempImagePath;
        QCOMPARE(slot(2).imagePath, placed);
        QVERIFY(QFile::exists(placed));
        QVERIFY(placed.contains("tavrenix"));  // the private folder, not the shared temp folder
        QCOMPARE(QImage(placed).size(), frame().size());

        // Take snapshot, cancel on an empty tile leaves it empty.
        showComparisonPage(4);
        clickOn(button(3, 2));
        QVERIFY(slot(3).live);
        clickOn(button(3, 5));
        QVERIFY(!slot(3).live && !slot(3).hasImage);
        QCOMPARE(tile(3)->geometry(), QRect(0, 542, 958, 538));
    }

    // A new grid empties every tile; a language change keeps the pictures.
    void gridChangeEmptiesTilesLanguageChangeKeepsThem()
    {
        showComparisonPage(2);
        importInto(1, writePicture(dir.filePath("a.png"), Qt::cyan));
        QTRY_VERIFY_WITH_TIMEOUT(slot(1).hasImage, kWait);
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(window.get(), &change);
        QVERIFY(label(1)->text().isEmpty());
        QVERIFY(!label(1)->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(label(1)->pixmap(Qt::ReturnByValue).toImage().pixelColor(10, 10), QColor(Qt::cyan));
        QCOMPARE(button(1, 1)->text(), QString("Import Image"));
        QCOMPARE(button(1, 6)->text(), QString(" Place Snapshot"));

        importInto(2, writePicture(dir.filePath("b.png"), Qt::yellow));
        QTRY_VERIFY_WITH_TIMEOUT(slot(2).hasImage, kWait);
        showComparisonPage(4);
        for (int n = 1; n <= 4; ++n) {
            QVERIFY(!slot(n).hasImage);
            QVERIFY(slot(n).imagePath.isEmpty());
            QVERIFY(!label(n)->isVisible());
        }
    }

    // --- masks ---

    void maskButtonOpensAndClosesTheChooser()
    {
        clickOn(ui()->btn_mubu);
        QVERIFY(window->maskChooser);
        QCOMPARE(annotation().toolMode(), int(ToolMaskChooser));
        QCOMPARE(window->maskChooser->pos(), QPoint((1920 - 280) / 2, 1080 - ui()->tool_bar->height() - 56 - 32));
        QVERIFY(ui()->btn_mubu->styleSheet().contains("#0096D6"));
        QPointer<MubuAndGaoliangDialog> chooser = window->maskChooser;
        clickOn(ui()->btn_mubu);
        QVERIFY(!window->maskChooser);
        QCOMPARE(annotation().toolMode(), int(ToolNone));
        QTRY_VERIFY_WITH_TIMEOUT(chooser.isNull(), kWait);

        // With the pen open, the mask button closes the pen first.
        clickOn(ui()->btn_pizhu_huabi);
        QVERIFY(window->huabiDialog);
        clickOn(ui()->btn_mubu);
        QVERIFY(!window->huabiDialog);
        QVERIFY(window->maskChooser);
        clickOn(ui()->btn_mubu);
    }

    // A choice builds its mask and closes the chooser, which is deleted only
    // once its own click is over; the next choice replaces the mask.
    void choicesReplaceTheMask()
    {
        clickOn(ui()->btn_mubu);
        QPointer<MubuAndGaoliangDialog> chooser = window->maskChooser;
        clickOn(chooser->findChild<QWidget*>("btn_mask"));
        QVERIFY(window->curtainMask);
        QVERIFY(!window->maskChooser);
        QVERIFY(!chooser || chooser->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(chooser.isNull(), kWait);
        QCOMPARE(annotation().toolMode(), int(ToolNone));
        QCOMPARE(window->curtainMask->geometry(), QRect(660, 390, 600, 300));
        QVERIFY(window->curtainMask->isVisible());

        // Cover Up again: a fresh one in the centre.
        QPointer<HMask> firstCurtain = window->curtainMask;
        QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, QPoint(960, 540));
        QTest::mousePress(handle(), Qt::LeftButton, Qt::NoModifier, QPoint(960, 540));
        QTest::mouseMove(handle(), QPoint(700, 400));
        QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, QPoint(700, 400));
        QCOMPARE(firstCurtain->geometry(), QRect(400, 250, 600, 300));
        clickOn(ui()->btn_mubu);
        clickOn(choice("btn_mask"));
        QTRY_VERIFY_WITH_TIMEOUT(firstCurtain.isNull(), kWait);
        QCOMPARE(window->curtainMask->geometry(), QRect(660, 390, 600, 300));

        // Highlight: the curtain goes, the spotlight comes.
        QPointer<HMask> curtain = window->curtainMask;
        clickOn(ui()->btn_mubu);
        clickOn(choice("btn_highlight"));
        QVERIFY(!window->curtainMask);
        QVERIFY(!curtain || curtain->isHidden());  // out of sight at once
        QTRY_VERIFY_WITH_TIMEOUT(curtain.isNull(), kWait);
        QVERIFY(window->spotlightMask);
        QCOMPARE(window->spotlightMask->windowRect(), QRect(660, 390, 600, 300));

        // The spotlight takes a press over the tool bar: dragging from the
        // mask button moves the window and opens no chooser.
        const QPoint onMaskButton = ui()->btn_mubu->mapTo(window.get(), ui()->btn_mubu->rect().center());
        QTest::mousePress(handle(), Qt::LeftButton, Qt::NoModifier, onMaskButton);
        QTest::mouseMove(handle(), onMaskButton - QPoint(100, 0));
        QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, onMaskButton - QPoint(100, 0));
        QVERIFY(!window->maskChooser);
        QCOMPARE(window->spotlightMask->windowRect(), QRect(560, 390, 600, 300));

        // Its close button removes it; the bars take presses again.
        QPointer<HMaskReverse> spot = window->spotlightMask;
        clickOn(spot->findChild<QWidget*>("btn_close"));
        QVERIFY(!window->spotlightMask);
        QTRY_VERIFY_WITH_TIMEOUT(spot.isNull(), kWait);
        clickOn(ui()->btn_mubu);
        QVERIFY(window->maskChooser);
        clickOn(ui()->btn_mubu);
    }

    // Closed by its own button the curtain only hides: other tools leave it
    // hidden, a new choice shows a new one.
    void hiddenCurtainStaysHiddenAcrossTools()
    {
        clickOn(ui()->btn_mubu);
        clickOn(choice("btn_mask"));
        HMask* curtain = window->curtainMask;
        clickOn(curtain->findChild<QToolButton*>("btn_close"));
        QVERIFY(curtain->isHidden());
        QCOMPARE(window->curtainMask, curtain);
        clickOn(ui()->btn_pizhu_wenzi);
        clickOn(ui()->btn_pizhu_wenzi);
        QVERIFY(curtain->isHidden());
        clickOn(ui()->btn_mubu);
        clickOn(choice("btn_mask"));
        QVERIFY(window->curtainMask != curtain);
        QVERIFY(window->curtainMask->isVisible());
    }

    // Other tools leave a mask up; the switch to the scan page and a
    // relayout release it.
    void pageSwitchAndRelayoutRemoveTheMasks()
    {
        if (!window->curtainMask) {
            clickOn(ui()->btn_mubu);
            clickOn(choice("btn_mask"));
        }
        QPointer<HMask> curtain = window->curtainMask;
        clickOn(ui()->btn_pizhu_huabi);
        clickOn(ui()->btn_pizhu_huabi);
        QVERIFY(curtain && curtain->isVisible());

        ui()->stackedWidget->setCurrentIndex(1);
        QVERIFY(!window->curtainMask);
        QVERIFY(!curtain || curtain->isHidden());  // out of sight at once
        QTRY_VERIFY_WITH_TIMEOUT(curtain.isNull(), kWait);
        ui()->stackedWidget->setCurrentIndex(0);

        clickOn(ui()->btn_mubu);
        clickOn(choice("btn_highlight"));
        QPointer<HMaskReverse> spot = window->spotlightMask;
        QVERIFY(spot);
        ui()->stackedWidget->setCurrentIndex(1);
        QTRY_VERIFY_WITH_TIMEOUT(spot.isNull(), kWait);
        QVERIFY(!window->spotlightMask);
        ui()->stackedWidget->setCurrentIndex(0);

        for (int type : {0, 1}) {
            clickOn(ui()->btn_mubu);
            clickOn(type == 0 ? choice("btn_mask") : choice("btn_highlight"));
            QPointer<QWidget> mask =
                type == 0 ? static_cast<QWidget*>(window->curtainMask) : static_cast<QWidget*>(window->spotlightMask);
            QVERIFY(mask);
            QResizeEvent resize(window->size(), window->size());
            QApplication::sendEvent(window.get(), &resize);
            QVERIFY(!window->curtainMask && !window->spotlightMask);
            QTRY_VERIFY_WITH_TIMEOUT(mask.isNull(), kWait);
        }
    }
};

QTEST_MAIN(CompareMasksTest)
#include "comparemasks_qtest.moc"
