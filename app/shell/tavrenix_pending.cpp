// Members whose behaviour arrives with later work. Each exists with its final
// signature so connections, invocations by name and callers already build;
// a body moves to its area's file when that area is built.
#include "tavrenix.h"

#include <QEvent>

#include "attributedialog.h"
#include "chexiaodialog.h"
#include "huabidialog.h"
#include "recordstartdialog.h"
#include "tishidialog.h"
#include "wenzidialog.h"

// Masks.

void Tavrenix::fn_mask()
{
}

void Tavrenix::fn_mask_create(int)
{
}

void Tavrenix::fn_mask_close(int)
{
}

// Comparison tiles.

void Tavrenix::fn_imageTiles_change(int)
{
}

void Tavrenix::fn_duibi_initTiles()
{
}

void Tavrenix::fn_duibi_importImage(int)
{
}

void Tavrenix::fn_duibi_takeSnapshot(int)
{
}

void Tavrenix::fn_duibi_placeSnapshot(int)
{
}

void Tavrenix::fn_duibi_removeImage(int)
{
}

void Tavrenix::fn_duibi_loadTileImage(int)
{
}

void Tavrenix::fn_duibi_setTileGeometry(int, bool)
{
}

void Tavrenix::fn_duibi_setTileState(int, QWidget*, int)
{
}

void Tavrenix::fn_duibi_relayout()
{
}

void Tavrenix::fn_duibi_retranslateTile(const QStringList&, QWidget*, int)
{
}

void Tavrenix::fn_duibi_selectTile(int, int)
{
}

// The comparison page paints itself here once the comparison tiles land.
void Tavrenix::fn_paint_duibi(QPainter*) {}

// The pop-ups as plain widgets for the relayout, the window drag and the
// hover tips. Each pop-up's case returns its field (recordStartDialog,
// maskChooser, curtainMask, spotlightMask) once its class is built and its
// header can be included here; until then none of them is ever created.
QWidget* Tavrenix::popupWidget(Popup which) const
{
    switch (which) {
    case Popup::Attribute:
        return attributeDialog;
    case Popup::SavedTip:
        return savedTip;
    case Popup::RecordBar:
        return recordStartDialog;
    case Popup::Wenzi:
        return wenziDialog;
    case Popup::Chexiao:
        return chexiaoDialog;
    case Popup::Huabi:
        return huabiDialog;
    default:
        return nullptr;
    }
}
