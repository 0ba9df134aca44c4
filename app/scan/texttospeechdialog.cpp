/*
 * Shows recognised text for editing, reads it aloud and exports it as audio. Both uses share one
 * background synthesis that writes a file: when it ends, a preview is loaded into the player,
 * while an export is announced by signal and closes the dialog. The preview flag and path stored
 * at the start tell the finishing step which use it was, so runs must not overlap. Player signals
 * move the slider and set the play button, and dragging the slider pauses and then seeks. The
 * player pointer becomes null once an export or a reset has ended playback.
 */
#include "texttospeechdialog.h"

#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtConcurrent>

#include "appcontext.h"
#include "closedialog.h"
#include "ocrloading.h"
#include "readaloud.h"
#include "savefailure.h"
#include "speechsynth.h"

namespace {

constexpr int kMinPointSize = 9;
constexpr int kMaxPointSize = 48;
constexpr int kFailHintMs = 5000;

const char kSliderStyle[] =
    "QSlider::handle:horizontal{width:20px;height:10px;margin:-8px 0;border:2px solid #0096D6;"
    "border-radius: 12px;background-color:#FFFFFF;}QSlider::groove:horizontal{height:8px;margin:10px 0;"
    "border: none;border-radius: 4px;background-color:#ABABAB;}QSlider::sub-page:horizontal{border:none;"
    "height:8px;margin:10px 0;border-top-left-radius:4px;border-bottom-left-radius:4px;"
    "background-color:#0096D6;}";

const char kTextEditStyle[] =
    "QScrollBar:vertical{background:#FFFFFF;width:16px;}QScrollBar::handle:vertical{background:#ABABAB;"
    "width:8px;border-radius:4px;margin:0px 4px;}QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{"
    "background:#FFFFFF;border:none;}";

QString disabledSliderStyle()
{
    // The handle's border goes grey, nothing else changes.
    QString style = QString::fromLatin1(kSliderStyle);
    // The search text must match the handle's border in kSliderStyle exactly; if that style is
    // edited and this is not, the replacement silently does nothing. Including the border words
    // keeps the played part of the groove, which has the same blue, unchanged.
    style.replace(QLatin1String("border:2px solid #0096D6"), QLatin1String("border:2px solid #ABABAB"));
    return style;
}

QString previewFilePath()
{
    // The name is fixed, so each preview overwrites the last one and the player must have released
    // the file before a new synthesis.
    return privateTempPath(QStringLiteral("tts.wmv"));
}

// Names a form widget and gives it its place and, when given, its style.
void place(QWidget* w, const char* name, const QRect& geometry, const char* style = nullptr)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    if (style)
        w->setStyleSheet(QString::fromLatin1(style));
}

void setIcon(QAbstractButton* button, const char* resource)
{
    button->setIcon(QIcon(QString::fromLatin1(resource)));
    button->setIconSize(QSize(24, 24));
}

}  // namespace

TextToSpeechDialog::TextToSpeechDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TextToSpeechDialogClass"));
    buildForm();
    makeDimmedOverlay(this);
    // Centring uses the dialog's size at this moment, so whatever sizes the dialog has to run
    // before it.
    widget->move((width() - widget->width()) / 2, (height() - widget->height()) / 2);

    player = new QMediaPlayer;
    connectForm();
    // The click selects medium speed and also sets the player's rate through the clicked signal,
    // so it has to follow connectForm().
    radioButton_2->click();
    checkSpeech();
    // Comes after checkSpeech() because the speed buttons' state depends on speechWorks.
    setPlayButtonState(true);
}

TextToSpeechDialog::~TextToSpeechDialog()
{
    // The player has no parent, so the dialog deletes it here. After an export or a reset the
    // pointer is null and this does nothing.
    delete player;
}

