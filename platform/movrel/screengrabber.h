// Grabs the screen at the recording's rate. Screen grabs work only on the
// GUI thread, so the grabber and its timer live there.
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

namespace movrel {

class Recording;

class ScreenGrabber : public QObject {
    Q_OBJECT
public:
    ScreenGrabber(std::shared_ptr<Recording> recording, int fps);
    // Grabs at once, then at every tick.
    void begin();

private:
    void grab();

    std::shared_ptr<Recording> recording_;
    QTimer timer_;
};

}  // namespace movrel
