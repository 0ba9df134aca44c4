// The maximise button: between filling the screen that holds the window and
// a 1280 x 720 window centred on it. The resize that follows lays the pages
// out again.
#include "tavrenix.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

#include "appcontext.h"
#include "tavrenix_form.h"
#include "windowplace.h"

using windowplace::kWindowHeight;
using windowplace::kWindowWidth;

void Tavrenix::func_topBar_zuidahua()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    const QRect r = windowplace::screenAreaFor(geometry().center(), areas);
    qDebug() << "rect:" << r;
    if (r.isEmpty())
        return;  // no screen to size for

    AppContext* ctx = AppContext::instance();
    const bool full = ctx->screenWidth == ctx->screenWidthInitial;
    maximised = !full;
    ctx->screenWidthInitial = r.width();
    ctx->screenHeightInitial = r.height();
    if (full) {
        ctx->screenWidth = kWindowWidth;
        ctx->screenHeight = kWindowHeight;
        ctx->scaleX = ctx->screenWidthInitial / float(kWindowWidth);
        ctx->scaleY = ctx->screenHeightInitial / float(kWindowHeight);
    } else {
        ctx->screenWidth = ctx->screenWidthInitial;
        ctx->screenHeight = ctx->screenHeightInitial;
        ctx->scaleX = ctx->scaleY = 1.0f;
    }

    // An open text box keeps its place on the picture.
    if (textEditBox) {
        const QPoint at = textEditBox->pos();
        if (full)
            textEditBox->move(int(at.x() / ctx->scaleX), int(at.y() / ctx->scaleY));
        else
            textEditBox->move(int(at.x() * (ctx->screenWidthInitial / double(kWindowWidth))),
                              int(at.y() * (ctx->screenHeightInitial / double(kWindowHeight))));
    }

    resize(ctx->screenWidth, ctx->screenHeight);
    move(full ? windowplace::windowedPlace(r).topLeft() : r.topLeft());
    const QRect page(0, 0, ctx->screenWidth, ctx->screenHeight);
    ui->stackedWidget->setGeometry(page);
    ui->present_stacked->setGeometry(page);
}
