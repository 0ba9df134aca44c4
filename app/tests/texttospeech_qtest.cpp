// The read-aloud dialog on its own: text size steps and their bounds, speech
// synthesised and played with pause, speeds and the slider, text changes
// spoken anew, WAV export, and failures that show the hint instead of a
// saved file.
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtEndian>
#include <QtTest>

#include <QDir>

#include "appcontext.h"
#include "fullfolder.h"
#include "texttospeechdialog.h"
#include "unwritablefolder.h"

namespace {

constexpr int kWait = 60000;

const QString kSentence = QStringLiteral("Light travels in straight lines.");

struct WavInfo {
    bool riffPcm = false;
    int channels = 0;
    int bits = 0;
    int rate = 0;
    double seconds = 0;
};

WavInfo readWav(const QString& path)
{
    QFile f(path);
    WavInfo info;
    if (!f.open(QIODevice::ReadOnly))
        return info;
    const QByteArray b = f.readAll();
    if (b.size() < 44)
        return info;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    info.riffPcm = b.startsWith("RIFF") && b.mid(8, 8) == "WAVEfmt " && u16(20) == 1 && b.mid(36, 4) == "data" &&
                   int(u32(40)) == b.size() - 44 && int(u32(4)) == b.size() - 8;
    info.channels = u16(22);
    info.rate = int(u32(24));
    info.bits = u16(34);
    if (info.rate > 0 && info.channels > 0 && info.bits > 0)
        info.seconds = double(u32(40)) / (info.rate * info.channels * info.bits / 8);
    return info;
}

bool playing(const TextToSpeechDialog& d)
{
    return d.player && d.player->state() == QMediaPlayer::PlayingState;
}

// A press that speaks the text anew locks the speech controls until the new
// audio is made; the synthesis itself may be over before the press returns
// on a busy machine, but only the event loop hands its answer over.
bool speakingAnew(const TextToSpeechDialog& d)
{
    return !d.btn_bofang->isEnabled() && !d.btn_daochu->isEnabled();
}

// Where the player first reported the state, from change `from` on; -1 if
// it never did. Tests read its state changes rather than its state now and
// then: a short sentence may start and end between two looks.
int reported(const QSignalSpy& states, QMediaPlayer::State state, int from = 0)
{
    for (int i = from; i < states.size(); ++i) {
        if (states.at(i).at(0).value<QMediaPlayer::State>() == state)
            return i;
    }
    return -1;
}

bool playedToTheEnd(const QSignalSpy& states)
{
    const int played = reported(states, QMediaPlayer::PlayingState);
    return played >= 0 && reported(states, QMediaPlayer::StoppedState, played + 1) >= 0;
}

// Counts the times a widget was shown: the fail hint hides itself after a
// few seconds, which a look now and then could miss on a busy machine.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        shown += event->type() == QEvent::Show ? 1 : 0;
        return false;
    }
};

}  // namespace

class TextToSpeechTest : public QObject {
    Q_OBJECT

    QTemporaryDir saveFolder;
    std::unique_ptr<TextToSpeechDialog> dialog;

    // Plays the dialog's text from the start and waits until it sounds.
    void startPlaying()
    {
        dialog->btn_bofang->click();
        QTRY_VERIFY_WITH_TIMEOUT(playing(*dialog), kWait);
        QCOMPARE(dialog->btn_bofang->text(), " " + QStringLiteral("Pause Audio"));
    }

private slots:
    void initTestCase()
    {
        AppContext::instance()->loadFonts();
        AppContext::instance()->loadScreenGeometry();
        saveDir = saveFolder.path();
    }

    void init()
    {
        dialog = std::make_unique<TextToSpeechDialog>();
        dialog->setSpeechText(kSentence);
        dialog->show();
    }

    void cleanup() { dialog.reset(); }

