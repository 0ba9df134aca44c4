#include "mediaprobe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cmath>
#include <cstring>

std::optional<StreamInfo> MediaInfo::stream(const QString& type) const
{
    for (const StreamInfo& s : streams)
        if (s.type == type)
            return s;
    return std::nullopt;
}

QByteArray runTool(const QString& program, const QStringList& arguments, bool* ok)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    const bool success = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = success;
    return success ? process.readAllStandardOutput() : QByteArray();
}

MediaInfo probeMedia(const QString& path)
{
    MediaInfo info;
    bool ok = false;
    const QByteArray out = runTool(
        "ffprobe",
        {"-v", "error", "-count_frames", "-count_packets", "-show_streams", "-show_format", "-of", "json", path}, &ok);
    if (!ok)
        return info;
    const QJsonObject root = QJsonDocument::fromJson(out).object();
    info.readable = root.contains("format");
    info.duration = root.value("format").toObject().value("duration").toString().toDouble();
    for (const QJsonValue& v : root.value("streams").toArray()) {
        const QJsonObject o = v.toObject();
        StreamInfo s;
        s.type = o.value("codec_type").toString();
        s.codec = o.value("codec_name").toString();
        s.width = o.value("width").toInt();
        s.height = o.value("height").toInt();
        s.frames = o.value(s.type == "video" ? "nb_read_frames" : "nb_read_packets").toString().toInt();
        s.duration = o.value("duration").toString().toDouble();
        s.frameRate = o.value("r_frame_rate").toString();
        info.streams << s;
    }
    return info;
}

QImage decodeFrameAt(const QString& path, double seconds)
{
    const MediaInfo info = probeMedia(path);
    const auto video = info.stream("video");
    if (!video)
        return QImage();
    const QByteArray raw = runTool("ffmpeg", {"-v", "error", "-ss", QString::number(seconds, 'f', 3), "-i", path,
                                              "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    const int bytes = video->width * video->height * 3;
    if (raw.size() < bytes)
        return QImage();
    QImage image(reinterpret_cast<const uchar*>(raw.constData()), video->width, video->height, video->width * 3,
                 QImage::Format_RGB888);
    return image.copy();
}

QVector<qint16> decodeSoundMono(const QString& path, int rate)
{
    const QByteArray raw = runTool(
        "ffmpeg", {"-v", "error", "-i", path, "-vn", "-ac", "1", "-ar", QString::number(rate), "-f", "s16le", "-"});
    QVector<qint16> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.constData(), size_t(samples.size()) * 2);
    return samples;
}

double rmsLevel(const QVector<qint16>& samples, int from, int to)
{
    if (from < 0)
        from = 0;
    if (to > samples.size())
        to = samples.size();
    if (to <= from)
        return 0;
    double sum = 0;
    for (int i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / (to - from));
}
