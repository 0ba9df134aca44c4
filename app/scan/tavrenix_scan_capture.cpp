// The scan page's jobs and what they report: the page scan, the code
// reading and the notices at the bottom of the screen.
//
// The scan button and the page it makes: the frame is copied at the press,
// named, and turned into a saved page by a job on the thread pool while the
// live picture goes on; the notice or the failure hint follows when it ends.
#include "tavrenix.h"

#include <algorithm>

#include <QDesktopServices>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPixmap>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "appcontext.h"
#include "codereader.h"
#include "noticetext.h"
#include "savefailure.h"
#include "scanjob.h"
#include "scanpage.h"
#include "scansave.h"
#include "scanstate.h"
#include "tavrenix_form.h"
#include "timedscan.h"
#include "urlopener.h"

namespace {
constexpr int kScanFailedTip = 2;
}

void Tavrenix::scan_mode_doc_scan()
{
    TimedScanController* timed = scan_timedScan();
    if (timed->isRunning()) {
        timed->stop();
        return;
    }
    const int choice = ui->scan_page2_combobox_auto->currentIndex();
    const int format = ui->scan_page2_combobox_jpeg->currentIndex();
    if (choice > 0) {
        scanPage().setScanAutoFormat(format);
        timed->start(choice, format);
    } else {
        scan_singleScan(format);
    }
}

void Tavrenix::scan_mode_doc_autoScan()
{
    scan_timedScan()->captureDue();
}

QImage Tavrenix::scan_mode_doc_manual_asQImage(QImage page)
{
    if (!scanPage().scanManualCrop())
        return page;
    return scanpage::cutToSelection(page, ui->scan_video->selectionRect(), ui->scan_video->width());
}

scanpage::PageRequest Tavrenix::scan_takePageRequest()
{
    QImage frame;
    {
        QMutexLocker lock(&frameMutex);
        frame = rawFrame.copy();
    }
    scanpage::PageRequest request;
    request.rectify = !scanPage().scanManualCrop();
    request.outlineHandle = cropHandle;
    request.frame = scanPage().scanManualCrop() ? scan_mode_doc_manual_asQImage(frame) : frame;
    request.orientation = scanPage().scanAutoOrientation();
    request.field = frame.size();
    return request;
}

bool Tavrenix::scan_startPageJob(int format, const std::function<QString(int)>& nameFor,
                                 std::function<void(const scanpage::JobOutcome&, const QString&)> done)
{
    scanpage::Job job;
    job.request = scan_takePageRequest();
    // No frame yet: nothing is named, so no number and no dialog is used up.
    if (job.request.frame.isNull())
        return false;
    job.format = format;
    job.outputPath = nameFor(format);
    const QString path = job.outputPath;
    scanpage::startJob(this, std::move(job),
                       [done = std::move(done), path](const scanpage::JobOutcome& outcome) { done(outcome, path); });
    return true;
}

void Tavrenix::scan_singleScan(int format)
{
    const auto name = [](int f) { return AppContext::instance()->scanExportSavePath(f); };
    const bool started =
        scan_startPageJob(format, name, [this, format](const scanpage::JobOutcome& outcome, const QString& path) {
            if (--scanJobsPending == 0 && !scanPage().scanAutoRunning())
                ui->scan_tishi_label->hide();
            if (!outcome.ok)
                scan_showFailure(outcome, path);
            else if (scanpage::isOcrFormat(format))
                scan_ocr(outcome.page, path);  // its notice comes when the export ends
            else
                fn_showScanTip(tr("Scan saved to ") + path);
        });
    if (!started) {
        fn_showCodeFailTip(kScanFailedTip);
        return;
    }
    ++scanJobsPending;
    fn_showCaptureTip(tr("Capturing..."));
}

// A page that could not be made is a failed scan; one that could not be
// written says why.
void Tavrenix::scan_showFailure(const scanpage::JobOutcome& outcome, const QString& path)
{
    if (outcome.pageMade && outcome.failure.temporary)
        fn_showScanFailTip(savefailure::temporaryNotice(outcome.failure.osError));
    else if (outcome.pageMade)
        fn_showScanFailTip(savefailure::notice(path, outcome.failure.osError));
    else
        fn_showCodeFailTip(kScanFailedTip);
}

