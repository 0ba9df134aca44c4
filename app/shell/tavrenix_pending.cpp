// Members whose behaviour arrives with later work. Each exists with its final
// signature so connections, invocations by name and callers already build;
// a body moves to its area's file when that area is built.
#include "tavrenix.h"

#include <QEvent>

#include "chexiaodialog.h"
#include "huabidialog.h"
#include "tishidialog.h"
#include "wenzidialog.h"

// Top bar.

void Tavrenix::func_topBar_settings()
{
}

void Tavrenix::func_topBar_settings_changeResolution(int)
{
}

void Tavrenix::func_topBar_settings_changeLanguage()
{
}

void Tavrenix::func_topBar_hideAndShowBar()
{
}

void Tavrenix::func_topBar_zuidahua()
{
}

void Tavrenix::fn_topBar_update()
{
}

// Snapshot and recording.

void Tavrenix::func_toolBar_paizhao()
{
}

void Tavrenix::func_toolBar_luxiang()
{
}

void Tavrenix::func_toolBar_luxiang_mute()
{
}

void Tavrenix::func_toolBar_luxiang_unmute()
{
}

void Tavrenix::func_toolBar_luxiang_pause()
{
}

void Tavrenix::func_toolBar_luxiang_resume()
{
}

void Tavrenix::func_toolBar_luxiang_stop()
{
}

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

// Scan page and read-aloud jobs.

void Tavrenix::scan_ocr(const QImage&, const QString&)
{
}

void Tavrenix::scan_ocr_finish(int, QString)
{
}

void Tavrenix::fn_tts()
{
}

void Tavrenix::fn_tts_finish(QString)
{
}

// The comparison page paints itself here once the comparison tiles land.
void Tavrenix::fn_paint_duibi(QPainter*) {}

// The pop-ups as plain widgets for the relayout, the window drag and the
// hover tips. Each pop-up's case returns its field (attributeDialog,
// savedTip, recordStartDialog, wenziDialog, chexiaoDialog, huabiDialog,
// maskChooser, curtainMask, spotlightMask) once its class is built and its
// header can be included here; until then none of them is ever created.
QWidget* Tavrenix::popupWidget(Popup which) const
{
    switch (which) {
    case Popup::SavedTip:
        return savedTip;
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

// The image adjustment pane arrives with its class.

QWidget* Tavrenix::fn_attributeDialog_create()
{
    return nullptr;
}