// The fixed layout adds up to 960x588: a 48 px title, then 492 px of text above a 48 px tool strip
// on the left, and a 540 px panel on the right. The widths are 648 and 312. The hint's placing
// relies on the same 648 and 540.
void TextToSpeechDialog::buildForm()
{
    const AppContext* ctx = AppContext::instance();
    widget = new QWidget(this);
    place(widget, "widget", QRect(0, 0, 960, 588));
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(QStringLiteral("#000000")));
    shadow->setBlurRadius(30);
    widget->setGraphicsEffect(shadow);

    widget_title = new QWidget(widget);
    place(widget_title, "widget_title", QRect(0, 0, 960, 48),
          "background-color:#309DBC;border:none;border-top-left-radius: 8px;border-top-right-radius:8px;"
          "color:#FFFFFF;");
    widget_title->setFont(ctx->fontBold18);
    label_title = new QLabel(tr("Text-to-Speech"), widget_title);
    label_title->setFont(ctx->fontBold18);
    label_title->adjustSize();
    place(label_title, "label_title",
          QRect((widget_title->width() - label_title->width()) / 2, 12, label_title->width(), 24),
          "color:#FFFFFF;font-weight:500;");
    btn_close = new QToolButton(widget_title);
    place(btn_close, "btn_close", QRect(widget_title->width() - 36, 12, 24, 24));
    setIcon(btn_close, ":/static/text_to_speech/close2.png");

    textEdit = new QTextEdit(widget);
    place(textEdit, "textEdit", QRect(0, 48, 648, 492), kTextEditStyle);
    font = QFont(QStringLiteral("Arial"));
    font.setPointSize(fontPointSize);
    textEdit->setFont(font);
    // Pasted text loses its formatting, so the box holds plain text in the one font that the size
    // buttons change.
    textEdit->setAcceptRichText(false);

    widget_bottom = new QWidget(widget);
    place(widget_bottom, "widget_bottom", QRect(0, 540, 648, 48),
          "background-color:#E6E6E6;color:red;border:none;border-bottom-left-radius:8px;font-weight:400;");
    btn_reset = new QPushButton(" " + tr("Reset Text"), widget_bottom);
    place(btn_reset, "btn_reset", QRect(0, 0, 136, 48));
    btn_reset->setFont(ctx->fontMedium16);
    setIcon(btn_reset, ":/static/text_to_speech/chongzhi.png");
    btn_jian = new QPushButton(widget_bottom);
    place(btn_jian, "btn_jian", QRect(552, 0, 48, 48));
    setIcon(btn_jian, ":/static/text_to_speech/-.png");
    btn_jian->setEnabled(false);
    btn_jia = new QPushButton(widget_bottom);
    place(btn_jia, "btn_jia", QRect(600, 0, 48, 48));
    setIcon(btn_jia, ":/static/text_to_speech/+.png");

    widget_right_1 = new QWidget(widget);
    place(widget_right_1, "widget_right_1", QRect(648, 48, 312, 540),
          "background-color:#F0F0F0;border:none;border-bottom-right-radius:8px;");
    widget_right_2 = new QWidget(widget_right_1);
    place(widget_right_2, "widget_right_2", QRect(16, 16, 280, 240),
          "QLabel{font-weight:500;}QRadioButton{font-weight:400;}");
    label = new QLabel(tr("Text-to-Speech Speed"), widget_right_2);
    place(label, "label", QRect(0, 0, 280, 20));
    label->setFont(ctx->fontBold16);
    const QString speeds[] = {tr("Slow"), tr("Medium"), tr("Fast")};
    const char* const names[] = {"radioButton_1", "radioButton_2", "radioButton_3"};
    QRadioButton** radios[] = {&radioButton_1, &radioButton_2, &radioButton_3};
    for (int i = 0; i < 3; ++i) {
        *radios[i] = new QRadioButton(speeds[i], widget_right_2);
        // The rows land at y 40, 80 and 120, between the heading at 0 and the slider at 160.
        place(*radios[i], names[i], QRect(20, 40 * (i + 1), 240, 19));
        (*radios[i])->setFont(ctx->fontMedium16);
    }
    sliderStyle = QString::fromLatin1(kSliderStyle);
    horizontalSlider = new QSlider(Qt::Horizontal, widget_right_2);
    place(horizontalSlider, "horizontalSlider", QRect(0, 160, 280, 24), kSliderStyle);
    horizontalSlider->setMinimum(0);
    btn_bofang = new QPushButton(widget_right_2);
    place(btn_bofang, "btn_bofang", QRect(0, 190, 280, 48),
          "background-color:#E6E6E6;border:none;border-radius:4px;font-weight:500;");
    btn_bofang->setFont(ctx->fontBold16);
    btn_daochu = new QPushButton(" " + tr("Export Audio"), widget_right_1);
    place(btn_daochu, "btn_daochu", QRect(16, widget_right_1->height() - 64, 280, 48),
          "background-color:#FFBD3B;border:none;border-radius:4px;font-weight:500;");
    btn_daochu->setFont(ctx->fontBold16);
    setIcon(btn_daochu, ":/static/text_to_speech/text_to_speech.png");

    failHint = new QLabel(tr("Speech failed. Please try again."), widget);
    failHint->setFont(ctx->fontMedium16);
    failHint->setStyleSheet(
        "background-color:#FFFFFF;color:#231F20;border:1px solid #FF3900;border-radius:18px;"
        "padding:6px 16px;");
    failHint->adjustSize();
    place(failHint, "failHint",
          QRect((648 - failHint->width()) / 2, 540 - 16 - failHint->height(), failHint->width(), failHint->height()));
    failHint->hide();
}

