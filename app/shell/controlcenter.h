// The one camera controller: opens camera 0 through the camera layer, lists
// its resolutions, focuses once, turns every delivered frame into an upright
// QImage for the main window, and wraps the recorder for the recording tool.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>

class ControlCenter : public QObject {
    Q_OBJECT

public:
    // The parent is ignored: the controller has none.
    explicit ControlCenter(QObject* parent = nullptr);
    // Closes the camera (joining its thread) and stops a camera recording, so
    // no frame reaches a controller that is gone.
    ~ControlCenter() override;

    // GUI thread only, like everything here but frameCallback.
    int init();
    // True when the camera opened and its stream started; otherwise
    // sendStreamEnded follows, as for a stream that ends.
    bool openCamera(int index);
    void changeResolution(int index);
    void closeCamera();
    QStringList resolutionList();
    QString extraResolution();
    void focusOnce();

    int videoCapStart(int width, int height, int fps, int audioIndex, int quality, const QString& path);
    // The recorder's MovrelStatus: MOVREL_OK only for a whole file.
    int videoCapStop();
    int screenCapStart(int width, int height, int fps, int audioIndex, int quality, const QString& path);
    int screenCapStop();
    void screenCapPause(bool pause);
    void screenCapMute(bool mute);

    // Registered with the camera layer; runs on its thread for every frame,
    // and once with a null frame when the stream ends by itself.
    static void frameCallback(unsigned char* bgr, int unused, int width, int height);

    // The size of the last frame delivered since the camera was opened, as
    // the recorder is fed it (before the view's turn); empty before the
    // first frame. Any thread.
    QSize lastFrameSize() const;

    // A bottom-up BGR frame (rows of width * 3 bytes) as an upright RGB888
    // image of its own.
    static QImage uprightImage(const unsigned char* bgr, int width, int height);

    // The camera mode a resolution list position stands for. With the extra
    // entry at position 0 that entry means the largest mode and position i
    // the mode i - 1; otherwise positions are modes.
    int modeIndexFor(int listIndex);

    bool opened = false;
    // Written on the GUI thread, read on the camera thread for every frame.
    std::atomic<bool> recording{false};
    QString pidText;
    QString vidText;

    // Set by init, read by frameCallback; cleared when the controller goes.
    static std::atomic<ControlCenter*> s_instance;

signals:
    void sendHasDevice(bool flag);
    void sendVideoFrame(QImage image);
    // The open camera's stream ended by itself (the camera went away, even
    // for a moment) or never started; the camera is closed by now.
    void sendStreamEnded();

private:
    void readCameraIds();
    // On the GUI thread: acts on an end only while the camera it came from
    // is still the one open.
    void streamEnded(quint64 generation);
    void reportStreamEnd();

    // Counts the opens, so an end queued by an earlier stream is told apart.
    std::atomic<quint64> openGeneration{0};

    // Width in the high half, height in the low: one frame's two sides are
    // read together.
    std::atomic<quint64> frameSides{0};
};
