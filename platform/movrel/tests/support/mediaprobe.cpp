/*
 * Measures finished media files so that tests can compare them with what was recorded. Stream
 * facts, pictures and sound come from ffprobe and ffmpeg, all started through runTool, whose empty
 * result on failure turns into an unreadable MediaInfo, a null image or no samples. A picture
 * needs a probe first, since the raw bytes carry no size of their own. The MP4 header durations
 * are parsed here directly from the file's boxes, without either tool.
 */
#include "mediaprobe.h"

#include <QFile>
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
    // False as well when the program can't be started or runs longer than a minute; the QProcess
    // destructor then kills what is still running.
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
        // ffprobe writes these counts as JSON strings, so toInt() straight on the value would give
        // 0.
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
    // rgb24 comes without row padding: a 64 x 48 picture is 9216 bytes. Fewer than that, as with a
    // time past the end, means no whole picture was decoded.
    const int bytes = video->width * video->height * 3;
    if (raw.size() < bytes)
        return QImage();
    QImage image(reinterpret_cast<const uchar*>(raw.constData()), video->width, video->height, video->width * 3,
                 QImage::Format_RGB888);
    // The image above only borrows raw's memory, which is gone on return, so the caller gets a
    // deep copy.
    return image.copy();
}

QVector<qint16> decodeSoundMono(const QString& path, int rate)
{
    const QByteArray raw = runTool(
        "ffmpeg", {"-v", "error", "-i", path, "-vn", "-ac", "1", "-ar", QString::number(rate), "-f", "s16le", "-"});
    // Two bytes a sample; the division drops an odd last byte, and the copy below stays within
    // raw.
    QVector<qint16> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.constData(), size_t(samples.size()) * 2);
    return samples;
}

double rmsLevel(const QVector<qint16>& samples, int from, int to)
{
    // A range reaching outside the samples is cut to them, and an empty one counts as silence,
    // which also keeps the division below from dividing by zero.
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

namespace {

quint64 bigEndian(const QByteArray& bytes, qint64 at, int size)
{
    // Stops at the end of the data instead of reading past it. The bytes 00 00 03 E8 give 1000.
    quint64 value = 0;
    for (int i = 0; i < size && at + i < bytes.size(); ++i)
        value = (value << 8) | quint8(bytes.at(int(at + i)));
    return value;
}

// A full box's duration field: after version and flags, two times and, for
// mvhd, the time scale; for tkhd, the track id and a reserved word.
quint64 durationField(const QByteArray& bytes, qint64 body, bool trackHeader)
{
    const bool wide = bytes.at(int(body)) == 1;
    const int timeSize = wide ? 8 : 4;
    // Version 0 has 4-byte times, so the duration sits at body + 16 in mvhd and body + 20 in tkhd;
    // version 1 has 8-byte times, giving 24 and 28.
    const qint64 at = body + 4 + 2 * timeSize + (trackHeader ? 8 : 4);
    return bigEndian(bytes, at, timeSize);
}

void readBoxes(const QByteArray& bytes, qint64 from, qint64 to, Mp4HeaderDurations* out, quint64* timeScale)
{
    while (from + 8 <= to) {
        // A size covers the header too. The value 1 means the real size follows the type in 8
        // bytes, and 0 means the box runs to the end of its surroundings.
        qint64 size = qint64(bigEndian(bytes, from, 4));
        const QByteArray type = bytes.mid(int(from + 4), 4);
        qint64 header = 8;
        if (size == 1) {
            size = qint64(bigEndian(bytes, from + 8, 8));
            header = 16;
        } else if (size == 0) {
            size = to - from;
        }
        // Ends the walk on a size that would not move it past the header or would leave the
        // enclosing box; durations found so far are kept.
        if (size < header || from + size > to)
            return;
        const qint64 body = from + header;
        if (type == "moov" || type == "trak") {
            readBoxes(bytes, body, from + size, out, timeScale);
        } else if (type == "mvhd") {
            const bool wide = bytes.at(int(body)) == 1;
            *timeScale = bigEndian(bytes, body + 4 + 2 * (wide ? 8 : 4), 4);
            // Track durations count in the movie's time scale, so the mvhd has to be met before a
            // tkhd. With a zero scale movie stays at -1 and no track is listed.
            if (*timeScale)
                out->movie = double(durationField(bytes, body, false)) / double(*timeScale);
        } else if (type == "tkhd" && *timeScale) {
            out->tracks << double(durationField(bytes, body, true)) / double(*timeScale);
        }
        from += size;
    }
}

}  // namespace

Mp4HeaderDurations readMp4HeaderDurations(const QString& path)
{
    Mp4HeaderDurations out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = file.readAll();
    quint64 timeScale = 0;
    readBoxes(bytes, 0, bytes.size(), &out, &timeScale);
    return out;
}
