// One tool of the tool bar at a time, and the transient notices: the
// saved-file notice above the tool bar that goes by itself and opens the
// save folder, the recording resolution notice and the recognition wait
// overlay.
#include <QDesktopServices>
#include <QLineEdit>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

#include "appcontext.h"
#include "chexiaodialog.h"
#include "huabidialog.h"
#include "mubuandgaoliangdialog.h"
#include "wenzidialog.h"
#include "closedialog.h"
#include "ocrloading.h"
#include "settings_reset.h"
#include "tavrenix.h"
#include "shownwindow.h"
#include "tavrenix_form.h"
#include "tishidialog.h"
#include "toolmode.h"
#include "videocaptip.h"
#include "yansedialog.h"

Q_DECLARE_METATYPE(std::function<void(Tavrenix*)>)

namespace {

constexpr int kWait = 60000;  // bound only: every wait ends as soon as its condition holds

// Receives the URLs the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

}  // namespace

class ToolSwitchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Tavrenix> window;

    Ui_Tavrenix* ui() { return window->ui; }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(static);  // the animation and icons, as the program does
        resetSettings();
        window = showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanupTestCase()
    {
        window.reset();
        resetSettings();
    }

    // The open text tool closes: its box goes without committing what was
    // typed, no annotation stays marked as edited, the tool buttons look
    // closed; the recording button keeps its look.
    void closingTheToolsDropsTheOpenTextBox()
    {
        annotation().setToolMode(ToolText);
        auto* box = new QLineEdit(window.get());
        box->show();
        box->setText("typed, never committed");
        int commits = 0;
        connect(box, &QLineEdit::editingFinished, window.get(), [&] { ++commits; });
        QApplication::setActiveWindow(window.get());
        box->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), kWait);  // so its going takes the focus away
        QPointer<QLineEdit> alive = box;
        window->textEditBox = box;
        window->textEditIndex = 1;
        ui()->duibi_widget_draw->textEditIndex = 1;
        for (QToolButton* b : {ui()->btn_pizhu_wenzi, ui()->btn_pizhu_huabi, ui()->btn_mubu, ui()->btn_luxiang})
            b->setStyleSheet("background-color:#0096D6;border:1px solid #0096D6;border-radius:8px");

        window->fn_changeToolBarStatus();
        QCOMPARE(annotation().toolMode(), int(ToolNone));
        QVERIFY(!window->textEditBox);
        QCOMPARE(window->textEditIndex, -1);
        QCOMPARE(ui()->duibi_widget_draw->textEditIndex, -1);
        for (QToolButton* b : {ui()->btn_pizhu_wenzi, ui()->btn_pizhu_huabi, ui()->btn_mubu})
            QCOMPARE(b->styleSheet(), QString("background-color:#231F20;border:1px solid #231F20;border-radius:8px"));
        QVERIFY(ui()->btn_luxiang->styleSheet().contains("#0096D6"));
        QTRY_VERIFY_WITH_TIMEOUT(!alive, kWait);
        QCOMPARE(commits, 0);
    }

    // The notice is as wide as its path plus its buttons, centred above the
    // tool bar, and goes by itself.
    void savedNoticeSitsAboveTheToolBarAndGoes()
    {
        const AppContext* ctx = AppContext::instance();
        const QString path = "/home/teacher/Pictures/a rather long folder name/MyScan_00012.jpg";
        window->fn_showSavedTip(path);
        QPointer<TishiDialog> notice = window->savedTip;
        QVERIFY(notice && notice->isVisible());
        auto* label = notice->findChild<QLabel*>("label2");
        QCOMPARE(label->text(), path);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(notice->size(), QSize(label->width() + 270, label->height() + 24));
        QCOMPARE(notice->pos(),
                 QPoint(window->x() + (ctx->screenWidth - notice->width()) / 2,
                        window->y() + ctx->screenHeight - ui()->tool_bar->height() - notice->height() - 32));
        QCOMPARE(notice->findChild<QPushButton*>("pushButton")->text(), QString(" Open Folder"));

        QTRY_VERIFY_WITH_TIMEOUT(!notice, kWait);
        QVERIFY(!window->savedTip);
    }

    void longNoticeWrapsWithinTheWindow_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("folder");
        QTest::newRow("saved") << false << QString("Class 5b photos of the school garden/");
        QTest::newRow("failed") << true << QString("Class 5b photos of the school garden/");
        // Folder names without a space still break at their slashes.
        QTest::newRow("saved, no spaces") << false << QString("Class_5b_photos_of_the_school_garden/");
        QTest::newRow("failed, no spaces") << true << QString("Class_5b_photos_of_the_school_garden/");
    }

    // A path wider than the window (a deep folder, a small window) goes onto
    // more lines: the notice, its close and folder buttons stay inside the
    // window, its text whole.
    void longNoticeWrapsWithinTheWindow()
    {
        QFETCH(bool, failed);
        QFETCH(QString, folder);
        const AppContext* ctx = AppContext::instance();
        const QString path = "/home/teacher/Documents/" + folder.repeated(3) + "2026_12_18_00010.jpg";
        if (failed)
            window->fn_showFailedTip("Could not save " + path + ": folder not writable");
        else
            window->fn_showSavedTip(path);
        QPointer<TishiDialog> notice = window->savedTip;
        QVERIFY(notice && notice->isVisible());
        const QRect shownWindow(window->x(), window->y(), ctx->screenWidth, ctx->screenHeight);
        QVERIFY(shownWindow.contains(notice->frameGeometry()));
        auto* label = notice->findChild<QLabel*>("label2");
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
        QVERIFY(label->height() > 24);
        for (const QWidget* part : notice->findChildren<QWidget*>()) {
            if (part->isVisible())
                QVERIFY2(notice->rect().contains(QRect(part->mapTo(notice, QPoint(0, 0)), part->size())),
                         qPrintable(part->objectName()));
        }
        delete window->savedTip;
        window->savedTip = nullptr;
    }

    void noticeKeepsClearOfTheOpenBar_data()
    {
        using Step = std::function<void(Tavrenix*)>;
        QTest::addColumn<Step>("open");
        QTest::addColumn<Step>("close");
        QTest::addColumn<bool>("barFirst");
        const Step pen = [](Tavrenix* w) { w->func_toolBar_huabipizhu(); };
        const Step text = [](Tavrenix* w) { w->fn_drawText(); };
        const Step masks = [](Tavrenix* w) { w->fn_mask(); };
        const Step textColours = [](Tavrenix* w) {
            w->fn_drawText();
            w->fn_drawText_showColorDialog(0);
        };
        const Step closeColours = [](Tavrenix* w) { w->yanseDialog->close(); };
        QTest::newRow("pen bar, then a snapshot") << pen << pen << true;
        QTest::newRow("snapshot, then the pen bar") << pen << pen << false;
        QTest::newRow("text bar, then a snapshot") << text << text << true;
        QTest::newRow("snapshot, then the text bar") << text << text << false;
        QTest::newRow("snapshot, then the mask chooser") << masks << masks << false;
        QTest::newRow("snapshot, then the colour pop-up") << textColours << closeColours << false;
        // The side panes and the whiteboard's panel stand at the notice's
        // height near the window's edges, which a long path reaches in a
        // small window.
        const Step zoomPane = [](Tavrenix* w) { w->fn_sideLeftStatusChange_mutex(0); };
        const Step whiteboard = [](Tavrenix* w) { w->fn_sideBarRight_baiban(); };
        QTest::newRow("snapshot, then the zoom pane") << zoomPane << zoomPane << false;
        QTest::newRow("whiteboard, then a snapshot") << whiteboard << whiteboard << true;
        QTest::newRow("snapshot, then the whiteboard") << whiteboard << whiteboard << false;
    }

    // The bars open above the tool bar where the notice stands: the notice
    // goes above them, whichever came first, and back down when they close.
    void noticeKeepsClearOfTheOpenBar()
    {
        QFETCH(std::function<void(Tavrenix*)>, open);
        QFETCH(std::function<void(Tavrenix*)>, close);
        QFETCH(bool, barFirst);
        const QString path = "/home/teacher/Pictures/Class 5b/Lesson 4 light and shadow/2025_03_07_00001.jpg";
        window->fn_changeToolBarStatus();  // no bar left open by an earlier row
        if (barFirst)
            open(window.get());
        window->fn_showSavedTip(path);
        if (!barFirst)
            open(window.get());
        QPointer<TishiDialog> notice = window->savedTip;
        QVERIFY(notice && notice->isVisible());
        QStringList covering;
        for (QWidget* bar : QList<QWidget*>{window->huabiDialog, window->wenziDialog, window->chexiaoDialog,
                                            window->maskChooser, window->yanseDialog}) {
            if (bar && bar->isVisible() && bar->frameGeometry().intersects(notice->frameGeometry()))
                covering << bar->objectName();
        }
        for (QWidget* pane : {ui()->side_left_bar_suofang, ui()->side_baiban_widget}) {
            if (pane->isVisible() &&
                QRect(pane->mapToGlobal(QPoint(0, 0)), pane->size()).intersects(notice->frameGeometry()))
                covering << pane->objectName();
        }
        QVERIFY2(covering.isEmpty(), qPrintable(covering.join(", ")));

        close(window.get());
        // Down again as far as what is still open allows.
        const int aboveToolBar =
            window->y() + AppContext::instance()->screenHeight - ui()->tool_bar->height() - notice->height() - 32;
        QCOMPARE(notice->y(), window->wenziDialog ? window->wenziDialog->y() - 16 - notice->height() : aboveToolBar);
        window->fn_changeToolBarStatus();
        delete window->savedTip;
        window->savedTip = nullptr;
    }

    void newerNoticeReplacesTheOlderAtOnce()
    {
        window->fn_showSavedTip("/tmp/first.jpg");
        QPointer<TishiDialog> first = window->savedTip;
        window->fn_showSavedTip("/tmp/second.jpg");
        QVERIFY(!first);  // deleted at once, not deferred
        QPointer<TishiDialog> second = window->savedTip;
        QCOMPARE(second->findChild<QLabel*>("label2")->text(), QString("/tmp/second.jpg"));
        QTRY_VERIFY_WITH_TIMEOUT(!second, kWait);
    }

    // Its close button only hides it; "Open Folder" opens the save folder as
    // a local-file URL, whatever characters the folder's name holds.
    void noticeOpensTheSaveFolder()
    {
        const QString keptSaveDir = saveDir;
        saveDir = "/tmp/class 5b #2 ?100%";
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "open");

        TishiDialog notice(nullptr, "/elsewhere/picked in a dialog.png");
        notice.show();
        QTest::mouseClick(notice.findChild<QToolButton*>("toolButton"), Qt::LeftButton);
        QVERIFY(notice.isHidden());
        notice.show();
        QTest::mouseClick(notice.findChild<QPushButton*>("pushButton"), Qt::LeftButton);
        QVERIFY(notice.isHidden());

        QDesktopServices::unsetUrlHandler("file");
        saveDir = keptSaveDir;
        QCOMPARE(catcher.urls.size(), 1);
        QVERIFY(catcher.urls.at(0).isLocalFile());
        QCOMPARE(catcher.urls.at(0).toLocalFile(), QString("/tmp/class 5b #2 ?100%"));
    }

    void resolutionNoticeCoversItsParent()
    {
        QWidget parent;
        parent.resize(1000, 700);
        auto* tip = new VideoCapTip(&parent);
        parent.show();
        QCOMPARE(tip->geometry(), QRect(0, 0, 1000, 700));
        auto* panel = tip->findChild<QWidget*>("widget");
        QCOMPARE(panel->geometry(), QRect(260, 226, 480, 248));
        // It looks like the other overlay dialogs: the quit question's title
        // band, fonts and button.
        CloseDialog quit;
        for (const char* names : {"label/label_title", "pushButton/pushButton"}) {
            const QStringList pair = QString(names).split('/');
            const QWidget* mine = tip->findChild<QWidget*>(pair.at(0));
            const QWidget* theirs = quit.findChild<QWidget*>(pair.at(1));
            QCOMPARE(mine->styleSheet(), theirs->styleSheet());
            QCOMPARE(mine->font().family(), theirs->font().family());
            QCOMPARE(mine->font().pixelSize(), theirs->font().pixelSize());
        }
        // The panel's own grey, with rounded corners.
        const QImage shown = tip->grab().toImage();
        const QRect area = panel->geometry();
        QCOMPARE(shown.pixelColor(area.bottomLeft() + QPoint(20, -60)), QColor("#F0F0F0"));
        QVERIFY(shown.pixelColor(area.bottomLeft() + QPoint(1, -1)) != QColor("#F0F0F0"));
        QCOMPARE(tip->findChild<QLabel*>("label_3")->text(),
                 QString("Please reselect the resolution and try again.\n"
                         "Maximum support 1920x1080 (16:9)/1600x1200 (4:3)"));
        QTest::mouseClick(tip->findChild<QPushButton*>("pushButton"), Qt::LeftButton);
        QVERIFY(tip->isHidden());
    }

    void loadingOverlayPlaysItsAnimation()
    {
        OCRLoading loading(window.get());
        QCOMPARE(loading.size(), QSize(96, 96));
        QVERIFY(loading.windowFlags() & Qt::Tool);
        QCOMPARE(loading.movie()->state(), QMovie::Running);
        QVERIFY(loading.movie()->isValid());
        QCOMPARE(loading.findChild<QLabel*>("label")->movie(), loading.movie());
        QCOMPARE(loading.movie()->scaledSize(), QSize(80, 80));
    }
};

QTEST_MAIN(ToolSwitchTest)
#include "toolswitch_qtest.moc"
