// The image adjustment pane against the demo camera's call log: what each
// slider sends and stores, typed numbers pulled into range, the automatic
// exposure, and an opening that only shows what is stored.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include "appcontext.h"
#include "attributedialog.h"
#include "dialog_support.h"
#include "settings_reset.h"

using dialogtest::child;
using dialogtest::stored;

namespace {

QString logPath()
{
    return dialogtest::cameraLogPath("attributedialog");
}

// Taking the calls also empties the log, so each check sees only what was sent since the last one.
QStringList takeCameraCalls()
{
    return dialogtest::takeCameraCalls(logPath());
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. Widgets are looked up by name, so renaming one in the pane breaks the tests that use
// it.
class AttributeDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The log's path is in the environment before a test creates a pane.
        qputenv("TAVRENIX_CAMERA_LOG", logPath().toLocal8Bit());
        // QTEST_MAIN brings its own main, so the fonts the program's main would load are loaded
        // here.
        AppContext::instance()->loadFonts();
    }

    // Runs before each test and each data row. The tests compare whole call lists and count on the
    // default values, so no setting or call may be left over from the row before.
    void init()
    {
        resetSettings();
        takeCameraCalls();
    }

    // Damaged or missing values show the defaults; nothing goes to the
    // camera or the settings file.
    void openingShowsStoredValuesOnly_data()
    {
        QTest::addColumn<QByteArray>("ini");
        // The numbers are the sliders' own, in the order of the name arrays in the test below.
        QTest::addColumn<QList<int>>("values");  // exposure, brightness, saturation, contrast
        QTest::addColumn<QString>("autoCaption");
        // An empty text means that no file is written, so this row shows the state init leaves.
        QTest::newRow("defaults") << QByteArray() << QList<int>{-5, 0, 64, 32} << "1 Auto";
        QTest::newRow("stored") << QByteArray("[sx]\nbaoguang=-9\nbaoguang_auto=0\nliangdu=-30\nbaohe=0\nduibi=64\n")
                                << QList<int>{-9, -30, 0, 64} << "Auto";
        // One kind of damage per key: no number, just above the range, just below it, and empty. A
        // stored number out of range falls back to the default and is not pulled to the nearest
        // end: brightness 65 shows 0, not 64.
        QTest::newRow("damaged") << QByteArray("[sx]\nbaoguang=abc\nbaoguang_auto=x\nliangdu=65\nbaohe=-1\nduibi=\n")
                                 << QList<int>{-5, 0, 64, 32} << "1 Auto";
    }

