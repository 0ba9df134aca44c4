// The live frame path into the window and the window's painting.
#include "tavrenix.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPainter>

#include "appcontext.h"
#include "framestate.h"
#include "liveframe.h"
#include "myvideo.h"
#include "scanstate.h"
#include "tavrenix_form.h"

// Runs on the camera's thread, once per frame.
void Tavrenix::f_getVideoFrame(QImage image)
{
    QMutexLocker lock(&frameMutex);
    liveframe::FrameView view;
    view.scanPage = shownPageIndex.load() == 1;
    view.outline = scanPage().scanOutlineShown() != 0;
    view.rotateAngle = liveView().rotateAngle();
    view.mirrorHor = liveView().mirrorHor();
    view.mirrorVer = liveView().mirrorVer();
    // The model handle is set before the overlay can be switched on.
    liveframe::processFrame(image, view, view.outline ? cropHandle : nullptr, displayFrame, rawFrame);
    repaintGate.request(this);
}

void Tavrenix::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::red);
    const AppContext* ctx = AppContext::instance();
    const int page = ui->stackedWidget->currentIndex();
    if (page == 0 && ui->present_stacked->currentIndex() == 0) {
        const QRect view = ui->view_bar->geometry();
        if (!ctx->liveFrozen) {
            QMutexLocker lock(&frameMutex);
            if (!displayFrame.isNull())
                painter.drawImage(view, displayFrame);
        } else if (!liveFrozenFrame.isNull()) {
            painter.drawImage(view, liveFrozenFrame);
        }
        fn_paint_drawText(&painter);
    } else if (page == 0 && ui->present_stacked->currentIndex() == 1) {
        fn_paint_baiban(painter);
    } else if (page == 0 && ui->present_stacked->currentIndex() == 2) {
        fn_paint_duibi(&painter);
    } else if (page == 1) {
        paintScanView();
    }
}

// The scan page shows its picture in the scan view. Each picture is handed
// over once: handing the same one again would make the view ask for the very
// paint that is running, over and over. A frozen picture counts as new when
// its file changed.
void Tavrenix::paintScanView()
{
    const AppContext* ctx = AppContext::instance();
    QImage shown;
    QString stamp;
    if (ctx->scanFrozen) {
        const QFileInfo file(ctx->frozenImagePath);
        stamp = QStringLiteral("file %1 %2").arg(file.lastModified().toMSecsSinceEpoch()).arg(file.size());
        if (stamp != scanShownStamp)
            shown = QImage(ctx->frozenImagePath);
    } else {
        QMutexLocker lock(&frameMutex);
        shown = displayFrame;
        stamp = QStringLiteral("frame %1").arg(shown.cacheKey());
    }
    if (shown.isNull() || stamp == scanShownStamp)
        return;
    scanShownStamp = stamp;
    ui->scan_video->setImage(shown);
}