void Tavrenix::scan_timedCapture(int format, std::function<void(bool)> done)
{
    const auto name = [](int f) { return AppContext::instance()->autoScanSavePath(f); };
    const bool started =
        scan_startPageJob(format, name, [this, done](const scanpage::JobOutcome& outcome, const QString& path) {
            if (!outcome.ok) {
                timedScanFailure = TimedScanFailure::of(outcome, path);
                scan_showFailure(outcome, path);
            }
            done(outcome.ok);
        });
    if (!started) {
        timedScanFailure = TimedScanFailure::noPicture();
        fn_showCodeFailTip(kScanFailedTip);
        done(false);
    }
}

// The scan page's code pane: QR code or barcode mode, the reading job on the
// global thread pool, its result with the open-link button, and the failure
// notice when nothing of the mode's kind was found.
void Tavrenix::scan_mode_code_qr()
{
    scanPage().setCodeScanMode(codescan::QrCodeMode);
    ui->scan_page5_btn_qr->setStyleSheet(
        "background-color:#0096D6;color:#FFFFFF;border:none;border-top-left-radius:20px;"
        "border-bottom-left-radius:20px;");
    ui->scan_page5_btn_bar->setStyleSheet(
        "background-color:#FFFFFF;color:#000000;border:none;border-top-right-radius:20px;"
        "border-bottom-right-radius:20px;");
    ui->scan_page5_title->setText(tr("Link Preview"));
    ui->scan_page5_btn_scan->setText(" " + tr("Scan QR Code"));
    scan_hideCodeResults();
}

void Tavrenix::scan_mode_code_bar()
{
    scanPage().setCodeScanMode(codescan::BarcodeMode);
    ui->scan_page5_btn_qr->setStyleSheet(
        "background-color:#FFFFFF;color:#231F20;border:none;border-top-left-radius:20px;"
        "border-bottom-left-radius:20px;font-weight:500;");
    ui->scan_page5_btn_bar->setStyleSheet(
        "background-color:#0096D6;color:#FFFFFF;border:none;border-top-right-radius:20px;"
        "border-bottom-right-radius:20px;font-weight:500;");
    ui->scan_page5_title->setText(tr("Barcode Info"));
    ui->scan_page5_btn_scan->setText(" " + tr("Scan Barcode"));
    scan_hideCodeResults();
}

void Tavrenix::scan_hideCodeResults()
{
    ui->scan_page5_widget_2->hide();
    ui->scan_page5_widget_3->hide();
}

// Further presses do nothing until the job has reported: its signals stay
// blocked, while the mode buttons remain usable.
void Tavrenix::scan_mode_code_scan()
{
    ui->scan_page5_btn_scan->blockSignals(true);
    scan_hideCodeResults();
    QImage frame;
    {
        QMutexLocker lock(&frameMutex);
        frame = rawFrame.copy();
    }
    // The window waits for the pool's jobs before it goes, so it outlives this one.
    QThreadPool::globalInstance()->start([this, frame] {
        const codescan::CodeReading reading = codescan::barcodeTask(frame, scanPage().codeScanModeForJob());
        QMetaObject::invokeMethod(this, "fn_code_finish", Qt::QueuedConnection, Q_ARG(bool, reading.fail),
                                  Q_ARG(QString, reading.text));
    });
}

void Tavrenix::fn_code_finish(bool fail, QString data)
{
    ui->scan_page5_btn_scan->blockSignals(false);
    if (fail) {
        fn_showCodeFailTip(scanPage().codeScanMode());
        return;
    }
    ui->scan_page5_res->setPlainText(data);
    QWidget* result = ui->scan_page5_widget_2;
    QWidget* link = ui->scan_page5_widget_3;
    const bool offerLink = isOpenableWebLink(data);
    link->setVisible(offerLink);
    // Stacked from the bottom: the scan button's panel, the link's panel when shown, the result.
    const int bottom =
        ui->scan_right_stackedWidget->height() - ui->scan_page5_widget_4->height() - (offerLink ? link->height() : 0);
    result->setGeometry(0, bottom - result->height(), 300, result->height());
    result->show();
}