    void textSizeStepsStopAtTheirBounds()
    {
        QCOMPARE(dialog->fontPointSize, 9);
        QVERIFY(!dialog->btn_jian->isEnabled());
        for (int i = 0; i < 39; ++i)
            dialog->btn_jia->click();
        QCOMPARE(dialog->fontPointSize, 48);
        QCOMPARE(dialog->textEdit->font().pointSize(), 48);
        QVERIFY(!dialog->btn_jia->isEnabled());
        dialog->changeFontSize(true);
        QCOMPARE(dialog->fontPointSize, 48);
        dialog->btn_jian->click();
        QCOMPARE(dialog->fontPointSize, 47);
        QVERIFY(dialog->btn_jia->isEnabled() && dialog->btn_jian->isEnabled());
        QCOMPARE(dialog->textEdit->toPlainText(), kSentence);
        QCOMPARE(dialog->textEdit->textCursor().position(), kSentence.size());
    }

    // Recognised text is shown as it is, never as markup.
    void markupInTheTextStaysText()
    {
        dialog->setSpeechText(QStringLiteral("<b>bold</b> & <i>more</i>"));
        QCOMPARE(dialog->textEdit->toPlainText(), QStringLiteral("<b>bold</b> & <i>more</i>"));
    }

    void playPauseAndSpeeds()
    {
        QCOMPARE(dialog->player->playbackRate(), 1.0);
        startPlaying();
        QVERIFY(!dialog->radioButton_3->isEnabled());
        dialog->btn_bofang->click();
        QCOMPARE(dialog->player->state(), QMediaPlayer::PausedState);
        QCOMPARE(dialog->btn_bofang->text(), " " + QStringLiteral("Play Audio"));
        QVERIFY(dialog->radioButton_3->isEnabled());
        dialog->radioButton_3->click();
        QCOMPARE(dialog->player->playbackRate(), 1.2);
        // Resuming plays what was made, without speaking it again.
        dialog->btn_bofang->click();
        QVERIFY(!dialog->synthesising());
        QVERIFY(playing(*dialog));
    }

    void draggingTheSliderPausesAndReleasingResumes()
    {
        startPlaying();
        emit dialog->horizontalSlider->sliderMoved(0);
        QCOMPARE(dialog->player->state(), QMediaPlayer::PausedState);
        emit dialog->horizontalSlider->sliderReleased();
        QVERIFY(playing(*dialog));
    }

    void changedTextAndFinishedAudioAreSpokenAgain()
    {
        startPlaying();
        dialog->btn_bofang->click();  // pause
        dialog->textEdit->setPlainText(QStringLiteral("Shadows grow long."));
        QSignalSpy states(dialog->player, &QMediaPlayer::stateChanged);
        dialog->btn_bofang->click();
        QVERIFY(speakingAnew(*dialog));
        QCOMPARE(dialog->lastText, QStringLiteral("Shadows grow long."));
        // The end of the audio shows Play again; the next press speaks anew.
        QTRY_VERIFY_WITH_TIMEOUT(playedToTheEnd(states), kWait);
        QCOMPARE(dialog->player->state(), QMediaPlayer::StoppedState);
        QCOMPARE(dialog->btn_bofang->text(), " " + QStringLiteral("Play Audio"));
        states.clear();
        dialog->btn_bofang->click();
        QVERIFY(speakingAnew(*dialog));
        QTRY_VERIFY_WITH_TIMEOUT(reported(states, QMediaPlayer::PlayingState) >= 0, kWait);
    }

