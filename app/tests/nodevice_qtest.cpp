// The no-device notice's labels and the exposure controls restored when a
// camera comes back.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

#include "appcontext.h"
#include "exposurerestore.h"
#include "nodevice.h"
#include "settings_reset.h"

// Checks the notice's geometry first as plain arithmetic, then on real labels, and then runs the
// exposure restore against prepared settings. A slot ending in _data fills the table for the slot
// of the same name, which Qt Test runs once per row. The restore test talks to the tested code
// through the settings store and an environment variable naming a log file, so both must be set
// before the call and cleared after it.
class NoDeviceTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the fonts are loaded before a label's
    // height is measured.
    void initTestCase() { AppContext::instance()->loadFonts(); }

    void placement_data()
    {
        QTest::addColumn<int>("titleH");
        QTest::addColumn<int>("contentH");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("title");
        QTest::addColumn<QRect>("content");
        // The two labels and a 32 pixel gap are centred as one block: 60 + 32 + 30 = 122, (1080 -
        // 122) / 2 = 479, and the content starts at 479 + 60 + 32 = 571.
        QTest::newRow("screen") << 60 << 30 << 1920 << 1080 << QRect(0, 479, 1920, 60) << QRect(0, 571, 1920, 30);
        // The block is 123 high, so 477 is left over and half of it is cut to 238.
        QTest::newRow("odd rest truncates")
            << 61 << 30 << 800 << 600 << QRect(0, 238, 800, 61) << QRect(0, 331, 800, 30);
        // A block of 122 in a height of 100 is not clamped: -22 / 2 puts the title at -11, and the
        // block sticks out equally at both ends.
        QTest::newRow("area too low") << 60 << 30 << 300 << 100 << QRect(0, -11, 300, 60) << QRect(0, 81, 300, 30);
    }

    void placement()
    {
        QFETCH(int, titleH);
        QFETCH(int, contentH);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QRect, title);
        QFETCH(QRect, content);
        const nodevice::Placement p = nodevice::place(titleH, contentH, width, height);
        QCOMPARE(p.title, title);
        QCOMPARE(p.content, content);
    }

    void labelsShownCentred()
    {
        QWidget parent;
        parent.resize(1920, 1080);
        QLabel title(&parent), content(&parent);
        // Children not hidden explicitly would appear with the parent, and the visibility check
        // would then prove nothing about the call.
        title.hide();
        content.hide();
        parent.show();
        nodevice::show(&title, &content, "No Device Connected.", "Please connect a <b>Quarn Device</b>", 1920, 1080,
                       false);
        QVERIFY(title.isVisible() && content.isVisible());
        QCOMPARE(title.text(), QString("No Device Connected."));
        QCOMPARE(title.font().pixelSize(), 48);
        QCOMPARE(content.font().pixelSize(), 24);
        QCOMPARE(title.styleSheet(), QString("color:#231F20;padding:0px;"));
        QCOMPARE(title.alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
        QCOMPARE(title.width(), 1920);
        QCOMPARE(content.y(), title.y() + title.height() + 32);
        // The heights depend on the font, so the expected position is worked out from the labels
        // themselves.
        const int total = title.height() + content.height() + 32;
        QCOMPARE(title.y(), (1080 - total) / 2);
    }

    void contentWrapsOnlyWhenTooWide()
    {
        QWidget parent;
        QLabel title(&parent), content(&parent);
        const QString line = "Please connect a <b>Quarn Device</b> to use the camera input.";
        nodevice::show(&title, &content, "No Device Connected.", line, 200, 600, true);
        QVERIFY(content.wordWrap());
        QCOMPARE(content.width(), 200);
        QVERIFY(content.height() > 2 * QFontMetrics(content.font()).height());
        const QRect narrowTitle = title.geometry();
        // QRect::bottom() is the last row inside the rectangle, hence the 1 before the gap of 32.
        QCOMPARE(content.y(), narrowTitle.bottom() + 1 + 32);

        // The same labels are used again, so this call must also undo the wrapping and the narrow
        // width left by the first.
        nodevice::show(&title, &content, "No Device Connected.", line, 1320, 990, true);
        QVERIFY(!content.wordWrap());
        QCOMPARE(content.width(), 1320);
        QVERIFY(content.height() < 2 * QFontMetrics(content.font()).height());
    }

    // Restoring the controls fires none of their signals, so the exposure
    // slot never rewrites the stored exposure or turns automatic off.
    void exposureRestoredQuietly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("automatic");  // empty: key absent
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<bool>("autoSent");
        QTest::newRow("defaults") << QString() << QString() << -5 << "Manual" << false;
        QTest::newRow("manual -9") << "-9"
                                   << "0" << -9 << "Manual" << false;
        QTest::newRow("automatic") << "-7"
                                   << "1" << -7 << "1 Auto" << true;
        QTest::newRow("at the minimum") << "-13"
                                        << "0" << -13 << "Manual" << false;
        // A damaged file gives the defaults, never a value off the slider.
        QTest::newRow("no number") << "abc"
                                   << "yes" << -5 << "Manual" << false;
        QTest::newRow("above the range") << "4"
                                         << "2" << -5 << "Manual" << false;
    }

    void exposureRestoredQuietly()
    {
        QFETCH(QString, stored);
        QFETCH(QString, automatic);
        QFETCH(int, value);
        QFETCH(QString, buttonText);
        QFETCH(bool, autoSent);

        // Rows with empty strings need the keys to be absent. A failing QCOMPARE returns early and
        // skips the reset at the end, so each row starts with its own.
        resetSettings();
        if (!stored.isEmpty())
            AppContext::writeSetting("sx/baoguang", stored);
        if (!automatic.isEmpty())
            AppContext::writeSetting("sx/baoguang_auto", automatic);
        QTemporaryDir dir;
        const QString log = dir.filePath("camera.log");
        setenv("TAVRENIX_CAMERA_LOG", QFile::encodeName(log).constData(), 1);

        QSlider slider;
        QLineEdit number;
        QPushButton button("Manual");
        int fired = 0;
        // Connected before the restore so that a stray signal is counted. The write would also
        // turn a stored "1" into "0", which the settings comparison below would catch.
        connect(&slider, &QSlider::valueChanged, this, [&] {
            ++fired;
            AppContext::writeSetting("sx/baoguang_auto", "0");
        });
        // Unlike textEdited, textChanged also fires when code sets the text.
        connect(&number, &QLineEdit::textChanged, this, [&] { ++fired; });

        restoreExposureControls(&slider, &number, &button);
        // Done before the first comparison, because a failing one returns at once and would leave
        // the variable set for later rows.
        unsetenv("TAVRENIX_CAMERA_LOG");

        // A new QSlider runs from 0 to 99 and stands at 0, so merely setting the range to -13..-1
        // would move its value and fire the signal.
        QCOMPARE(fired, 0);
        QCOMPARE(slider.minimum(), -13);
        QCOMPARE(slider.maximum(), -1);
        QCOMPARE(slider.value(), value);
        QCOMPARE(number.text(), QString::number(value));
        QCOMPARE(button.text(), buttonText);
        // The stored text must survive unchanged, even an unusable "yes" or "2", and an absent key
        // must stay absent.
        QCOMPARE(AppContext::readSetting("sx/baoguang_auto", "absent"), automatic.isEmpty() ? "absent" : automatic);
        // Only the lowest value, -13, leaves the slider without a style sheet.
        QCOMPARE(slider.styleSheet().isEmpty(), value == -13);
        QFile calls(log);
        // A log that was never created reads as empty, which counts as no call sent.
        const QByteArray text = calls.open(QIODevice::ReadOnly) ? calls.readAll() : QByteArray();
        QCOMPARE(text.contains("eSetCameraProp 0 -5 1 1"), autoSent);
        resetSettings();
    }
};

// Supplies main() and the application object that widgets need. The .moc include is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(NoDeviceTest)
#include "nodevice_qtest.moc"
