// The read-aloud dialog: the recognised text in an editable box, spoken into
// a WAV file and played with a progress slider and three speeds; the text can
// be enlarged or reduced, exported as a WAV file, or thrown away to recognise
// the picture again. A frameless window over the whole screen that blocks the
// program's other windows. Speech is synthesised on a pool thread while a
// loading overlay shows; the dialog never includes the main window.
#pragma once

#include <QDialog>
#include <QFont>
#include <QFutureWatcher>
#include <QPixmap>
#include <QString>

#include "speechsynth.h"

class QLabel;
class QMediaPlayer;
class QPushButton;
class QRadioButton;
class QSlider;
class QTextEdit;
class QToolButton;
class OCRLoading;

class TextToSpeechDialog : public QDialog {
    Q_OBJECT

public:
    explicit TextToSpeechDialog(QWidget* parent = nullptr);
    ~TextToSpeechDialog() override;

    void setSpeechText(const QString& text);

    // The form.
    QWidget* widget = nullptr;
    QWidget* widget_title = nullptr;
    QLabel* label_title = nullptr;
    QToolButton* btn_close = nullptr;
    QTextEdit* textEdit = nullptr;
    QWidget* widget_bottom = nullptr;
    QPushButton* btn_reset = nullptr;
    QPushButton* btn_jian = nullptr;
    QPushButton* btn_jia = nullptr;
    QWidget* widget_right_1 = nullptr;
    QWidget* widget_right_2 = nullptr;
    QLabel* label = nullptr;
    QRadioButton* radioButton_1 = nullptr;
    QRadioButton* radioButton_2 = nullptr;
    QRadioButton* radioButton_3 = nullptr;
    QSlider* horizontalSlider = nullptr;
    QPushButton* btn_bofang = nullptr;
    QPushButton* btn_daochu = nullptr;
    // Shown when speaking or exporting failed, or there is nothing to read.
    QLabel* failHint = nullptr;

    int fontPointSize = 9;
    QString sliderStyle;
    QMediaPlayer* player = nullptr;
    QString lastText;
    QFont font;

signals:
    void sendResetText();
    void exportTips(QString s);

public slots:
    void bofang();
    void fn_position(qint64 pos);
    void fn_duration(qint64 duration);
    void fn_slider_move();
    void fn_slider_release();

public:
    void setPlayButtonState(bool notPlaying);
    void changeFontSize(bool larger);
    // Starts speaking the text box's text into the preview file (preview) or
    // a new export file; returns that path. The answer comes in
    // fn_textToAudio_finish.
    QString fn_textToAudio(bool preview);
    // Whether a synthesis is running.
    bool synthesising() const { return synthesis.isRunning(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void connectForm();
    void checkSpeech();
    void fn_textToAudio_finish();
    void resetAndClose();
    void exportAudio();
    void setSpeechControlsEnabled(bool enabled);
    void showFailHint(const QString& text);
    // True, with the hint, when the text box holds nothing to speak.
    bool nothingToRead();

    QFutureWatcher<speech::Result> synthesis;
    bool synthesisIsPreview = false;
    QString synthesisPath;
    bool speechWorks = false;
    OCRLoading* busy = nullptr;
    QPixmap behind;  // the main window, drawn dimmed under the panel
};
