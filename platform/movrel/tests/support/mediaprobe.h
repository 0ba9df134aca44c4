// Reading recordings and PDF files back with their own command-line tools.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

struct StreamInfo {
    QString type;  // "video" or "audio"
    QString codec;
    int width = 0;
    int height = 0;
    int frames = 0;     // decoded frames (video) or packets read (audio)
    QString frameRate;  // as the file states it, "30/1"
    double duration = 0;
};

struct MediaInfo {
    bool readable = false;
    double duration = 0;
    QList<StreamInfo> streams;

    // A copy, so it outlives a temporary MediaInfo.
    std::optional<StreamInfo> stream(const QString& type) const;
};

// Runs a tool with an argument vector; its standard output, or empty on failure.
QByteArray runTool(const QString& program, const QStringList& arguments, bool* ok = nullptr);

MediaInfo probeMedia(const QString& path);

// The durations an MP4 file's header states, in seconds, as players that
// trust the header read them: the movie's (mvhd) and each track's (tkhd).
struct Mp4HeaderDurations {
    double movie = -1;
    QList<double> tracks;
};
Mp4HeaderDurations readMp4HeaderDurations(const QString& path);

// The video frame nearest to the given time, as RGB.
QImage decodeFrameAt(const QString& path, double seconds);

// The sound mixed to mono at the given rate, 16-bit samples.
QVector<qint16> decodeSoundMono(const QString& path, int rate);

// Root-mean-square level of samples [from, to).
double rmsLevel(const QVector<qint16>& samples, int from, int to);
