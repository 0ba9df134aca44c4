#include "controlcenter.h"

#include "appcontext.h"
#include "settings.h"
#include "dorvix.h"
#include "movrel.h"

#include <QDebug>
#include <QFile>
#include <QThread>

std::atomic<ControlCenter*> ControlCenter::s_instance{nullptr};

namespace {

// The four models whose list starts with an extra, larger entry. The layer's
// "PID" text is the USB vendor id and its "VID" text the product id.
struct ExtraEntry {
    const char* pid;
    const char* vid;
    const char* entry;
};
const ExtraEntry kExtraEntries[] = {
    {"e3a9", "a3c1", "4633 x 3475"},
    {"e3a9", "a3c2", "4336 x 3252"},
    {"e3a9", "a3c3", "5785 x 4339"},
    {"e3a9", "a3c4", "6000 x 4500"},
};

constexpr unsigned long kFramePauseMs = 30;

int largestMode()
{
    int best = 0;
    qint64 bestArea = -1;
    for (int i = 0; i < eGetResCount(0); ++i) {
        const qint64 area = qint64(eGetResWidth(0, i)) * eGetResHeight(0, i);
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

}  // namespace

ControlCenter::ControlCenter(QObject* /*parent*/) : QObject(nullptr)
{}

ControlCenter::~ControlCenter()
{
    if (recording)
        videoCapStop();
    if (opened)
        closeCamera();
    ControlCenter* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

int ControlCenter::init()
{
    s_instance = this;
    AppContext* ctx = AppContext::instance();
    ctx->deviceKind = 0;
    eInitLib();
    const int count = eGetCameraCount();
    if (count > 0) {
        ctx->deviceKind = 0;
        openCamera(readResolutionIndex(settingkeys::resolutionTeaching, 0));
        readCameraIds();
        qDebug() << vidText;
        qDebug() << pidText;
    }
    return count;
}

void ControlCenter::readCameraIds()
{
    vidText = QString::fromUtf8(eGetCameraVID(0));
    pidText = QString::fromUtf8(eGetCameraPID(0));
}

bool ControlCenter::openCamera(int index)
{
    const int r = eOpenCamera(0, 0);
    // After the open, which joined any earlier stream: an end that stream
    // reported carries the generation before this one.
    ++openGeneration;
    qDebug() << "open video:" << r;
    // The ids of the camera just opened decide what the list positions mean,
    // also on the first open, before init has copied them.
    if (r == 0)
        readCameraIds();
    eSetResolution(0, modeIndexFor(index));
    frameSides = 0;  // the new mode's size is known from its first frame
    const bool streaming = r == 0 && hSetVideoCB(0, &ControlCenter::frameCallback) == 0;
    if (!streaming) {
        // Gone again between the count and the open: not a working camera,
        // so the window must not show one.
        closeCamera();
        reportStreamEnd();
        return false;
    }
    emit sendHasDevice(true);
    AppContext::instance()->cameraOpen = true;
    opened = true;
    return true;
}

void ControlCenter::reportStreamEnd()
{
    const quint64 generation = openGeneration.load();
    QMetaObject::invokeMethod(
        this, [this, generation] { streamEnded(generation); }, Qt::QueuedConnection);
}

void ControlCenter::streamEnded(quint64 generation)
{
    if (generation != openGeneration.load())
        return;  // a later open replaced that stream
    qDebug() << "camera stream ended";
    closeCamera();
    emit sendStreamEnded();
}

void ControlCenter::changeResolution(int index)
{
    if (!opened)
        return;
    eCloseCamera(0);
    opened = false;
    openCamera(index);
}

void ControlCenter::closeCamera()
{
    eCloseCamera(0);
    ++openGeneration;  // an end the joined stream reported is stale now
    opened = false;
    frameSides = 0;
}

QSize ControlCenter::lastFrameSize() const
{
    const quint64 sides = frameSides.load();
    return QSize(int(sides >> 32), int(sides & 0xffffffffu));
}

QStringList ControlCenter::resolutionList()
{
    QStringList list;
    if (!opened)
        return list;
    const int count = eGetResCount(0);
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("%1 x %2").arg(eGetResWidth(0, i)).arg(eGetResHeight(0, i));
    const QString extra = extraResolution();
    if (count > 0 && !extra.isEmpty())
        list.insert(0, extra);
    return list;
}

QString ControlCenter::extraResolution()
{
    const QString pid = pidText.toLower();
    const QString vid = vidText.toLower();
    for (const ExtraEntry& e : kExtraEntries) {
        if (pid == QLatin1String(e.pid) && vid == QLatin1String(e.vid))
            return QString::fromLatin1(e.entry);
    }
    return QString();
}

int ControlCenter::modeIndexFor(int listIndex)
{
    if (extraResolution().isEmpty())
        return listIndex;
    return listIndex <= 0 ? largestMode() : listIndex - 1;
}

void ControlCenter::focusOnce()
{
    const AppContext* ctx = AppContext::instance();
    if (ctx->deviceKind != 0 || !ctx->cameraOpen)
        return;
    eSetCameraProp(0, 1, 7, 0);
    eSetCameraProp(0, 1, 7, 1);
}

int ControlCenter::videoCapStart(int width, int height, int fps, int audioIndex, int quality, const QString& path)
{
    const int r = Movrel_VideoCap_start(width, height, fps, audioIndex, quality, QFile::encodeName(path).constData());
    // Only a recording that runs is fed.
    recording = r == MOVREL_OK;
    return r;
}

int ControlCenter::videoCapStop()
{
    recording = false;
    return Movrel_VideoCap_stop();
}

int ControlCenter::screenCapStart(int width, int height, int fps, int audioIndex, int quality, const QString& path)
{
    return Movrel_ScreenCap_start(width, height, fps, audioIndex, quality, QFile::encodeName(path).constData());
}

int ControlCenter::screenCapStop()
{
    return Movrel_ScreenCap_stop();
}

void ControlCenter::screenCapPause(bool pause)
{
    if (pause)
        Movrel_ScreenCap_pause();
    else
        Movrel_ScreenCap_resume();
}

void ControlCenter::screenCapMute(bool mute)
{
    if (mute)
        Movrel_ScreenCap_mute();
    else
        Movrel_ScreenCap_unmute();
}

QImage ControlCenter::uprightImage(const unsigned char* bgr, int width, int height)
{
    // Turning the bottom-up rows over and swapping red and blue gives the
    // same picture as swap, mirror and half turn one after the other, in two
    // passes instead of three; the swap works in place on the owned copy.
    const QImage bottomUp(bgr, width, height, width * 3, QImage::Format_RGB888);
    return bottomUp.mirrored(false, true).rgbSwapped();
}

void ControlCenter::frameCallback(unsigned char* bgr, int /*unused*/, int width, int height)
{
    ControlCenter* self = s_instance.load();
    if (!self)
        return;
    if (!bgr) {
        // The end is queued to the GUI thread: closing the camera from here
        // would join this very thread.
        self->reportStreamEnd();
        return;
    }
    if (width <= 0 || height <= 0)
        return;
    const QImage image = uprightImage(bgr, width, height);
    self->frameSides = (quint64(width) << 32) | quint64(height);
    if (self->recording) {
        const QImage bgrCopy = image.convertToFormat(QImage::Format_BGR888);
        Movrel_VideoCap_writeFrame(bgrCopy.constBits(), width, height, bgrCopy.bytesPerLine());
    }
    emit self->sendVideoFrame(image);
    QThread::msleep(kFramePauseMs);
}
