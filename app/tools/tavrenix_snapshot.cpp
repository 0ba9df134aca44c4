// The snapshot button: what the presenter sees goes to a new picture file in
// the save folder. A live page without annotations gives the camera's own
// frame at its full resolution; any other page is rendered without its bars
// and panes, and a short black flash marks the moment. The file is written
// off the GUI thread; the saved notice follows only when it is complete.
#include "tavrenix.h"

#include <QDialog>
#include <QMetaObject>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>

#include <cerrno>

#include "appcontext.h"
#include "savefailure.h"
#include "imagefile.h"
#include "logger.h"
#include "pizhuwidget.h"
#include "tavrenix_form.h"
#include "toolmode.h"

namespace {
constexpr int kFlashMs = 500;
}  // namespace

void Tavrenix::func_toolBar_paizhao()
{
    if (annotation().toolMode() != ToolNone)
        fn_changeToolBarStatus();
    // The frame of the moment the button was pressed, also when a save
    // dialog asks for the name first; without one no name is used up.
    const bool rawWay = fn_snapshot_isRawFrame();
    const QImage frame = rawWay ? fn_snapshot_rawFrame() : QImage();
    if (rawWay && frame.isNull()) {
        fn_showFailedTip(tr("The camera has not delivered a picture yet."));
        return;
    }
    const QString path = AppContext::instance()->snapshotSavePath();
    if (path.isEmpty())
        return;  // the save dialog was cancelled
    if (rawWay) {
        fn_snapshot_write(frame, path);
        return;
    }
    const QImage page = fn_snapshot_grabPage();
    fn_snapshot_flash();
    fn_snapshot_write(page, path);
}

// The live page with no text and no stroke on it.
bool Tavrenix::fn_snapshot_isRawFrame()
{
    return ui->present_stacked->currentIndex() == 0 && liveTexts.isEmpty() && ui->video_widget->isEmpty();
}

// The frame the live page shows, turned and mirrored as shown: the one held
// while the picture is frozen, else the latest.
QImage Tavrenix::fn_snapshot_rawFrame()
{
    if (AppContext::instance()->liveFrozen)
        return liveFrozenFrame;
    QMutexLocker lock(&frameMutex);
    return rawFrame;
}

// The current sub-page as the window paints it (picture, texts, strokes,
// masks), with the bars and panes that were up hidden for the moment and
// then shown again, exactly those; the same for the comparison tiles'
// buttons. Rendering the window needs no native
// window of the page and works on every platform.
QImage Tavrenix::fn_snapshot_grabPage()
{
    QWidget* const overPage[] = {ui->side_left_bar_suofang,
                                 ui->side_left_bar_xuanzhuan,
                                 ui->side_left_bar_jingxiang,
                                 ui->top_bar,
                                 ui->side_left_bar,
                                 ui->side_right_bar_new,
                                 ui->tool_bar,
                                 ui->side_baiban_widget,
                                 ui->side_duibi_widget};
    QWidget* const page = ui->present_stacked->currentWidget();
    // The comparison tiles' own buttons are controls, not part of the picture.
    static const QRegularExpression tileButtonName(QStringLiteral("^duibi_w\\d+_t\\d+$"));
    QList<QWidget*> left(std::begin(overPage), std::end(overPage));
    left << page->findChildren<QWidget*>(tileButtonName);
    QList<QWidget*> hidden;
    for (QWidget* widget : left) {
        if (!widget->isHidden()) {
            widget->hide();
            hidden << widget;
        }
    }
    const QRect area(page->mapTo(this, QPoint(0, 0)), page->size());
    const QImage picture = grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    for (QWidget* widget : hidden)
        widget->show();
    return picture;
}

// Black over the window for half a second.
void Tavrenix::fn_snapshot_flash()
{
    const AppContext* ctx = AppContext::instance();
    auto* flash = new QDialog(this);
    flash->setObjectName(QStringLiteral("snapshotFlash"));
    flash->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    flash->setGeometry(x(), y(), ctx->screenWidth, ctx->screenHeight);
    flash->setStyleSheet(QStringLiteral("background:#000;"));
    flash->show();
    // Bound to the flash: a window that goes first takes it and the timer along.
    QTimer::singleShot(kFlashMs, flash, [flash] {
        flash->close();
        flash->deleteLater();
    });
}

// The window waits for the pool before it goes, so it is there to be told.
void Tavrenix::fn_snapshot_write(const QImage& picture, const QString& path)
{
    QThreadPool::globalInstance()->start([this, picture, path] {
        QString error;
        const bool written = imagefile::write(picture, path, &error);
        // The write's own error: the folder's state alone cannot tell a
        // picture larger than the room left.
        const int osError = written ? 0 : errno;
        if (!written)
            LOGW("snapshot not saved to %s: %s", qUtf8Printable(path), qUtf8Printable(error));
        QMetaObject::invokeMethod(
            this,
            [this, written, path, osError] {
                if (written)
                    fn_showSavedTip(path);
                else
                    fn_showFailedTip(savefailure::notice(path, osError));
            },
            Qt::QueuedConnection);
    });
}