void TextToSpeechDialog::connectForm()
{
    connect(player, &QMediaPlayer::durationChanged, this, &TextToSpeechDialog::fn_duration);
    connect(player, &QMediaPlayer::positionChanged, this, &TextToSpeechDialog::fn_position);
    // The end of the audio and a failed playback both leave the player stopped.
    connect(player, &QMediaPlayer::stateChanged, this,
            [this](QMediaPlayer::State state) { setPlayButtonState(state != QMediaPlayer::PlayingState); });
    // QMediaPlayer::error is both a getter and a signal, so the overload has to be picked by its
    // argument.
    connect(player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this,
            [this] { showFailHint(tr("Speech failed. Please try again.")); });
    // The watcher lives in the dialog's thread, so the finishing slot may touch widgets although
    // the synthesis ran on a pool thread.
    connect(&synthesis, &QFutureWatcher<speech::Result>::finished, this, &TextToSpeechDialog::fn_textToAudio_finish);

    connect(btn_close, &QToolButton::clicked, this, [this] {
        if (player)
            player->stop();
        close();
    });
    connect(btn_jia, &QPushButton::clicked, this, [this] { changeFontSize(true); });
    connect(btn_jian, &QPushButton::clicked, this, [this] { changeFontSize(false); });
    const std::pair<QRadioButton*, qreal> rates[] = {{radioButton_1, 0.8}, {radioButton_2, 1.0}, {radioButton_3, 1.2}};
    for (const auto& rate : rates) {
        const qreal value = rate.second;
        // Speed is only the player's playback rate; the synthesis call takes no speed, so changing
        // it needs no new synthesis.
        connect(rate.first, &QRadioButton::clicked, this, [this, value] {
            if (player)
                player->setPlaybackRate(value);
        });
    }
    connect(btn_reset, &QPushButton::clicked, this, &TextToSpeechDialog::resetAndClose);
    connect(btn_daochu, &QPushButton::clicked, this, &TextToSpeechDialog::exportAudio);
    connect(btn_bofang, &QPushButton::clicked, this, &TextToSpeechDialog::bofang);
    connect(horizontalSlider, &QSlider::sliderMoved, this, &TextToSpeechDialog::fn_slider_move);
    connect(horizontalSlider, &QSlider::sliderReleased, this, &TextToSpeechDialog::fn_slider_release);
}

// The speech check: without a working synthesiser and voice nothing can be
// played or exported; the text stays editable and can be reset.
void TextToSpeechDialog::checkSpeech()
{
    speechWorks = speech::available(speech::voiceForLanguage(interfaceLanguage()));
    if (!speechWorks) {
        setSpeechControlsEnabled(false);
        horizontalSlider->setStyleSheet(disabledSliderStyle());
    }
}

void TextToSpeechDialog::setSpeechControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{btn_bofang, radioButton_1, radioButton_2, radioButton_3,
                                                      horizontalSlider, btn_daochu})
        w->setEnabled(enabled);
}

void TextToSpeechDialog::setSpeechText(const QString& text)
{
    // Recognised text is plain text, never markup.
    textEdit->setPlainText(text);
    // Kept so that bofang() can tell whether the text was edited since it was last set or played.
    lastText = text;
    nothingToRead();  // says so at once when nothing was recognised
}

bool TextToSpeechDialog::nothingToRead()
{
    // Text made up only of spaces and line breaks counts as empty.
    if (!textEdit->toPlainText().trimmed().isEmpty())
        return false;
    showFailHint(tr("There is no text to read."));
    return true;
}

