// The bar of a running recording, above the tool bar: the elapsed time,
// Mute/Unmute, Pause/Resume and End Recording. It records nothing itself:
// it reports the presses, and the main window drives the recorder.
#pragma once

#include <QDialog>
#include <QTime>

#include <functional>

class QTimer;

namespace Ui {
class RecordStartDialogClass;
}

class RecordStartDialog : public QDialog {
    Q_OBJECT

public:
    // Counts from the moment it is built.
    explicit RecordStartDialog(QWidget* parent);
    ~RecordStartDialog() override;
    // Asked five times a second; true ends the count and reports writeFailed once.
    void setWriteFailedCheck(std::function<bool()> check);
    // A recording without sound has nothing to mute: the bar leaves Mute out
    // and closes up.
    void leaveOutMute();

    Ui::RecordStartDialogClass* ui;

signals:
    void record_dialog_mute();
    void record_dialog_unmute();
    void record_dialog_pause();
    void record_dialog_resume();
    void record_dialog_stop();
    // The recording's file could not be written: ending it is up to the owner.
    void record_dialog_writeFailed();

private:
    void styleWidgets();
    void tick();
    void checkWrite();
    void togglePause();
    void toggleMute();

    QTimer* tickTimer;
    std::function<bool()> writeFailed;
    bool writeReported = false;
    QTime elapsed{0, 0, 0};
    bool paused = false;
    bool muted = false;
};
