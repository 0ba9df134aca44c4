// The saved-file notice above the tool bar, which goes by itself.
#include "tavrenix.h"

#include <QTimer>

#include "appcontext.h"
#include "tavrenix_form.h"
#include "tishidialog.h"

namespace {
constexpr int kNoticeLifeMs = 5000;
constexpr int kNoticeGap = 32;  // above the tool bar
}  // namespace

void Tavrenix::fn_showSavedTip(QString path)
{
    delete savedTip;
    savedTip = new TishiDialog(this, path);
    const AppContext* ctx = AppContext::instance();
    savedTip->move(x() + (ctx->screenWidth - savedTip->width()) / 2,
                   y() + ctx->screenHeight - ui->tool_bar->height() - savedTip->height() - kNoticeGap);
    savedTip->show();
    // Releases whichever notice is up when the time runs out, so a newer one
    // shown meanwhile goes with the older one's time.
    QTimer::singleShot(kNoticeLifeMs, this, [this] {
        if (savedTip) {
            savedTip->deleteLater();
            savedTip = nullptr;
        }
    });
}