    void exportWritesAWholeWavFile()
    {
        const QString text = QStringLiteral(
            "Light travels in straight lines. An opaque object in its way blocks the light and casts a shadow "
            "behind it. The lower the light, the longer the shadow.");
        dialog->setSpeechText(text);
        QSignalSpy exported(dialog.get(), &TextToSpeechDialog::exportTips);
        dialog->btn_daochu->click();
        QTRY_COMPARE_WITH_TIMEOUT(exported.count(), 1, kWait);
        const QString path = exported.at(0).at(0).toString();
        QVERIFY2(path.startsWith(saveDir + "/") && path.endsWith(".wav"), qPrintable(path));
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->player);
        const WavInfo wav = readWav(path);
        QVERIFY(wav.riffPcm);
        QCOMPARE(wav.channels, 1);
        QCOMPARE(wav.bits, 16);
        QVERIFY(wav.rate >= 16000);
        // Longer than the words take even at 250 words a minute, faster than
        // the synthesiser's normal speed (about 190 here), and not endless.
        const int words = text.split(' ').size();
        QVERIFY2(wav.seconds > words * 60.0 / 250.0, qPrintable(QString::number(wav.seconds)));
        QVERIFY(wav.seconds < words * 60.0 / 80.0);
    }

    void failedExportShowsTheHintAndStays()
    {
        const QString saved = saveDir;
        saveDir = unwritableFolder(saveFolder.filePath("denied"));  // a missing one is made again
        QSignalSpy exported(dialog.get(), &TextToSpeechDialog::exportTips);
        ShowCounter hint(dialog->failHint);
        dialog->btn_daochu->click();
        QTRY_VERIFY_WITH_TIMEOUT(hint.shown > 0, kWait);
        saveDir = saved;
        QCOMPARE(exported.count(), 0);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->btn_daochu->isEnabled());
    }

    void fullDiskHintSaysWhatCouldNotBeWritten_data()
    {
        QTest::addColumn<FullDiskWay>("way");
        for (FullDiskWay way : {FullDiskWay::FileSizeLimit, FullDiskWay::SmallDisk})
            QTest::newRow(fullDiskWayName(way)) << way;
    }

    // A full disk under the export, or under the temporary folder that
    // holds the audio to play: the hint says which and why, not "Speech
    // failed", and no file is left.
    void fullDiskHintSaysWhatCouldNotBeWritten()
    {
        QFETCH(FullDiskWay, way);
        FullFolder full(way, 0);
        if (full.path().isEmpty())
            QSKIP(qPrintable(full.whyNot()));
        const QString saved = saveDir;
        saveDir = full.path();
        QSignalSpy exported(dialog.get(), &TextToSpeechDialog::exportTips);
        ShowCounter hint(dialog->failHint);
        dialog->btn_daochu->click();
        QTRY_VERIFY_WITH_TIMEOUT(hint.shown == 1, kWait);
        saveDir = saved;
        const QString text = dialog->failHint->text();
        QVERIFY2(text.startsWith("Could not save " + full.path() + "/") && text.endsWith(".wav: disk full"),
                 qPrintable(text));
        QCOMPARE(exported.count(), 0);

        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(full.path()));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->btn_bofang->isEnabled(), kWait);
        dialog->btn_bofang->click();
        QTRY_VERIFY_WITH_TIMEOUT(hint.shown == 2, kWait);
        qputenv("XDG_RUNTIME_DIR", runtime);
        QCOMPARE(dialog->failHint->text(),
                 QString("Could not write to the temporary folder %1/tavrenix: disk full").arg(full.path()));
        QVERIFY(!playing(*dialog));
        QCOMPARE(full.files(), QStringList());
        QCOMPARE(QDir(full.path() + "/tavrenix").entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Nothing recognised, or the text cleared: the dialog says there is
    // nothing to read, and neither play nor export writes a silent file.
    void emptyTextSaysNothingToReadAndWritesNothing()
    {
        ShowCounter hint(dialog->failHint);
        dialog->setSpeechText(QString());
        QCOMPARE(hint.shown, 1);
        QCOMPARE(dialog->failHint->text(), QString("There is no text to read."));
        QSignalSpy exported(dialog.get(), &TextToSpeechDialog::exportTips);
        const QStringList before = QDir(saveDir).entryList(QDir::Files);
        dialog->textEdit->setPlainText(" \n ");
        for (QPushButton* button : {dialog->btn_daochu, dialog->btn_bofang}) {
            dialog->failHint->hide();
            button->click();
            QVERIFY(!dialog->synthesising());
            QVERIFY(dialog->failHint->isVisible());
            QCOMPARE(dialog->failHint->text(), QString("There is no text to read."));
        }
        QCOMPARE(exported.count(), 0);
        QVERIFY(dialog->isVisible());
        QCOMPARE(QDir(saveDir).entryList(QDir::Files), before);
    }

    void resetAsksForANewRecognition()
    {
        QSignalSpy reset(dialog.get(), &TextToSpeechDialog::sendResetText);
        dialog->btn_reset->click();
        QCOMPARE(reset.count(), 1);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->player);
        dialog->btn_bofang->click();  // nothing to play with any more
    }
};

QTEST_MAIN(TextToSpeechTest)
#include "texttospeech_qtest.moc"
