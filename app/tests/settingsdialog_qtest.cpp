// The settings window on its own: what opening it shows and leaves alone,
// what each choice stores and reports, the naming rules' counter, the
// prefix field's refusals and the save folder chooser.
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include "appcontext.h"
#include "audioinput.h"
#include "dialog_support.h"
#include "outputnaming.h"
#include "prefixvalidator.h"
#include "settings_reset.h"
#include "settingsdialog.h"

namespace {

// Eight entries, so valid indexes run from 0 to 7. The expected numbers in the tests lean on this
// order: with nothing stored the dialog must show index 5, "1280 x 720", and a stored 11 must end
// on 7, "640 x 480".
const QStringList kDemoModes = {"3264 x 2448", "2592 x 1944", "2048 x 1536", "1920 x 1080",
                                "1600 x 1200", "1280 x 720",  "1024 x 768",  "640 x 480"};

using dialogtest::child;
using dialogtest::stored;

// Returns the raw bytes rather than parsed values, so even a rewrite that kept every value but
// changed the layout would show in a before and after comparison. A missing file reads as an empty
// array.
QByteArray settingsFile()
{
    QFile file(dialogtest::settingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the next folder chooser with the folder, or cancels it when empty.
void answerFolderChooser(const QString& folder)
{
    // The timer has to be queued before the click that opens the chooser, because that click does
    // not return until the chooser closes. It fires inside the chooser's own event loop. The
    // folder is captured by value since this function has long returned by then.
    QTimer::singleShot(0, [folder] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // qFatal ends the whole run. A QVERIFY would only leave the lambda, and the test could
        // then wait forever in a modal window nobody answers.
        if (!chooser)
            qFatal("no folder chooser");
        if (folder.isEmpty()) {
            chooser->reject();
            return;
        }
        chooser->setDirectory(folder);
        chooser->selectFile(folder);
        // QFileDialog declares accept() as protected, so it is called by name through the
        // meta-object instead of directly.
        QMetaObject::invokeMethod(chooser, "accept");
    });
}

}  // namespace

// Each slot builds its own dialog on the stack, but all of them share the settings file, the
// AppContext singleton and the globals saveType, saveNum, savePrefix and saveDir. Qt Test calls
// initTestCase() once, then init() before every test and every data row, so a test starts from the
// same state whatever ran before it. The audio variable in the environment is the exception:
// init() does not restore it.
class SettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A resource set linked in from a static library is not registered by itself, so it is
        // registered by hand before anything is loaded.
        Q_INIT_RESOURCE(static);
        // Slots run in the order they are declared, and recordingUsesTheInputTheDialogShows()
        // unsets this variable when it finishes. A test placed after that one which needs the tone
        // input has to set it again.
        qputenv("TAVRENIX_AUDIO", "tone");  // one input, "Test tone"
        AppContext::instance()->loadFonts();
        AppContext::instance()->loadScreenGeometry();
    }

    // Emptying the file does not touch values already held in memory, so the page, the recording
    // flags and the naming globals are put back as well. Other tests rely on these values:
    // prefixNamesTheNextFile() retypes "MyScan" to stand for an unchanged prefix.
    void init()
    {
        resetSettings();
        AppContext* ctx = AppContext::instance();
        ctx->pageMode = 0;
        ctx->recordingAny = ctx->recordingCamera = false;
        saveType = outputnaming::ByDate;
        saveNum = 0;
        savePrefix = "MyScan";
        saveDir = QDir::tempPath();
    }

    // Every stored choice shows; nothing is written and nothing reported,
    // also for values the program never writes.
    void openingShowsTheStoredChoicesAndChangesNothing_data()
    {
        // The columns must keep the order in which the rows stream their values, and each type
        // must match its QFETCH. A bare literal streamed into a row becomes a QString, which is
        // why the rows wrap this first column in QByteArray themselves.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<int>("audio");
        QTest::addColumn<QString>("rule");  // the checked radio
        QTest::addColumn<QString>("preview");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("quality");
        // The empty text means no settings file is written at all, so this row shows the defaults
        // of an absent file.
        QTest::newRow("defaults") << QByteArray() << 1 << 5 << 0 << "radio_filename1"
                                  << "YYYY_MM_DD_00001" << 0 << "videocap_radio_hide"
                                  << "videocap_zhong";
        // The radio names count from 1 and the stored rule from 0, so user_image_save_type=1
        // checks radio_filename2. The preview then joins the stored prefix to the number: "Lab"
        // gives "Lab_00001".
        QTest::newRow("chosen") << QByteArray(
                                       "[root]\nlanguage=0\nresolution_teaching=3\nsettings_videocap_audio_index=0\n"
                                       "user_image_save_type=1\nuser_image_save_prefix=Lab\n"
                                       "settings_scan_type=2\nsettings_videocap_type=1\n"
                                       "settings_videocap_quality=0\n")
                                << 0 << 3 << 0 << "radio_filename2"
                                << "Lab_00001" << 2 << "videocap_radio_show"
                                << "videocap_di";
        // A gone audio input shows the first and stays stored; a mode past
        // the list shows the last; damaged values show the defaults.
        QTest::newRow("out of range") << QByteArray(
                                             "[root]\nlanguage=abc\nresolution_teaching=11\n"
                                             "settings_videocap_audio_index=4\nuser_image_save_type=9\n"
                                             "settings_scan_type=-1\nsettings_videocap_quality=x\n")
                                      << 1 << 7 << 0 << "radio_filename1"
                                      << "YYYY_MM_DD_00001" << 0 << "videocap_radio_hide"
                                      << "videocap_zhong";
    }

    void openingShowsTheStoredChoicesAndChangesNothing()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, language);
        QFETCH(int, resolution);
        QFETCH(int, audio);
        QFETCH(QString, rule);
        QFETCH(QString, preview);
        QFETCH(int, format);
        QFETCH(QString, output);
        QFETCH(QString, quality);
        // The file has to be in place before the dialog is built, and the bytes are kept after
        // this write, so the later comparison sees only what the dialog itself changed.
        if (!ini.isEmpty())
            QVERIFY(dialogtest::writeSettingsFile(ini));
        const QByteArray before = settingsFile();

        SettingsDialog dialog(nullptr, kDemoModes);
        // The spies attach after the constructor has returned, so they count what showing the
        // dialog and handling its events emit. A write made during construction is still caught by
        // the byte comparison at the end.
        QSignalSpy resolutions(&dialog, &SettingsDialog::com_changeResolution);
        QSignalSpy languages(&dialog, &SettingsDialog::com_changeSoftwareLanguage);
        dialog.show();
        // show() leaves events queued; they are handled here so that the checks see the dialog in
        // its settled state.
        QCoreApplication::processEvents();

        QCOMPARE(child<QStackedWidget>(dialog, "stackedWidget")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(dialog, "comboBox")->currentIndex(), language);
        QCOMPARE(child<QComboBox>(dialog, "com_resolution")->currentIndex(), resolution);
        QCOMPARE(child<QComboBox>(dialog, "com_audio")->currentIndex(), audio);
        QCOMPARE(child<QComboBox>(dialog, "com_audio")->currentText(), QString("Test tone"));
        QVERIFY(child<QRadioButton>(dialog, qPrintable(rule))->isChecked());
        QCOMPARE(child<QLabel>(dialog, "label_name")->text(), preview);
        // The prefix can be edited only under the prefix rule, which is radio_filename2.
        QCOMPARE(child<QLineEdit>(dialog, "lineEdit")->isReadOnly(), rule != "radio_filename2");
        QCOMPARE(child<QComboBox>(dialog, "widget_scan_combobox")->currentIndex(), format);
        QVERIFY(child<QRadioButton>(dialog, qPrintable(output))->isChecked());
        QVERIFY(child<QRadioButton>(dialog, qPrintable(quality))->isChecked());
        QCOMPARE(resolutions.count(), 0);
        QCOMPARE(languages.count(), 0);
        QCOMPARE(settingsFile(), before);
        QCOMPARE(dialog.size(), QSize(AppContext::instance()->screenWidth, AppContext::instance()->screenHeight));
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    }

    void withoutCameraNothingCanBeChosen()
    {
        SettingsDialog dialog(nullptr, {});
        QCOMPARE(child<QComboBox>(dialog, "com_resolution")->count(), 0);
        // A combo box without entries has index -1, so no stored or default index can select a
        // mode here.
        QCOMPARE(child<QComboBox>(dialog, "com_resolution")->currentIndex(), -1);
    }

    // The index is stored and reported first, the shape flag after; the page
    // shown decides the keys.
    void resolutionPickStoresIndexThenShape_data()
    {
        QTest::addColumn<int>("pageMode");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("flag");
        // The flag "0" stands for exactly 4:3. For 4336 x 3252 both 4336 * 3 and 3252 * 4 give
        // 13008.
        for (const char* fourThree : {"1024 x 768", "640 x 480", "4336 x 3252", "6000 x 4500"})
            QTest::newRow(fourThree) << 0 << fourThree << "0";
        // Two of these only come close to 4:3 and still expect "1": 4633 * 3 is 13899 while 3475 *
        // 4 is 13900, and 5785 * 3 is 17355 while 4339 * 4 is 17356. A comparison with rounding or
        // a tolerance would fail these rows.
        for (const char* wide : {"1920 x 1080", "4633 x 3475", "5785 x 4339"})
            QTest::newRow(wide) << 1 << wide << "1";
    }

    void resolutionPickStoresIndexThenShape()
    {
        QFETCH(int, pageMode);
        QFETCH(QString, entry);
        QFETCH(QString, flag);
        AppContext::instance()->pageMode = pageMode;
        const char* indexKey = pageMode ? "root/resolution_scan" : "root/resolution_teaching";
        const char* flagKey = pageMode ? "root/resolution_scan_ratio" : "root/resolution_teaching_ratio";
        // Index 0 is stored first so that picking index 2 is a real change; a combo box reports no
        // change when the same index is set again.
        AppContext::writeSetting(indexKey, "0");
        SettingsDialog dialog(nullptr, {"800 x 600", "320 x 200", entry});
        QStringList seen;
        // The lambda runs while the signal is being emitted, so it records the store as a listener
        // would find it at that moment, not as it is once the pick is complete.
        connect(&dialog, &SettingsDialog::com_changeResolution, &dialog,
                [&](int index) { seen << QString::number(index) << stored(indexKey) << stored(flagKey); });
        child<QComboBox>(dialog, "com_resolution")->setCurrentIndex(2);
        // At the time of the signal the index is already stored and the flag is still absent. The
        // list holding exactly three texts also proves that the signal came once.
        QCOMPARE(seen, QStringList({"2", "2", "<absent>"}));
        QCOMPARE(stored(flagKey), flag);
        // A pick on one page leaves the other page's index untouched.
        QCOMPARE(stored(pageMode ? "root/resolution_teaching" : "root/resolution_scan"), QString("<absent>"));
    }

    void languagePickIsStoredBeforeItIsReported()
    {
        SettingsDialog dialog(nullptr, kDemoModes);
        QString seen;
        // The store is read inside the signal, so a dialog that reported first and stored
        // afterwards would leave "<absent>" here. Index 0 is a change because the language
        // defaults to 1.
        connect(&dialog, &SettingsDialog::com_changeSoftwareLanguage, &dialog, [&] { seen = stored("root/language"); });
        child<QComboBox>(dialog, "comboBox")->setCurrentIndex(0);
        QCOMPARE(seen, QString("0"));
    }

    void recordingsLockTheirChoices()
    {
        AppContext* ctx = AppContext::instance();
        // Both flags are set before the dialog is built. The resolution and the output choice are
        // locked, while the audio input and the quality stay open.
        ctx->recordingCamera = ctx->recordingAny = true;
        SettingsDialog dialog(nullptr, kDemoModes);
        QVERIFY(!child<QComboBox>(dialog, "com_resolution")->isEnabled());
        QVERIFY(!child<QRadioButton>(dialog, "videocap_radio_show")->isEnabled());
        QVERIFY(child<QComboBox>(dialog, "com_audio")->isEnabled());
        QVERIFY(child<QRadioButton>(dialog, "videocap_gao")->isEnabled());
    }

    void preferencesAreStoredAsChosen()
    {
        SettingsDialog dialog(nullptr, kDemoModes);
        dialog.show();
        child<QComboBox>(dialog, "widget_scan_combobox")->setCurrentIndex(1);
        child<QRadioButton>(dialog, "videocap_radio_show")->click();
        child<QRadioButton>(dialog, "videocap_gao")->click();
        // The box already stands on its only input, index 0, and choosing it again would report
        // nothing. Going through -1 makes the second call a real change that gets stored.
        child<QComboBox>(dialog, "com_audio")->setCurrentIndex(-1);
        child<QComboBox>(dialog, "com_audio")->setCurrentIndex(0);
        QCOMPARE(stored("root/settings_scan_type"), QString("1"));
        QCOMPARE(stored("root/settings_videocap_type"), QString("1"));
        QCOMPARE(stored("root/settings_videocap_quality"), QString("2"));
        QCOMPARE(stored("root/settings_videocap_audio_index"), QString("0"));
        child<QRadioButton>(dialog, "videocap_radio_hide")->click();
        QCOMPARE(stored("root/settings_videocap_type"), QString("0"));
        // The snapshot takes the format from here.
        QVERIFY(AppContext::instance()->snapshotSavePath().endsWith(".png"));
    }

    void audioInputForTheStoredOne()
    {
        // Without inputs the answer is -1 whatever is stored. Otherwise an index inside the list
        // is kept, as 2 of 3 gives 2, and one outside falls back to the first: 3 of 3 and -1 both
        // give 0.
        const struct {
            int stored, count, input;
        } cases[] = {
            {0, 0, -1}, {3, 0, -1}, {2, 3, 2}, {0, 3, 0}, {3, 3, 0}, {-1, 3, 0},
        };
        for (const auto& c : cases)
            QCOMPARE(audioInputFor(c.stored, c.count), c.input);
    }

    // What the dialog shows is what a recording records, also for a stored
    // input past the list or "none" while an input exists.
    void recordingUsesTheInputTheDialogShows()
    {
        qputenv("TAVRENIX_AUDIO", "tone");  // one input
        for (const char* stored : {"5", "-1", "0"}) {
            // init() runs once for the whole function, not for each turn of this loop, so the
            // store is emptied by hand.
            resetSettings();
            AppContext::writeSetting("root/settings_videocap_audio_index", stored);
            SettingsDialog dialog(nullptr, QList<QString>{"640 x 480"});
            QCOMPARE(child<QComboBox>(dialog, "com_audio")->currentIndex(), 0);
            QCOMPARE(chosenAudioInput(), 0);
        }
        qunsetenv("TAVRENIX_AUDIO");
    }

    // Without an input the box says so and offers nothing.
    void audioBoxSaysNoneWithoutInputs()
    {
        QComboBox box;
        listAudioInputs(&box, {}, 0);
        QCOMPARE(box.currentText(), QString("None"));
        QVERIFY(!box.isEnabled());
        // The same box is filled a second time on purpose: a count of 2 shows that the "None"
        // entry was removed, and the box must be enabled again.
        listAudioInputs(&box, {"Mic A", "Mic B"}, 1);
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.currentText(), QString("Mic B"));
        QVERIFY(box.isEnabled());
    }

    // Leaving a rule of one kind of name for another starts counting again;
    // the rule in force and "always ask" keep the counter.
    void namingRulesAndTheCounter_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("counter");
        QTest::newRow("prefix to date") << 1 << "radio_filename1" << 0;
        QTest::newRow("ask to date") << 2 << "radio_filename1" << 0;
        QTest::newRow("date to prefix") << 0 << "radio_filename2" << 0;
        QTest::newRow("ask to prefix") << 2 << "radio_filename2" << 0;
        QTest::newRow("date again") << 0 << "radio_filename1" << 7;
        QTest::newRow("prefix again") << 1 << "radio_filename2" << 7;
        QTest::newRow("date to ask") << 0 << "radio_filename3" << 7;
    }

    void namingRulesAndTheCounter()
    {
        QFETCH(int, from);
        QFETCH(QString, radio);
        QFETCH(int, counter);
        AppContext::writeSetting("root/user_image_save_type", QString::number(from));
        // The rule in force lives both in the store and in this global, so both are set to the
        // same value before the dialog is built.
        saveType = from;
        saveNum = 7;
        SettingsDialog dialog(nullptr, kDemoModes);
        // In the "again" rows the button is already checked, so the click toggles nothing and the
        // counter has to stay at 7.
        child<QRadioButton>(dialog, qPrintable(radio))->click();
        QCOMPARE(saveNum, counter);
        // The digit that ends the radio's name is one more than the rule: "radio_filename3" gives
        // 2, "always ask".
        const int rule = radio.right(1).toInt() - 1;
        QCOMPARE(saveType, rule);
        QCOMPARE(stored("root/user_image_save_type"), QString::number(rule));
        QCOMPARE(child<QLineEdit>(dialog, "lineEdit")->isReadOnly(), rule != 1);
        QCOMPARE(child<QLabel>(dialog, "label_5")->text(), QString(rule == 0 ? "Default Save Path" : "Save Path"));
        // The dialog is not shown in this test, so isVisible() would be false for every label.
        // isHidden() tells whether the label itself was hidden.
        QCOMPARE(child<QLabel>(dialog, "label_type_tishi")->isHidden(), rule == 2);
    }

    // The prefix names the next file at once; an unchanged prefix keeps the
    // counter; a read-only field never rewrites the preview.
    void prefixNamesTheNextFile()
    {
        SettingsDialog dialog(nullptr, kDemoModes);
        dialog.show();
        auto* field = child<QLineEdit>(dialog, "lineEdit");
        field->setFocus();
        // Emitting the signal by hand stands for leaving the field. Under the date rule the field
        // is read-only, and the date preview must survive this.
        emit field->editingFinished();
        QCOMPARE(child<QLabel>(dialog, "label_name")->text(), QString("YYYY_MM_DD_00001"));

        child<QRadioButton>(dialog, "radio_filename2")->click();
        // The counter is set after the switch of rule, because going from date to prefix sets it
        // back to 0.
        saveNum = 4;
        field->setText("MyScan");
        emit field->editingFinished();
        QCOMPARE(saveNum, 4);
        field->setText("Biology");
        emit field->editingFinished();
        QCOMPARE(saveNum, 0);
        QCOMPARE(stored("root/user_image_save_prefix"), QString("Biology"));
        QCOMPARE(child<QLabel>(dialog, "label_name")->text(), QString("Biology_00001"));
        // The preview ends in 00001 while the path, built with the counter at 0, ends in 00000.
        // The extension is .jpg because no scan type is stored.
        QCOMPARE(AppContext::instance()->snapshotSavePath(), saveDir + "/Biology_00000.jpg");
        field->setText("");  // an empty prefix is a prefix too
        emit field->editingFinished();
        // An empty stored text differs from a missing key, which stored() returns as "<absent>".
        QCOMPARE(stored("root/user_image_save_prefix"), QString(""));
    }

    // Nothing typed or pasted can make the prefix leave the save folder.
    void prefixFieldRefusesPathsAndDotNames()
    {
        // Invalid makes the line edit refuse the keystroke, while Intermediate lets the text stand
        // but not be finished. "." and ".." have to be Intermediate, or a name such as "..notes"
        // could not be typed one character at a time.
        PrefixValidator validator;
        validator.setFallback("Lab");
        const struct {
            const char* text;
            QValidator::State state;
        } cases[] = {
            {"Lab 2", QValidator::Acceptable}, {"", QValidator::Acceptable},    {"..notes", QValidator::Acceptable},
            {"a/b", QValidator::Invalid},      {"a\\b", QValidator::Invalid},   {"a\tb", QValidator::Invalid},
            {"a\nb", QValidator::Invalid},     {".", QValidator::Intermediate}, {"..", QValidator::Intermediate},
        };
        for (const auto& c : cases) {
            QString text = QString::fromUtf8(c.text);
            int pos = 0;
            QCOMPARE(validator.validate(text, pos), c.state);
        }

        AppContext::writeSetting("root/user_image_save_type", "1");
        AppContext::writeSetting("root/user_image_save_prefix", "Lab");
        SettingsDialog dialog(nullptr, kDemoModes);
        auto* field = child<QLineEdit>(dialog, "lineEdit");
        field->selectAll();
        // The keys typed are ../x\y. The slash and the backslash are refused one by one and the
        // rest goes in, which leaves "..xy".
        QTest::keyClicks(field, "../x\\y");
        QCOMPARE(field->text(), QString("..xy"));
        field->selectAll();
        QTest::keyClicks(field, "..");
        QTest::keyClick(field, Qt::Key_Return);  // ".." is put back to the stored prefix
        QCOMPARE(field->text(), QString("Lab"));
        QCOMPARE(stored("root/user_image_save_prefix"), QString("Lab"));
    }

    void saveFolderFromTheChooser()
    {
        QTemporaryDir chosen;
        // The slash in the closing tag splits the name, so these are two nested folders, "<b>Class
        // 5<" and "b>". mkpath creates both, where mkdir would fail on the missing parent.
        const QString folder = chosen.path() + "/<b>Class 5</b>";
        QVERIFY(QDir().mkpath(folder));
        SettingsDialog dialog(nullptr, kDemoModes);
        dialog.show();
        auto* path = child<QLabel>(dialog, "label_path");
        const QString before = path->text();

        // An empty folder cancels the chooser: neither the label nor the store may change.
        answerFolderChooser(QString());
        child<QPushButton>(dialog, "btn_path")->click();
        QCOMPARE(path->text(), before);
        QCOMPARE(stored("root/user_image_save_dir"), QString("<absent>"));

        answerFolderChooser(folder);
        child<QPushButton>(dialog, "btn_path")->click();
        QCOMPARE(saveDir, folder);
        QCOMPARE(stored("root/user_image_save_dir"), folder);
        QCOMPARE(path->text(), folder);
        QCOMPARE(path->textFormat(), Qt::PlainText);  // shown as typed, not as markup
    }

    // Captions follow the language; the preview, the folder and the chosen
    // rule's folder caption stay.
    void languageChangeKeepsWhatTheDialogShows()
    {
        AppContext::writeSetting("root/user_image_save_type", "1");
        AppContext::writeSetting("root/user_image_save_prefix", "Lab");
        SettingsDialog dialog(nullptr, kDemoModes);
        child<QLineEdit>(dialog, "lineEdit")->setText("Chem");
        emit child<QLineEdit>(dialog, "lineEdit")->editingFinished();
        // This text is set on the label only and not stored, so a language change that filled the
        // label again from the saved folder would be noticed.
        child<QLabel>(dialog, "label_path")->setText("/data/class");
        // A failed check returns from the test early. The translator's destructor then takes it
        // out of the application, so the tests that follow still see the English texts.
        QTranslator cn;
        QVERIFY(cn.load("cn.qm", QCoreApplication::applicationDirPath() + "/language"));
        QCoreApplication::installTranslator(&cn);
        // Camera recordings carry no annotations: the text never says so.
        const QString hideText = child<QLabel>(dialog, "videocap_radio_hide_msg")->text();
        QVERIFY(!hideText.contains("annotations"));
        // The event is sent directly so that the dialog has changed its texts by the time the call
        // returns, without waiting for the event loop.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&dialog, &change);
        QCOMPARE(child<QLabel>(dialog, "label_name")->text(), QString("Chem_00001"));
        QCOMPARE(child<QLabel>(dialog, "label_path")->text(), QString("/data/class"));
        // The prefix rule is in force, so the caption is the translation of "Save Path" and not of
        // "Default Save Path".
        QCOMPARE(child<QLabel>(dialog, "label_5")->text(), QString::fromUtf8("保存路径"));
        QCOMPARE(child<QLabel>(dialog, "label_2")->text(), QString::fromUtf8("界面语言"));
        // The preview follows the caption's words, in each language.
        const auto previewFollowsCaption = [&] {
            const QLabel* caption = child<QLabel>(dialog, "label_type_tishi");
            // The width is measured from the text, not taken from the label, which may be wider
            // than its words. The preview has to start 4 pixels after the last word. A failed
            // QCOMPARE in here leaves only the lambda, though the test is still marked as failed.
            const int words = caption->fontMetrics().horizontalAdvance(caption->text());
            QCOMPARE(child<QLabel>(dialog, "label_name")->x(), caption->x() + words + 4);
        };
        previewFollowsCaption();
        QCOMPARE(child<QPushButton>(dialog, "btn_path")->text(), QString::fromUtf8(" 更改"));
        QVERIFY(
            child<QLabel>(dialog, "videocap_radio_hide_msg")->text().contains(QString::fromUtf8("仅录制所选视频源")));
        QCoreApplication::removeTranslator(&cn);
        QCoreApplication::sendEvent(&dialog, &change);
        QCOMPARE(child<QLabel>(dialog, "label_5")->text(), QString("Save Path"));
        QCOMPARE(child<QRadioButton>(dialog, "videocap_di")->text(), QString("Low"));
        QCOMPARE(child<QLabel>(dialog, "videocap_radio_hide_msg")->text(), hideText);
        previewFollowsCaption();
    }

    // Texts the dialog sets itself follow a language change made while it
    // is open: the "always ask" explanation and the empty audio box's "None".
    void languageChangeRetextsAlwaysAskAndNone()
    {
        AppContext::writeSetting("root/user_image_save_type", "2");
        // The variable is gone only while the dialog is built, so the box lists the machine's own
        // inputs. It is back before the first check, so an early return cannot leave it unset for
        // later tests.
        qunsetenv("TAVRENIX_AUDIO");
        SettingsDialog dialog(nullptr, kDemoModes);
        qputenv("TAVRENIX_AUDIO", "tone");
        const auto* audio = child<QComboBox>(dialog, "com_audio");
        const auto* preview = child<QLabel>(dialog, "label_name");
        QCOMPARE(preview->text(), QString("You will be prompted to name your file every time you scan or record."));
        QTranslator cn;
        QVERIFY(cn.load("cn.qm", QCoreApplication::applicationDirPath() + "/language"));
        QCoreApplication::installTranslator(&cn);
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&dialog, &change);
        QCOMPARE(preview->text(), QString::fromUtf8("每次扫描或录制时，都会提示您为文件命名。"));
        // A disabled box is the sign that no input was found. On a machine with a real input the
        // "None" checks do not apply.
        const bool noInputs = !audio->isEnabled();
        if (noInputs)
            QCOMPARE(audio->currentText(), QString::fromUtf8("无"));
        QCoreApplication::removeTranslator(&cn);
        QCoreApplication::sendEvent(&dialog, &change);
        QCOMPARE(preview->text(), QString("You will be prompted to name your file every time you scan or record."));
        // The skip comes last, so the "always ask" text has been checked in both languages before
        // the test is marked as skipped.
        if (!noInputs)
            QSKIP("this machine has an audio input: the empty box is not shown");
        QCOMPARE(audio->currentText(), QString("None"));
    }

    void closeButtonHidesAndKeepsTheDialog()
    {
        SettingsDialog dialog(nullptr, kDemoModes);
        dialog.show();
        // The dialog lives on the stack, so closing may only hide it; it is still read afterwards.
        child<QPushButton>(dialog, "btn_close")->click();
        QVERIFY(dialog.isHidden());
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "settingsdialog_qtest.moc"
