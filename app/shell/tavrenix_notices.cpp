// The saved-file notice above the tool bar, which goes by itself, and its
// failure form in the same place.
#include "tavrenix.h"

#include <QTimer>

#include "tishidialog.h"

namespace {
constexpr int kNoticeLifeMs = 5000;
}  // namespace

void Tavrenix::fn_showSavedTip(QString path)
{
    fn_showNotice(path, false);
}

void Tavrenix::fn_showFailedTip(QString text)
{
    fn_showNotice(text, true);
}

// One notice at a time: a newer one, of either form, replaces the older.
void Tavrenix::fn_showNotice(const QString& text, bool failed)
{
    delete savedTip;
    savedTip = new TishiDialog(this, text, failed ? TishiDialog::Kind::Failed : TishiDialog::Kind::Saved);
    fn_placeAboveToolBar(savedTip);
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
