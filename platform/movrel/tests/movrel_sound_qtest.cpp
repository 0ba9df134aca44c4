// Recordings with sound, from the test tone that TAVRENIX_AUDIO=tone puts in
// place of the machine's inputs.
#include "framefeeder.h"
#include "mediaprobe.h"
#include "movrel.h"
#include "qtaudiosource.h"
#include "recording.h"
#include "recordingclock.h"
#include "tonesource.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// The recording's clock is the test's, and the tone follows it: each frame
// fed moves it one frame time on, and the test waits for the tone's sound
// of that time before it goes on. What is recorded then does not follow
// the machine's load.
constexpr int64_t kFrameUs = 33333;
std::atomic<int64_t> g_nowUs{0};
constexpr int kWaitMs = 60000;  // bound only: waits end as soon as their condition holds
constexpr int64_t kToneChunkUs = 20000;
constexpr int kProbeRate = 8000;
constexpr double kDurationSlack = 0.04;
// The sound's length counts from the file's start, before the two frames
// the video's reordering puts ahead of its first picture (0.067 s).
constexpr double kSoundSlack = 0.1;
// The tone's amplitude is 12000: its level is about 8500.
constexpr double kLoud = 3000;
constexpr double kQuiet = 100;

QByteArray local(const QString& path)
{
    return QFile::encodeName(path);
}

double seconds(int64_t us)
{
    return us / 1e6;
}

// Until the running tone has delivered its sound up to the clock's time
// (less the chunk it is filling).
bool toneCaughtUp()
{
    return QTest::qWaitFor([] { return movrel::toneDeliveredUntil() > g_nowUs.load() - kToneChunkUs; }, kWaitMs);
}

// Feeds count frames, the clock moving one frame time after each and the
// tone's sound following it; false when the tone stopped following.
bool feed(int count)
{
    for (int i = 0; i < count; ++i) {
        SyntheticFrame f = makeFrame(160, 120, Qt::gray, i);
        Movrel_VideoCap_writrDate(reinterpret_cast<unsigned char*>(f.bgr.data()), 0, 0, 0);
        g_nowUs += kFrameUs;
        if (movrel::toneDeliveredUntil() >= 0 && !toneCaughtUp())
            return false;
    }
    return true;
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
    void initTestCase()
    {
        movrel::setRecordingTimeSource([] { return g_nowUs.load(); });
        movrel::setFeedsWaitForEncoder(true);
    }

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
        const int64_t start = g_nowUs;
        QCOMPARE(Movrel_VideoCap_start(160, 120, 30, 0, 1, local(file).constData()), int(MOVREL_OK));
        QVERIFY(feed(30));
        const double recorded = seconds(g_nowUs - start);
        Movrel_VideoCap_stop();
        const MediaInfo info = probeMedia(file);
        const auto video = info.stream("video");
        const auto audio = info.stream("audio");
        QVERIFY(video && audio);
        QCOMPARE(audio->codec, QString("aac"));
        QVERIFY2(qAbs(video->duration - recorded) < kDurationSlack,
                 qPrintable(QString("video %1 s, recorded %2 s").arg(video->duration).arg(recorded)));
        QVERIFY2(qAbs(audio->duration - recorded) < kSoundSlack,
                 qPrintable(QString("sound %1 s, recorded %2 s").arg(audio->duration).arg(recorded)));
        QVERIFY2(qAbs(audio->duration - video->duration) < kSoundSlack,
                 qPrintable(QString("sound %1 s, video %2 s").arg(audio->duration).arg(video->duration)));
        const QVector<qint16> sound = decodeSoundMono(file, kProbeRate);
        QVERIFY(level(sound, 0.1, recorded - 0.1) > kLoud);
    }

    // Mute takes effect at once and only while it lasts; pause drops sound
    // and pictures alike, so both tracks stay as long as the unpaused time.
    void muteSilencesAndPauseLeavesOut()
    {
        const QString file = dir_.filePath("muted.mp4");
        const int64_t start = g_nowUs;
        const auto now = [start] { return seconds(g_nowUs - start); };
        QCOMPARE(Movrel_VideoCap_start(160, 120, 30, 0, 1, local(file).constData()), int(MOVREL_OK));
        QVERIFY(feed(15));
        Movrel_VideoCap_mute();
        const double mutedAt = now();
        QVERIFY(feed(15));
        Movrel_VideoCap_unmute();
        const double unmutedAt = now();
        QVERIFY(feed(15));
        Movrel_VideoCap_pause();
        const double paused = 0.4;
        g_nowUs += int64_t(paused * 1e6);
        QVERIFY(toneCaughtUp());
        Movrel_VideoCap_resume();
        QVERIFY(feed(10));
        const double recorded = now() - paused;
        Movrel_VideoCap_stop();

        const MediaInfo info = probeMedia(file);
        const auto video = info.stream("video");
        const auto audio = info.stream("audio");
        QVERIFY(video && audio);
        const QString durations =
            QString("sound %1 s, video %2 s, recorded %3 s").arg(audio->duration).arg(video->duration).arg(recorded);
        QVERIFY2(qAbs(audio->duration - recorded) < kSoundSlack, qPrintable(durations));
        QVERIFY2(qAbs(video->duration - recorded) < kDurationSlack, qPrintable(durations));

        const QVector<qint16> sound = decodeSoundMono(file, kProbeRate);
        const double before = level(sound, 0.1, mutedAt - 0.1);
        const double muted = level(sound, mutedAt + 0.1, unmutedAt - 0.1);
        const double after = level(sound, unmutedAt + 0.15, unmutedAt + 0.4);
        const double resumed = level(sound, recorded - 0.3, recorded - 0.1);
        QVERIFY2(before > kLoud && muted < kQuiet && after > kLoud && resumed > kLoud,
                 qPrintable(QString("levels %1 / %2 / %3 / %4").arg(before).arg(muted).arg(after).arg(resumed)));
    }

    void inputOutsideTheListRecordsWithoutSound()
    {
        const QString file = dir_.filePath("nosound.mp4");
        QCOMPARE(Movrel_VideoCap_start(160, 120, 30, 3, 1, local(file).constData()), int(MOVREL_OK));
        QVERIFY(feed(10));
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