// One button plays, pauses and resumes. While playing it pauses; when paused with unchanged text
// it resumes; when stopped, or paused with edited text, it synthesises afresh.
void TextToSpeechDialog::bofang()
{
    if (!player || synthesising())
        return;
    if (player->state() == QMediaPlayer::PlayingState) {
        player->pause();
    } else {
        const QString text = textEdit->toPlainText();
        if (text != lastText) {
            lastText = text;
            // Stopping a paused player sends it into the branch below, so the edited text is
            // spoken instead of the old audio being resumed.
            player->stop();
        }
        if (player->state() == QMediaPlayer::StoppedState) {
            if (nothingToRead())
                return;
            // Let go of the preview file before it is written again.
            player->stop();
            player->setMedia(QMediaContent());
            if (QFile::exists(previewFilePath()))
                QFile::remove(previewFilePath());
            fn_textToAudio(true);  // plays when the file is written
        } else {
            player->play();
        }
    }
    // After a synthesis has been started the player is still stopped, so the button keeps offering
    // play until fn_textToAudio_finish() runs.
    setPlayButtonState(player->state() != QMediaPlayer::PlayingState);
}

// Starts the synthesis and returns at once; the path it returns is not written yet. The text,
// voice and target are read here, in the window's thread, and the rest happens in
// fn_textToAudio_finish().
QString TextToSpeechDialog::fn_textToAudio(bool preview)
{
    const QString path = preview ? previewFilePath() : AppContext::instance()->ttsSavePath();
    const QString text = textEdit->toPlainText();
    const QString voice = speech::voiceForLanguage(interfaceLanguage());
    synthesisIsPreview = preview;
    synthesisPath = path;
    // The controls stay off during the run, so a second synthesis cannot replace the stored flag
    // and path.
    setSpeechControlsEnabled(false);
    failHint->hide();
    if (!busy) {
        busy = new OCRLoading(this);
        showCentredOver(busy, this);
    }
    // The job captures copies and not the dialog, so it touches no widget and can outlive the
    // window.
    synthesis.setFuture(QtConcurrent::run([text, voice, path] { return speech::synthesizeToWav(text, voice, path); }));
    return path;
}

void TextToSpeechDialog::fn_textToAudio_finish()
{
    if (busy) {
        busy->deleteLater();
        busy = nullptr;
    }
    // Restores to speechWorks rather than to true, so the controls stay off without a voice. This
    // turns the speed buttons on even if audio is about to play, so setPlayButtonState() has to
    // come later.
    setSpeechControlsEnabled(speechWorks);
    // A future that ended without a result must not be asked for one; a default Result takes its
    // place.
    const speech::Result result = synthesis.future().resultCount() > 0 ? synthesis.result() : speech::Result();
    if (!result.written) {
        // A speech failure and a file failure get different messages. For a file failure, an
        // export names its path while a preview uses the notice for temporary files.
        if (!result.fileFailed)
            showFailHint(tr("Speech failed. Please try again."));
        else if (synthesisIsPreview)
            showFailHint(savefailure::temporaryNotice(result.osError));
        else
            showFailHint(savefailure::notice(synthesisPath, result.osError));
        setPlayButtonState(true);
        return;
    }
    if (synthesisIsPreview) {
        // A dialog closed during the synthesis must not start speaking, so the preview plays only
        // while it is visible.
        if (player && isVisible()) {
            player->setMedia(QUrl::fromLocalFile(synthesisPath));
            player->play();
        }
        setPlayButtonState(!player || player->state() != QMediaPlayer::PlayingState);
        return;
    }
    // An export is reported even if the dialog was closed meanwhile. The main window's slot closes
    // the dialog too, so the close below may be the second one.
    emit exportTips(synthesisPath);
    close();
    if (player) {
        player->stop();
        player->deleteLater();
        // Null tells the later checks and the destructor that the player is already on its way to
        // deletion.
        player = nullptr;
    }
}

void TextToSpeechDialog::exportAudio()
{
    if (!synthesising() && !nothingToRead())
        fn_textToAudio(false);
}

void TextToSpeechDialog::resetAndClose()
{
    // Playback ends before the signal, because the main window answers it by starting a new
    // recognition. The dialog is only closed here; the window deletes it when it opens the next
    // one.
    if (player) {
        player->stop();
        player->deleteLater();
        player = nullptr;
    }
    emit sendResetText();
    close();
}

