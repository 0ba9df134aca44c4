/*
 * Runs the recording bar on two timers: one advances the shown time each second, the other polls
 * the owner's write check. A press on Pause or Mute flips its flag, gives the button its new look
 * and then emits the matching signal, while End Recording is passed straight on as a signal.
 * Pausing stops the first timer alone, so a failed write is still noticed during a pause. The
 * widgets sit at fixed pixel positions, which leaveOutMute later shifts.
 */
#include "recordstartdialog.h"

#include <QIcon>
#include <QTimer>

#include "appcontext.h"
#include "ui_recordstartdialog.h"
#include "windowshape.h"

namespace {

constexpr int kTickMs = 1000;
// A file that can no longer be written ends the recording within a second,
// so its state is asked more often than the time counts.
constexpr int kWriteCheckMs = 200;

void setButtonLook(QAbstractButton* button, const char* icon, const QString& caption)
{
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    // The leading space keeps a gap between the icon and the caption.
    button->setText(QStringLiteral(" ") + caption);
}

}  // namespace

RecordStartDialog::RecordStartDialog(QWidget* parent)
    : QDialog(parent), ui(new Ui::RecordStartDialogClass), tickTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepPaintedShape(this);
    styleWidgets();

    connect(ui->btn_zanting, &QToolButton::clicked, this, &RecordStartDialog::togglePause);
    connect(ui->btn_mai, &QToolButton::clicked, this, &RecordStartDialog::toggleMute);
    connect(ui->btn_tingzhi, &QToolButton::clicked, this, &RecordStartDialog::record_dialog_stop);
    connect(tickTimer, &QTimer::timeout, this, &RecordStartDialog::tick);
    // The first tick comes a full second after construction, so 0:00:00 stands until then.
    tickTimer->start(kTickMs);
    // A timer of its own, because togglePause stops tickTimer and the write check has to go on.
    auto* writeCheck = new QTimer(this);
    connect(writeCheck, &QTimer::timeout, this, &RecordStartDialog::checkWrite);
    writeCheck->start(kWriteCheckMs);
}

RecordStartDialog::~RecordStartDialog()
{
    tickTimer->stop();
    delete ui;
}

