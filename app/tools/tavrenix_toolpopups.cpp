// What the pen and text tools share of their pop-ups: the tool's bar and the
// undo dialog side by side, centred above the tool bar; the colour pop-up,
// one at a time, above the bar's colour buttons. Positions are in screen
// coordinates from the window's position, so they follow the window when it
// is not maximised.
#include "tavrenix.h"

#include "appcontext.h"
#include "tavrenix_form.h"
#include "tooldialogs.h"
#include "yansedialog.h"

// The previous pop-up of either tool goes first.
void Tavrenix::fn_newColourPopup(int mode)
{
    releaseToolDialog(this, yanseDialog);
    yanseDialog = new YanseDialog(this, mode);
    // Closes itself on a click elsewhere; never framed.
    yanseDialog->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
}

void Tavrenix::fn_placeToolPair(QWidget* bar, QWidget* undoDialog)
{
    const AppContext* ctx = AppContext::instance();
    const int x = this->x() + (ctx->screenWidth - bar->width() - undoDialog->width() - 20) / 2;
    const int y = this->y() + ctx->screenHeight - ui->tool_bar->height() - bar->height() - 32;
    bar->setGeometry(x, y, bar->width(), bar->height());
    undoDialog->setGeometry(x + bar->width() + 20, y, undoDialog->width(), undoDialog->height());
}

void Tavrenix::fn_placeColourPopup(QWidget* popup, QWidget* bar, int rightInset)
{
    const AppContext* ctx = AppContext::instance();
    const int x = bar->x() + bar->width() - popup->width() / 2 - rightInset;
    const int y = this->y() + ctx->screenHeight - ui->tool_bar->height() - bar->height() - popup->height() - 48;
    popup->move(x, y);
}
