// Recordings with sound, from the test tone that TAVRENIX_AUDIO=tone puts in
// place of the machine's inputs.
#include "framefeeder.h"
#include "mediaprobe.h"
#include "movrel.h"
#include "qtaudiosource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kInterval = 33;
constexpr int kProbeRate = 8000;
constexpr double kDurationSlack = 0.25;
// The tone's amplitude is 12000: its level is about 8500.
constexpr double kLoud = 3000;
constexpr double kQuiet = 100;

QByteArray local(const QString& path)
{
    return QFile::encodeName(path);
}

double feed(int count)
{
    return feedFrames(count, kInterval, [](int i) {
        SyntheticFrame f = makeFrame(160, 120, Qt::gray, i);
        Movrel_VideoCap_writrDate(reinterpret_cast<unsigned char*>(f.bgr.data()), 0, 0, 0);
    });
}

double level(const QVector<qint16>& sound, double from, double to)
{
    return rmsLevel(sound, int(from * kProbeRate), int(to * kProbeRate));
}

}  // namespace

class MovrelSoundTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void cleanup() { Movrel_VideoCap_stop(); }

    void listHoldsTheInputsBetweenInitAndUninit()
    {
        Movrel_Audio_init();
        QCOMPARE(Movrel_Audio_Count(), 1);
        QCOMPARE(QString::fromLocal8Bit(Movrel_Audio_getName(0).c_str()), QString("Test tone"));
        QCOMPARE(Movrel_Audio_getName(1), std::string());
        QCOMPARE(Movrel_Audio_getName(-1), std::string());
        Movrel_Audio_uninit();
        QCOMPARE(Movrel_Audio_Count(), 0);
    }

    void soundRunsAlongTheVideo()
    {
        const QString file = dir_.filePath("sound.mp4");
        QCOMPARE(Movrel_VideoCap_start(160, 120, 30, 0, 1, local(file).constData()), int(MOVREL_OK));
        const double wall = feed(30);
        Movrel_VideoCap_stop();
        const MediaInfo info = probeMedia(file);
        const auto video = info.stream("video");
        const auto audio = info.stream("audio");
        QVERIFY(video && audio);
        QCOMPARE(audio->codec, QString("aac"));
        QVERIFY2(qAbs(audio->duration - wall) < kDurationSlack,
                 qPrintable(QString("sound %1 s, wall %2 s").arg(audio->duration).arg(wall)));
        QVERIFY2(qAbs(audio->duration - video->duration) < kDurationSlack,
                 qPrintable(QString("sound %1 s, video %2 s").arg(audio->duration).arg(video->duration)));
        const QVector<qint16> sound = decodeSoundMono(file, kProbeRate);
        QVERIFY(level(sound, 0.3, 0.7) > kLoud);
    }

    // Mute takes effect at once and only while it lasts; pause drops sound
    // and pictures alike, so both tracks stay as long as the unpaused time.
    void muteSilencesAndPauseLeavesOut()
    {
        const QString file = dir_.filePath("muted.mp4");
        QCOMPARE(Movrel_VideoCap_start(160, 120, 30, 0, 1, local(file).constData()), int(MOVREL_OK));
        QElapsedTimer clock;
        clock.start();
        feed(15);
        Movrel_VideoCap_mute();
        const double mutedAt = clock.elapsed() / 1000.0;
        feed(15);
        Movrel_VideoCap_unmute();
        const double unmutedAt = clock.elapsed() / 1000.0;
        feed(15);
        Movrel_VideoCap_pause();
        QElapsedTimer pause;
        pause.start();
        QThread::msleep(400);
        const double paused = pause.elapsed() / 1000.0;
        Movrel_VideoCap_resume();
        feed(10);
        const double wall = clock.elapsed() / 1000.0;
        Movrel_VideoCap_stop();

        const MediaInfo info = probeMedia(file);
        const auto video = info.stream("video");
        const auto audio = info.stream("audio");
        QVERIFY(video && audio);
        const QString durations = QString("sound %1 s, video %2 s, wall %3 s, paused %4 s")
                                      .arg(audio->duration)
                                      .arg(video->duration)
                                      .arg(wall)
                                      .arg(paused);
        QVERIFY2(qAbs(audio->duration - (wall - paused)) < kDurationSlack, qPrintable(durations));
        QVERIFY2(qAbs(video->duration - (wall - paused)) < kDurationSlack, qPrintable(durations));

        const QVector<qint16> sound = decodeSoundMono(file, kProbeRate);
        const double before = level(sound, 0.1, mutedAt - 0.1);
        const double muted = level(sound, mutedAt + 0.1, unmutedAt - 0.1);
        const double after = level(sound, unmutedAt + 0.15, unmutedAt + 0.4);
        QVERIFY2(before > kLoud && muted < kQuiet && after > kLoud,
                 qPrintable(QString("levels %1 / %2 / %3").arg(before).arg(muted).arg(after)));
    }

    void inputOutsideTheListRecordsWithoutSound()
    {
        const QString file = dir_.filePath("nosound.mp4");
        QCOMPARE(Movrel_VideoCap_start(160, 120, 30, 3, 1, local(file).constData()), int(MOVREL_OK));
        feed(10);
        Movrel_VideoCap_stop();
        const MediaInfo info = probeMedia(file);
        QVERIFY(info.stream("video"));
        QVERIFY(!info.stream("audio"));
    }

    // A second start replaces the first capture: its worker, which holds
    // the first sink, goes with its thread.
    void secondStartLeavesNothingOfTheFirst()
    {
        QAudioFormat format;
        format.setSampleRate(48000);
        format.setChannelCount(1);
        format.setSampleSize(16);
        format.setCodec("audio/pcm");
        format.setByteOrder(QAudioFormat::LittleEndian);
        format.setSampleType(QAudioFormat::SignedInt);
        movrel::QtAudioSource source(QAudioDeviceInfo::defaultInputDevice(), format, movrel::AudioFormat{});
        const auto first = std::make_shared<int>(1);
        const auto second = std::make_shared<int>(2);
        source.start([first](const uint8_t*, size_t) {});
        source.start([second](const uint8_t*, size_t) {});
        QCOMPARE(first.use_count(), 1L);
        source.stop();
        QCOMPARE(second.use_count(), 1L);
    }
};

QTEST_MAIN(MovrelSoundTest)
#include "movrel_sound_qtest.moc"