void RecordStartDialog::styleWidgets()
{
    const AppContext* ctx = AppContext::instance();
    // The width is the sum of the four parts: 120 for the time, 151 for Mute, 140 for Pause and
    // 200 for End Recording make 611. Changing one part means moving everything to its right.
    ui->widget->setGeometry(0, 0, 611, 56);
    ui->widget->setStyleSheet(
        QStringLiteral("QWidget#widget{background-color:#BFFFFFFF;border:none;border-radius:8px;}"));

    ui->toolButton->setGeometry(0, 0, 120, 56);
    ui->toolButton->setStyleSheet(QStringLiteral("background-color:none;border:none;padding:16px 0px;"));
    ui->toolButton->setIcon(QIcon(QStringLiteral(":/static/record/zhuangtai.png")));
    ui->toolButton->setIconSize(QSize(16, 16));
    // Same leading space and h:mm:ss form as tick() writes, so the text does not jump at the first
    // second.
    ui->toolButton->setText(QStringLiteral(" 0:00:00"));
    ui->toolButton->setFont(ctx->fontBold16);

    for (QWidget* separator : {ui->label_jiange1, ui->label_jiange2})
        separator->setStyleSheet(QStringLiteral("background-color:#787878;"));
    ui->label_jiange1->setGeometry(120, 0, 1, 56);
    ui->label_jiange2->setGeometry(271, 0, 1, 56);

    ui->btn_mai->setGeometry(120, 0, 151, 56);
    ui->btn_mai->setStyleSheet(
        QStringLiteral("background-color:none;border:none;border-radius:0px;padding-left:32px;"));
    setButtonLook(ui->btn_mai, ":/static/record/mai.png", tr("Mute"));
    ui->btn_mai->setFont(ctx->fontMedium16);

    ui->btn_zanting->setGeometry(271, 0, 140, 56);
    ui->btn_zanting->setStyleSheet(QStringLiteral("background-color:none;border:none;padding-left:32px;"));
    setButtonLook(ui->btn_zanting, ":/static/record/zanting.png", tr("Pause"));
    ui->btn_zanting->setFont(ctx->fontBold16);

    // Narrow side padding: icon and " End Recording" in bold 16 px need
    // about 160 of the 200 pixels and would be cut short by wider padding.
    ui->btn_tingzhi->setGeometry(411, 0, 200, 56);
    ui->btn_tingzhi->setStyleSheet(
        QStringLiteral("background-color:#FFBD3B;color:#231F20;border:none;border-top-right-radius:8px;"
                       "border-bottom-right-radius:8px;padding:16px 12px;"));
    setButtonLook(ui->btn_tingzhi, ":/static/record/tingzhi.png", tr("End Recording"));
    ui->btn_tingzhi->setFont(ctx->fontBold16);

    for (QToolButton* button : {ui->btn_mai, ui->btn_zanting, ui->btn_tingzhi}) {
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    // The separators lie over the buttons' edges.
    ui->label_jiange1->raise();
    ui->label_jiange2->raise();
}

void RecordStartDialog::leaveOutMute()
{
    // isHidden() is true only after an explicit hide, so this works before the bar is first shown,
    // when isVisible() would be false. It also keeps a second call from shifting the widgets
    // twice.
    if (ui->btn_mai->isHidden())
        return;
    const int muteWidth = ui->btn_mai->width();
    ui->btn_mai->hide();
    ui->label_jiange1->hide();
    // With Mute 151 wide, the separator and Pause go from 271 to 120, End Recording goes from 411
    // to 260, and the bar shrinks from 611 to 460.
    for (QWidget* right : {static_cast<QWidget*>(ui->label_jiange2), static_cast<QWidget*>(ui->btn_zanting),
                           static_cast<QWidget*>(ui->btn_tingzhi)})
        right->move(right->x() - muteWidth, right->y());
    ui->widget->resize(ui->widget->width() - muteWidth, ui->widget->height());
    resize(width() - muteWidth, height());
}

void RecordStartDialog::setWriteFailedCheck(std::function<bool()> check)
{
    // May be replaced at any time; an empty function switches the check off, since checkWrite()
    // tests for it before calling.
    writeFailed = std::move(check);
}

// A full disk shows at once, not at the press of End Recording; reported
// once, and the time stops.
void RecordStartDialog::checkWrite()
{
    // The order matters: after a report the owner's function is no longer asked, and an empty
    // std::function would throw if called.
    if (writeReported || !writeFailed || !writeFailed())
        return;
    // Set before the signal, so a slot that runs its own event loop, such as a message box, cannot
    // cause a second report from the next poll.
    writeReported = true;
    tickTimer->stop();
    emit record_dialog_writeFailed();
}

void RecordStartDialog::tick()
{
    // Counts ticks rather than reading a clock, which leaves paused time out. QTime wraps at
    // midnight, so 23:59:59 is followed by 0:00:00.
    elapsed = elapsed.addSecs(1);
    ui->toolButton->setText(QStringLiteral(" ") + elapsed.toString(QStringLiteral("h:mm:ss")));
}

void RecordStartDialog::togglePause()
{
    paused = !paused;
    if (paused) {
        setButtonLook(ui->btn_zanting, ":/static/record/bofang.png", tr("Resume"));
        // Stopping drops the part of a second already run: paused at 3.4 seconds, the bar shows
        // 0:00:03, and 0:00:04 comes a full second after Resume.
        tickTimer->stop();
        emit record_dialog_pause();
    } else {
        setButtonLook(ui->btn_zanting, ":/static/record/zanting.png", tr("Pause"));
        tickTimer->start(kTickMs);
        emit record_dialog_resume();
    }
}

void RecordStartDialog::toggleMute()
{
    muted = !muted;
    if (muted) {
        // The caption names what the next press will do, not the present state.
        setButtonLook(ui->btn_mai, ":/static/record/mai2.png", tr("Unmute"));
        emit record_dialog_mute();
    } else {
        setButtonLook(ui->btn_mai, ":/static/record/mai.png", tr("Mute"));
        emit record_dialog_unmute();
    }
}
