// Members whose behaviour arrives with later work. Each exists with its final
// signature so connections, invocations by name and callers already build;
// a body moves to its area's file when that area is built.
#include "tavrenix.h"

#include <QEvent>

#include "logger.h"
#include "tavrenix_form.h"

// The frame path, camera presence and page switching.

void Tavrenix::func_stacked_widget_change(int)
{
}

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

// View operations of the present page and the scan page mirror.

void Tavrenix::func_sideBarLeft_dongjie()
{
}

void Tavrenix::func_sideBarLeft_duijiao()
{
}

void Tavrenix::fn_sideLeftStatusChange_mutex(int)
{
}

void Tavrenix::func_sideBarLeft_suofang_QSlider(int)
{
}

void Tavrenix::func_sideBarLeft_xuanzhuan_Left()
{
}

void Tavrenix::func_sideBarLeft_xuanzhuan_Right()
{
}

void Tavrenix::func_sideBarLeft_jingxiang_Hor()
{
}

void Tavrenix::func_sideBarLeft_jingxiang_Ver()
{
}

void Tavrenix::scan_slots_mirror_hor()
{
}

void Tavrenix::scan_slots_mirror_ver()
{
}

// Tool switching, snapshot and recording.

void Tavrenix::fn_changeToolBarStatus()
{
}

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

// Text annotations.

void Tavrenix::fn_drawText()
{
}

void Tavrenix::fn_drawText_buildTextObj(WenziPizhuStruct&, bool)
{
}

void Tavrenix::fn_drawText_changeText(const QString&)
{
}

void Tavrenix::fn_drawText_fontName()
{
}

void Tavrenix::fn_drawText_fontSize()
{
}

void Tavrenix::fn_drawText_weight(bool)
{
}

void Tavrenix::fn_drawText_italic(bool)
{
}

void Tavrenix::fn_drawText_underline(bool)
{
}

void Tavrenix::fn_drawText_color()
{
}

void Tavrenix::fn_drawText_showColorDialog(int)
{
}

void Tavrenix::fn_drawText_undo()
{
}

void Tavrenix::fn_drawText_redo()
{
}

void Tavrenix::fn_drawText_clear()
{
}

std::tuple<bool, bool, bool> Tavrenix::getDrawTextState()
{
    return std::make_tuple(false, false, false);
}

void Tavrenix::fn_drawText_setStateChexiaoDialog()
{
}

void Tavrenix::fn_drawText_press_live(int, int)
{
}

void Tavrenix::fn_drawText_press_baiban(int, int)
{
}

void Tavrenix::fn_drawText_press_duibi(int, int)
{
}

// Pen tool.

void Tavrenix::func_toolBar_huabipizhu()
{
}

void Tavrenix::func_toolBar_huabipizhu_setStateChexiaoDialog()
{
}

void Tavrenix::func_toolBar_huabipizhu_setPen()
{
}

void Tavrenix::func_toolBar_huabipizhu_showYanseDialog(int)
{
}

void Tavrenix::fn_DrawPen_setCursor(PmDrawType)
{
}

void Tavrenix::func_toolBar_huabipizhu_setType(PmDrawType)
{
}

void Tavrenix::func_toolBar_huabipizhu_setWidth(int)
{
}

void Tavrenix::func_toolBar_huabipizhu_setColor(QColor)
{
}

void Tavrenix::func_toolBar_huabipizhu_chexiao()
{
}

void Tavrenix::func_toolBar_huabipizhu_huifu()
{
}

void Tavrenix::func_toolBar_huabipizhu_qingkong()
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

// Present sub-pages, whiteboard and comparison tiles.

void Tavrenix::func_sideBarRight_changePage_ChexiaoDialog(int)
{
}

void Tavrenix::func_sideBarRight_changePage(int)
{
}

void Tavrenix::fn_sideBarRight_baiban()
{
}

void Tavrenix::fn_sideBarRight_duibi()
{
}

void Tavrenix::fn_whiteBoard_change(int)
{
}

void Tavrenix::fn_imageTiles_change(int)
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

QImage Tavrenix::scan_mode_doc_manual_asQImage(QImage page)
{
    return page;
}

void Tavrenix::scan_mode_doc_autoScan()
{
}

void Tavrenix::scan_mode_code_scan()
{
}

void Tavrenix::fn_code_finish(bool, QString)
{
}

QImage Tavrenix::fn_code_getManualImage(QImage page)
{
    return page;
}

// Notices. Until the scan page's and the present page's notices land, these
// put the text into the form's notice widgets (or the log) and show them.

void Tavrenix::fn_showScanTip(const QString& text)
{
    ui->scan_tishi_text->setText(text);
    ui->scan_tishi_widget->show();
}

void Tavrenix::fn_showCodeFailTip(int kind)
{
    ui->scan_code_text->setText(kind == 2 ? tr("Scan failed. Please try again.") : QString());
    ui->scan_code_fail_widget->show();
}

void Tavrenix::fn_showSavedTip(QString path)
{
    LOGI("saved %s", qPrintable(path));
}

// The live page's text annotations, the whiteboard and the comparison page
// paint themselves here once the text, whiteboard and comparison tools land.
void Tavrenix::fn_paint_drawText(QPainter*) {}

void Tavrenix::fn_paint_baiban(QPainter&) {}

void Tavrenix::fn_paint_duibi(QPainter*) {}

// The pop-ups as plain widgets for the relayout, the window drag and the
// hover tips. Each pop-up's case returns its field (attributeDialog,
// savedTip, recordStartDialog, wenziDialog, chexiaoDialog, huabiDialog,
// maskChooser, curtainMask, spotlightMask) once its class is built and its
// header can be included here; until then none of them is ever created.
QWidget* Tavrenix::popupWidget(Popup) const
{
    return nullptr;
}