void TextToSpeechDialog::showFailHint(const QString& text)
{
    // Sized to its text, at most the width of the text box, and centred
    // above its lower edge.
    constexpr int kMaxWidth = 648 - 32;
    // An earlier long message may have left wrapping on and a fixed width, which sets both minimum
    // and maximum. All three are undone so that a short text shrinks the label again.
    failHint->setWordWrap(false);
    failHint->setMinimumWidth(0);
    failHint->setMaximumWidth(QWIDGETSIZE_MAX);
    failHint->setText(text);
    failHint->adjustSize();
    // A 700 px message is wrapped at 616 px, leaving (648 - 616) / 2 = 16 px on each side; the
    // second adjustSize() then finds the taller height.
    if (failHint->width() > kMaxWidth) {
        failHint->setWordWrap(true);
        failHint->setFixedWidth(kMaxWidth);
        failHint->adjustSize();
    }
    failHint->move((648 - failHint->width()) / 2, 540 - 16 - failHint->height());
    failHint->raise();
    failHint->show();
    // With the label as context, the pending call is dropped if the label is destroyed first.
    QTimer::singleShot(kFailHintMs, failHint, &QLabel::hide);
}

void TextToSpeechDialog::fn_duration(qint64 duration)
{
    // The slider counts milliseconds. A duration of zero, as when no media is loaded, leaves the
    // old range in place.
    if (duration > 0)
        horizontalSlider->setRange(0, int(duration));
}

void TextToSpeechDialog::fn_position(qint64 pos)
{
    // Setting the value in code does not emit sliderMoved, so following the playback never pauses
    // it.
    horizontalSlider->setValue(int(pos));
    if (pos >= horizontalSlider->maximum())
        setPlayButtonState(true);
}

void TextToSpeechDialog::fn_slider_move()
{
    if (player && player->state() == QMediaPlayer::PlayingState) {
        // Pausing stops position updates from pulling the handle away during a drag;
        // fn_slider_release() starts playback again.
        player->pause();
        setPlayButtonState(true);
    }
}

void TextToSpeechDialog::fn_slider_release()
{
    // Still playing at release means the handle was pressed but not moved, so there is nothing to
    // seek.
    if (!player || player->state() == QMediaPlayer::PlayingState)
        return;
    player->setPosition(horizontalSlider->value());
    // Playback starts even if it was paused before the drag.
    player->play();
    setPlayButtonState(false);
}

void TextToSpeechDialog::setPlayButtonState(bool notPlaying)
{
    setIcon(btn_bofang, notPlaying ? ":/static/text_to_speech/bofang.png" : ":/static/text_to_speech/zanting.png");
    btn_bofang->setText(" " + (notPlaying ? tr("Play Audio") : tr("Pause Audio")));
    if (radioButton_1) {
        // The speed can be changed only while nothing plays, a voice works and no synthesis runs.
        // Every change of player state comes through here, which keeps the three buttons in step.
        const bool choosable = notPlaying && speechWorks && !synthesising();
        radioButton_1->setEnabled(choosable);
        radioButton_2->setEnabled(choosable);
        radioButton_3->setEnabled(choosable);
    }
}

void TextToSpeechDialog::changeFontSize(bool larger)
{
    // At a limit the size stays as it is and only the button goes off. At 9 points a further
    // decrease returns here; an increase to 10 turns the smaller button on again below.
    if (!larger && fontPointSize <= kMinPointSize) {
        btn_jian->setEnabled(false);
        return;
    }
    if (larger && fontPointSize >= kMaxPointSize) {
        btn_jia->setEnabled(false);
        return;
    }
    fontPointSize += larger ? 1 : -1;
    font.setPointSize(fontPointSize);
    textEdit->setFont(font);
    const QString text = textEdit->toPlainText();
    textEdit->clear();
    // Setting the text again discards the undo history and the cursor position, so the cursor is
    // then put at the end.
    textEdit->setPlainText(text);
    textEdit->moveCursor(QTextCursor::End);
    btn_jian->setEnabled(fontPointSize > kMinPointSize);
    btn_jia->setEnabled(fontPointSize < kMaxPointSize);
}

void TextToSpeechDialog::paintEvent(QPaintEvent*)
{
    paintDimmedBackdrop(this, behind);
}

// Without a compositor a translucent window shows black: the dialog draws
// the main window under its dimming itself.
void TextToSpeechDialog::showEvent(QShowEvent* event)
{
    // The picture is taken before the dialog is shown, and again at each showing, so paintEvent()
    // draws the window as it looked then. Without a parent the stored picture stays as it was.
    if (QWidget* window = parentWidget())
        behind = window->grab();
    QDialog::showEvent(event);
}