    void openingShowsStoredValuesOnly()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QList<int>, values);
        QFETCH(QString, autoCaption);
        const QString file = dialogtest::settingsFilePath();
        if (!ini.isEmpty())
            QVERIFY(dialogtest::writeSettingsFile(ini));
        // Taken after the row's own write, so a later time can only come from the pane.
        const QDateTime modified = QFileInfo(file).lastModified();

        AttributeDialog dialog(nullptr);
        dialog.show();
        // Lets the events queued by show() run first, so a call or write they caused would be
        // caught below.
        QCoreApplication::processEvents();
        // Both arrays run in the order of the values column; index i names a slider and the number
        // field beside it.
        const char* sliders[] = {"sider_baoguang", "sider_liangdu", "sider_baohe", "sider_duibidu"};
        const char* numbers[] = {"label_baoguang_num", "label_liangdu_num", "label_baohe", "label_duibidu"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(child<QSlider>(dialog, sliders[i])->value(), values.at(i));
            QCOMPARE(child<QLineEdit>(dialog, numbers[i])->text(), QString::number(values.at(i)));
        }
        QCOMPARE(child<QPushButton>(dialog, "btn_baoguang")->text(), autoCaption);
        QVERIFY(child<QPushButton>(dialog, "btn_liangdu")->isHidden());
        QCOMPARE(takeCameraCalls(), QStringList());
        QCOMPARE(QFileInfo(file).lastModified(), modified);
        QCOMPARE(dialog.size(), QSize(392, 417));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog.windowModality(), Qt::NonModal);
    }

    // Both ends of every range: the camera gets its own numbers, the
    // settings keep the slider's, and the end styles the slider empty.
    void slidersSendAndStoreEachValue_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("key");
        // Exposure and brightness reach the camera with the slider's number unchanged.
        QTest::newRow("exposure min") << "sider_baoguang" << -13 << "eSetCameraProp 0 -13 1 0"
                                      << "sx/baoguang";
        QTest::newRow("exposure max") << "sider_baoguang" << -1 << "eSetCameraProp 0 -1 1 0"
                                      << "sx/baoguang";
        QTest::newRow("brightness min") << "sider_liangdu" << -64 << "eSetVideoProcAmp 0 1 -64 0"
                                        << "sx/liangdu";
        QTest::newRow("brightness max") << "sider_liangdu" << 64 << "eSetVideoProcAmp 0 1 64 0"
                                        << "sx/liangdu";
        // Saturation is sent with 64 added, so the slider's 0 to 128 becomes 64 to 192, while the
        // settings keep 0 and 128.
        QTest::newRow("saturation min") << "sider_baohe" << 0 << "eSetVideoProcAmp 0 3 64 0"
                                        << "sx/baohe";
        QTest::newRow("saturation max") << "sider_baohe" << 128 << "eSetVideoProcAmp 0 3 192 0"
                                        << "sx/baohe";
        // Contrast is sent with 32 added, so 0 to 64 becomes 32 to 96.
        QTest::newRow("contrast min") << "sider_duibidu" << 0 << "eSetVideoProcAmp 0 2 32 0"
                                      << "sx/duibi";
        QTest::newRow("contrast max") << "sider_duibidu" << 64 << "eSetVideoProcAmp 0 2 96 0"
                                      << "sx/duibi";
    }

    void slidersSendAndStoreEachValue()
    {
        QFETCH(QString, slider);
        QFETCH(int, value);
        QFETCH(QString, call);
        QFETCH(QString, key);
        AttributeDialog dialog(nullptr);
        auto* s = child<QSlider>(dialog, qPrintable(slider));
        // QSlider reports only a changed value. Every row differs from the defaults -5, 0, 64 and
        // 32, so each one causes a call; a row equal to its default would send nothing and fail.
        s->setValue(value);
        // The whole list is compared, so a second call, for instance an echo from the number
        // field, fails the test too.
        QCOMPARE(takeCameraCalls(), QStringList({call}));
        QCOMPARE(stored(qPrintable(key)), QString::number(value));
        const AppContext* ctx = AppContext::instance();
        QCOMPARE(s->styleSheet(), value == s->minimum() ? ctx->sliderStyleAtMin : ctx->sliderStyle);
    }

    void draggingSendsEveryValueOnTheWay()
    {
        AttributeDialog dialog(nullptr);
        auto* contrast = child<QSlider>(dialog, "sider_duibidu");
        // Three single steps take contrast from its default 32 to 33, 34 and 35. With 32 added the
        // camera gets 65, 66 and 67: one call per step, without waiting for the slider to be
        // released.
        for (int i = 0; i < 3; ++i)
            contrast->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(takeCameraCalls(),
                 QStringList({"eSetVideoProcAmp 0 2 65 0", "eSetVideoProcAmp 0 2 66 0", "eSetVideoProcAmp 0 2 67 0"}));
        QCOMPARE(child<QLineEdit>(dialog, "label_duibidu")->text(), QString("35"));
        QCOMPARE(stored("sx/duibi"), QString("35"));
    }

    // Typed numbers are pulled into the range at once and reach the camera;
    // an unfinished "-" waits; more than two digits cannot be typed.
    void typedValuesArePulledIntoRange_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("lastCall");
        // The exposure range is all negative, so a typed 9 lies above its top end and becomes -1.
        QTest::newRow("exposure 9") << "label_baoguang_num"
                                    << "9"
                                    << "-1"
                                    << "eSetCameraProp 0 -1 1 0";
        QTest::newRow("exposure -20") << "label_baoguang_num"
                                      << "-20"
                                      << "-13"
                                      << "eSetCameraProp 0 -13 1 0";
        // A lone minus sign may be the start of a number, so it stays in the field; the empty last
        // call means the camera hears nothing.
        QTest::newRow("exposure -") << "label_baoguang_num"
                                    << "-"
                                    << "-"
                                    << "";
        QTest::newRow("brightness 99") << "label_liangdu_num"
                                       << "99"
                                       << "64"
                                       << "eSetVideoProcAmp 0 1 64 0";
        // The third digit is refused, which leaves 10, and the camera gets 10 + 64 = 74. Were 100
        // accepted, it would be in range and shown as typed.
        QTest::newRow("saturation 100") << "label_baohe"
                                        << "100"
                                        << "10"
                                        << "eSetVideoProcAmp 0 3 74 0";
        // Below the range, so the field shows 0 and the camera gets 0 + 32 = 32.
        QTest::newRow("contrast -5") << "label_duibidu"
                                     << "-5"
                                     << "0"
                                     << "eSetVideoProcAmp 0 2 32 0";
    }

    void typedValuesArePulledIntoRange()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, lastCall);
        AttributeDialog dialog(nullptr);
        auto* edit = child<QLineEdit>(dialog, qPrintable(field));
        // Emptied first, so that the typed keys replace the shown number and are not added to it.
        edit->clear();
        // Keys go in one at a time, as a user types them. setText would pass by the field's
        // validator and could not show that a digit is refused.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
        const QStringList calls = takeCameraCalls();
        // Only the last call counts, because a number on the way to the full one may be sent as
        // well. An empty list is read as an empty string for the row that sends nothing.
        QCOMPARE(calls.isEmpty() ? QString() : calls.last(), lastCall);
    }

    // Moving the slider by hand ends the automatic mode, and the button turns it on again. The
    // manual value outlives that: slider and settings keep -7 while the camera is handed the
    // default -5.
    void automaticExposureAndManualValues()
    {
        AttributeDialog dialog(nullptr);
        auto* button = child<QPushButton>(dialog, "btn_baoguang");
        auto* exposure = child<QSlider>(dialog, "sider_baoguang");
        QCOMPARE(button->text(), QString("1 Auto"));
        exposure->setValue(-7);
        QCOMPARE(button->text(), QString("Auto"));
        QCOMPARE(stored("sx/baoguang_auto"), QString("0"));
        button->click();
        QCOMPARE(button->text(), QString("1 Auto"));
        QCOMPARE(stored("sx/baoguang_auto"), QString("1"));
        QCOMPARE(exposure->value(), -7);
        QCOMPARE(stored("sx/baoguang"), QString("-7"));
        // The two exposure calls differ in their last number as well: 0 after the manual value, 1
        // after the button.
        QCOMPARE(takeCameraCalls(), QStringList({"eSetCameraProp 0 -7 1 0", "eSetCameraProp 0 -5 1 1"}));
    }

    // A press on the pane turns emptied fields into 0, pulled into range.
    void pressOnThePaneFillsEmptiedFields()
    {
        AttributeDialog dialog(nullptr);
        dialog.show();
        child<QLineEdit>(dialog, "label_baoguang_num")->setText("");
        // A minus sign without digits counts as emptied, too.
        child<QLineEdit>(dialog, "label_liangdu_num")->setText("-");
        child<QLineEdit>(dialog, "label_baohe")->setText("12");
        // Sent to the dialog itself and not to one of its fields, at a point near the right edge
        // of its 392 px width.
        QTest::mouseClick(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(380, 10));
        // The 0 put in for the empty text lies above the exposure range and so becomes -1; in the
        // brightness range it can stay 0.
        QCOMPARE(child<QLineEdit>(dialog, "label_baoguang_num")->text(), QString("-1"));
        QCOMPARE(child<QSlider>(dialog, "sider_baoguang")->value(), -1);
        QCOMPARE(child<QLineEdit>(dialog, "label_liangdu_num")->text(), QString("0"));
        QCOMPARE(child<QLineEdit>(dialog, "label_baohe")->text(), QString("12"));
        // Exposure alone is sent. Brightness was at 0 already, and the 12 that setText placed in
        // the saturation field does not reach the camera.
        QCOMPARE(takeCameraCalls(), QStringList({"eSetCameraProp 0 -1 1 0"}));
    }

    // What is set survives the pane: the next one shows it and sends nothing.
    void nextOpeningShowsTheValuesSet()
    {
        {
            // The first pane is destroyed at the end of this block, so the second cannot take its
            // values from a pane still open.
            AttributeDialog first(nullptr);
            child<QSlider>(first, "sider_baohe")->setValue(100);
            child<QSlider>(first, "sider_baoguang")->setValue(-11);
        }
        // Drops the first pane's calls; what is found at the end belongs to the second.
        takeCameraCalls();
        AttributeDialog second(nullptr);
        QCOMPARE(child<QSlider>(second, "sider_baohe")->value(), 100);
        QCOMPARE(child<QLineEdit>(second, "label_baoguang_num")->text(), QString("-11"));
        // Setting the exposure by hand also stored the automatic mode as off, so the caption has
        // lost its leading 1.
        QCOMPARE(child<QPushButton>(second, "btn_baoguang")->text(), QString("Auto"));
        QCOMPARE(takeCameraCalls(), QStringList());
    }

    void languageChangeRestatesTheExposureMode()
    {
        // Stored before the pane is built, since it starts in automatic mode otherwise and would
        // show the other caption.
        AppContext::writeSetting("sx/baoguang_auto", "0");
        AttributeDialog dialog(nullptr);
        QTranslator cn;
        // The translation is expected in the language folder beside the test program; without it
        // the test stops here.
        QVERIFY(cn.load("cn.qm", QCoreApplication::applicationDirPath() + "/language"));
        QCoreApplication::installTranslator(&cn);
        QEvent change(QEvent::LanguageChange);
        // Sent straight to the pane, so the new texts are in place when the call returns and no
        // event loop has to run.
        QCoreApplication::sendEvent(&dialog, &change);
        // The caption must follow both the new language and the stored mode: retranslating to a
        // fixed text would lose the difference between automatic and manual.
        QCOMPARE(child<QPushButton>(dialog, "btn_baoguang")->text(), QString::fromUtf8("自动"));
        QCOMPARE(child<QLabel>(dialog, "label_5")->text(), QString::fromUtf8("饱和度"));
        QCoreApplication::removeTranslator(&cn);
    }
};

QTEST_MAIN(AttributeDialogTest)
#include "attributedialog_qtest.moc"