// The user's rectangle of a page, or the whole page without one. The code
// reading itself always reads the whole frame.
QImage Tavrenix::fn_code_getManualImage(QImage page)
{
    return scanpage::cutToSelection(page, ui->scan_video->selectionRect(), ui->scan_video->width());
}

void Tavrenix::scan_mode_code_open()
{
    const QUrl url = openableWebLink(ui->scan_page5_res->toPlainText());
    if (url.isEmpty())
        return;
    // Without a browser the press must not go unanswered: the notice names the link.
    urlopener::open(url, this, [this, url] {
        fn_showScanFailTip(tr("No web browser could be opened. The link is %1").arg(url.toString()));
    });
}

// The scan page's two notices at the bottom of the screen: where a scan was
// saved, with a button that opens the save folder, and that a scan failed.
// Each hides itself 5 s after it was last shown; they share one place, so
// showing one hides the other.
namespace {

constexpr int kNoticeShownMs = 5000;
constexpr int kBarGap = 16;
constexpr int kNoticeBottomGap = 16;  // a one-line notice stands 64 px above the bottom
constexpr int kIconSize = 24;
constexpr int kFolderButtonHeight = 48;
// Beside its text the saved notice holds the icon, the close button and the
// open-folder button; the failure notice the icon and the close button.
constexpr int kSavedNoticeParts = 270;
constexpr int kFailureNoticeParts = 96;

// A restartable single shot that hides the widget, made on first use.
QTimer* hideTimerFor(QWidget* notice, QObject* owner)
{
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    timer->setInterval(kNoticeShownMs);
    QObject::connect(timer, &QTimer::timeout, notice, &QWidget::hide);
    return timer;
}

// Where the notices may stand across: between the left pane and the right
// bar, a gap from each, so neither the exposure controls nor the scan button
// ever lie under one (a 1280 x 720 window leaves little room).
struct NoticeRoom {
    int left = 0;
    int right = 0;
    int width() const { return right - left; }
};

NoticeRoom noticeRoom(const QWidget* leftPane, const QWidget* rightBar)
{
    NoticeRoom room{0, AppContext::instance()->screenWidth};
    if (!leftPane->isHidden())
        room.left = leftPane->x() + leftPane->width() + kBarGap;
    if (!rightBar->isHidden())
        room.right = rightBar->x() - kBarGap;
    return room;
}

// Centred on the screen, its bottom 16 px above the screen's, in place of
// the other notice, until the timer runs out; moved sideways as far as it
// must to stay within the room between the bars.
void showAtBottom(QWidget* notice, QSize size, NoticeRoom room, QWidget* other, QTimer* hideTimer)
{
    const AppContext* ctx = AppContext::instance();
    const int centred = (ctx->screenWidth - size.width()) / 2;
    const int x = std::max(room.left, std::min(centred, room.right - size.width()));
    notice->setGeometry(x, ctx->screenHeight - kNoticeBottomGap - size.height(), size.width(), size.height());
    other->hide();
    notice->raise();
    notice->show();
    hideTimer->start();
}

}  // namespace

void Tavrenix::fn_showScanTip(const QString& text)
{
    QWidget* notice = ui->scan_tishi_widget;
    if (!scanTipTimer) {
        scanTipTimer = hideTimerFor(notice, this);
        connect(ui->scan_tishi_close, &QToolButton::clicked, notice, &QWidget::hide);
        connect(ui->scan_tishi_openDir, &QPushButton::clicked, this, [this] {
            QDesktopServices::openUrl(QUrl::fromLocalFile(saveDir));
            ui->scan_tishi_widget->hide();
        });
    }
    const NoticeRoom room = noticeRoom(ui->scan_left_bar, ui->scan_right_bar);
    const QSize textSize = noticetext::fit(ui->scan_tishi_text, text, room.width() - kSavedNoticeParts);
    const int w = textSize.width();
    const int h = noticetext::noticeHeight(textSize);
    const int iconTop = (h - kIconSize) / 2;

    notice->setStyleSheet("QWidget#scan_tishi_widget{background-color:transparent;}QLabel{background-color:#FFF;}");
    ui->scan_tishi_logo->setPixmap(QPixmap(QStringLiteral(":/static/tishi/tubiao.png")).scaled(24, 24));
    ui->scan_tishi_logo->setGeometry(16, iconTop, kIconSize, kIconSize);
    ui->scan_tishi_text->setGeometry(50, noticetext::kMargin, w, textSize.height());

    QToolButton* close = ui->scan_tishi_close;
    close->setIcon(QIcon(QStringLiteral(":/static/tishi/guanbi.png")));
    close->setIconSize(QSize(24, 24));
    close->setGeometry(w + 60, iconTop, kIconSize, kIconSize);
    close->setStyleSheet("background-color:#FFFFFF;border:none;border-radius:12px;");

    ui->scan_tishi_widget_1->setGeometry(0, 0, w + 100, h);
    ui->scan_tishi_widget_1->setStyleSheet(
        "QWidget#scan_tishi_widget_1{background-color:#FFFFFF;border:1px solid #00D072;border-radius:24px;}");

    QPushButton* open = ui->scan_tishi_openDir;
    open->setIcon(QIcon(QStringLiteral(":/static/tishi/wenjianjia .png")));
    open->setIconSize(QSize(24, 24));
    open->setText(" " + tr("Open Folder"));
    open->setGeometry(w + 120, (h - kFolderButtonHeight) / 2, 150, kFolderButtonHeight);
    open->setStyleSheet("background-color:#FFFFFF;border:none;border-radius:24px;");

    showAtBottom(notice, QSize(w + kSavedNoticeParts, h), room, ui->scan_code_fail_widget, scanTipTimer);
}

void Tavrenix::fn_showCodeFailTip(int kind)
{
    QString text;
    if (kind == 0)
        text = tr("No QR Code detected. Please try again.");
    else if (kind == 1)
        text = tr("No Barcode detected. Please try again.");
    else if (kind == 2)
        text = tr("Scan failed. Please try again.");
    fn_showScanFailTip(text);
}

void Tavrenix::fn_showScanFailTip(const QString& text)
{
    QWidget* notice = ui->scan_code_fail_widget;
    if (!codeFailTipTimer) {
        codeFailTipTimer = hideTimerFor(notice, this);
        connect(ui->scan_code_close, &QToolButton::clicked, notice, &QWidget::hide);
    }
    const NoticeRoom room = noticeRoom(ui->scan_left_bar, ui->scan_right_bar);
    const QSize textSize = noticetext::fit(ui->scan_code_text, text, room.width() - kFailureNoticeParts);
    const int w = textSize.width();
    const int h = noticetext::noticeHeight(textSize);
    const int iconTop = (h - kIconSize) / 2;

    notice->setStyleSheet(
        "QWidget#scan_code_fail_widget{background-color:#FFFFFF;border:1px solid #FF3900;border-radius:24px}"
        "QLabel{background-color:#FFFFFF;}QToolButton{background-color:#FFFFFF;border:none;}");
    ui->scan_code_logo->setPixmap(QPixmap(QStringLiteral(":/static/tishi/fail.png")).scaled(24, 24));
    ui->scan_code_logo->setGeometry(16, iconTop, kIconSize, kIconSize);
    ui->scan_code_text->setGeometry(48, noticetext::kMargin, w, textSize.height());
    ui->scan_code_close->setIcon(QIcon(QStringLiteral(":/static/tishi/guanbi.png")));
    ui->scan_code_close->setIconSize(QSize(24, 24));
    ui->scan_code_close->setGeometry(w + 60, iconTop, kIconSize, kIconSize);

    showAtBottom(notice, QSize(w + kFailureNoticeParts, h), room, ui->scan_tishi_widget, codeFailTipTimer);
}
