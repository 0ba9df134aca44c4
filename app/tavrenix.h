// The main program's one window: the frameless widget that holds the form
// with the present and scan pages, the two copies of the latest camera
// frame, the camera controller, the tools' pop-ups and overlays, and the
// state the tools share. Its definitions are spread over one file per area
// (app/shell/tavrenix_*.cpp, app/tools/tavrenix_*.cpp, app/scan/tavrenix_*.cpp).
#pragma once

#include <QStringList>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QList>
#include <QMutex>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <tuple>

#include "annotationrecords.h"
#include "liveframe.h"
#include "timedscanfailure.h"
#include "toolmode.h"

class Ui_Tavrenix;
class ControlCenter;
class QLabel;
class QTimer;
class CloseDialog;
class SettingsDialog;
class AttributeDialog;
class TishiDialog;
class RecordStartDialog;
class WenziDialog;
class ChexiaoDialog;
class YanseDialog;
class HuabiDialog;
class MubuAndGaoliangDialog;
class HMask;
class HMaskReverse;
class TextToSpeechDialog;
class OCRLoading;
class HCodeScan;
class VideoCapTip;
class PizhuWidget;
struct SettingKey;
class TimedScanController;
namespace scanpage {
struct PageRequest;
struct JobOutcome;
}  // namespace scanpage

class Tavrenix : public QWidget {
    Q_OBJECT

public:
    explicit Tavrenix(QWidget* parent = nullptr);
    ~Tavrenix() override;

    Ui_Tavrenix* ui;
    ControlCenter* controlCenter = nullptr;
    void* ocrHandle = nullptr;
    void* cropHandle = nullptr;
    int lastCameraCount = 0;
    // The cameras the last hot-plug check listed, by the camera layer's device
    // names (the system's own camera list carries no vendor id here).
    QStringList cameraInfos;
    QImage displayFrame;
    QImage rawFrame;
    QMutex frameMutex;
    // The live picture as it was frozen, painted while the freeze lasts (the
    // file at AppContext frozenImagePath is written too); null when nothing
    // had arrived to freeze.
    QImage liveFrozenFrame;
    // What the frame path reads on the camera thread of the GUI's state: the
    // stacked widget's page, copied on every change (the form starts on 1).
    std::atomic<int> shownPageIndex{1};
    liveframe::RepaintGate repaintGate;
    QString scanShownStamp;  // which picture the scan view was last handed
    QPoint dragOffset;
    bool maximised = true;
    QLabel* hoverTip = nullptr;
    int zoomStep = 50;
    int zoomPercent = 100;
    bool barsShown = true;
    int textEditIndex = -1;
    QPoint textEditPoint;
    QLineEdit* textEditBox = nullptr;
    int textEditPage = -1;  // the present sub-page the open text box belongs to
    QList<WenziPizhuStruct> liveTexts;
    QList<WenziPizhuStruct> liveTextHistory;
    bool liveTextsCleared = false;
    QList<WenziPizhuStruct> whiteboardTexts;
    QList<WenziPizhuStruct> whiteboardTextHistory;
    bool whiteboardTextsCleared = false;
    QList<QWidget*> tileWidgets;
    QList<QLabel*> tileLabels;
    CloseDialog* closeDialog = nullptr;
    int quitDeferrals = 0;  // see func_topBar_guanbi_receive
    SettingsDialog* settingsDialog = nullptr;
    AttributeDialog* attributeDialog = nullptr;
    TishiDialog* savedTip = nullptr;
    RecordStartDialog* recordStartDialog = nullptr;
    WenziDialog* wenziDialog = nullptr;
    ChexiaoDialog* chexiaoDialog = nullptr;
    YanseDialog* yanseDialog = nullptr;
    HuabiDialog* huabiDialog = nullptr;
    MubuAndGaoliangDialog* maskChooser = nullptr;
    HMask* curtainMask = nullptr;
    HMaskReverse* spotlightMask = nullptr;
    TextToSpeechDialog* ttsDialog = nullptr;
    OCRLoading* ocrLoading = nullptr;
    HCodeScan* codeScanFrame = nullptr;
    VideoCapTip* capLimitTip = nullptr;
    QLabel* ttsHint = nullptr;
    // Background jobs that showed the loading overlay and still run; it goes
    // when the last one reports. Read-aloud jobs running, likewise for ttsHint.
    int ocrLoadingJobs = 0;
    int ttsJobs = 0;
    // The scan page's own state.
    int scanZoomStep = 50;
    int scanZoomPercent = 100;
    QTimer* countdownTimer = nullptr;
    QTimer* autoScanTimer = nullptr;
    TimedScanController* timedScan = nullptr;  // made on the first press
    int scanJobsPending = 0;                   // single scans still being made
    TimedScanFailure timedScanFailure;         // why the running timed scan's last capture failed
    QTimer* scanTipTimer = nullptr;            // hides the saved-file notice
    QTimer* codeFailTipTimer = nullptr;        // hides the failure notice

    // Scan page geometry helpers.
    static QRect fn_ratioRect(QRect area, int ratioW, int ratioH);
    QRect fn_scanViewArea();
    void fn_scanRightBar_open(int page);
    void fn_scanRightBar_mode(int mode);
    void fn_scanZoomApply(int step);

    // The loading overlay the recognition jobs share: each job holds it from
    // its start to its report.
    void scan_holdLoading();
    void scan_dropLoading();

    // The live zoom: the percent of a step, and a step applied to view_bar.
    static int zoomStepToPercent(int step);
    void fn_applyZoom(int step);

    // The saved-file notice above the tool bar, and in its place the notice
    // that something could not be saved or recorded.
    void fn_showSavedTip(QString path);
    void fn_showFailedTip(QString text);
    // Scan page notices at the bottom of the screen, hidden after 5 s, and
    // the capture hint above them.
    void fn_showScanTip(const QString& text);
    void fn_showCodeFailTip(int kind);
    // The same red notice with a text of its own: why a scan was not saved.
    void fn_showScanFailTip(const QString& text);
    void scan_showFailure(const scanpage::JobOutcome& outcome, const QString& path);
    void fn_showCaptureTip(const QString& text);

    // Camera presence and the bars.
    void fn_showNoDevice(bool show);
    void setBarsVisible(bool show);
    void fn_showHoverTipAbove(int x, int y, QString text);
    void fn_showHoverTipBelow(int x, int y, QString text, bool centred);

    // Comparison tiles: the tile buttons' actions, their geometry and state,
    // their texts, and the hit test of a press on the comparison page.
    void fn_duibi_importImage(int n);
    void fn_duibi_takeSnapshot(int n);
    void fn_duibi_placeSnapshot(int n);
    void fn_duibi_removeImage(int n);
    void fn_duibi_loadTileImage(int n);
    void fn_duibi_setTileGeometry(int n, bool framed);
    void fn_duibi_setTileState(int state, QWidget* tile, int n);
    void fn_duibi_relayout();
    void fn_duibi_retranslateTile(const QStringList& texts, QWidget* tile, int n);
    void fn_duibi_selectTile(int x, int y);

    // The text tool's press on the live, whiteboard and comparison pages, in
    // main-window coordinates.
    void fn_drawText_press_live(int x, int y);
    void fn_drawText_press_baiban(int x, int y);
    void fn_drawText_press_duibi(int x, int y);

    // The tools' pop-ups seen as plain widgets, for the code that only
    // places, hides or releases them (relayout, window drag, hover tips);
    // null when the pop-up does not exist.
    enum class Popup { Attribute, SavedTip, RecordBar, Wenzi, Chexiao, Huabi, MaskChooser, Curtain, Spotlight };
    QWidget* popupWidget(Popup which) const;

signals:
    void setDeviceExist_signals(bool exist);
    void changeButtonState_toDrawText();

public slots:
    void setUIState(bool flag);
    void f_getVideoFrame(QImage image);
    void setDeviceExist_slots(bool exist);
    void func_stacked_widget_change(int index);
    void func_topBar_settings();
    void func_topBar_settings_changeResolution(int index);
    void func_topBar_settings_changeLanguage();
    void func_topBar_hideAndShowBar();
    void func_topBar_zuidahua();
    void func_topBar_guanbi();
    void func_topBar_guanbi_receive(bool yes);
    void fn_topBar_update();
    void func_sideBarLeft_dongjie();
    void func_sideBarLeft_duijiao();
    void fn_sideLeftStatusChange_mutex(int pane);
    void func_sideBarLeft_suofang_QSlider(int value);
    void func_sideBarLeft_xuanzhuan_Left();
    void func_sideBarLeft_xuanzhuan_Right();
    void func_sideBarLeft_jingxiang_Hor();
    void func_sideBarLeft_jingxiang_Ver();
    void fn_changeToolBarStatus();
    void func_toolBar_paizhao();
    void func_toolBar_luxiang();
    void func_toolBar_luxiang_mute();
    void func_toolBar_luxiang_unmute();
    void func_toolBar_luxiang_pause();
    void func_toolBar_luxiang_resume();
    void func_toolBar_luxiang_stop();
    void fn_drawText();
    void fn_drawText_buildTextObj(WenziPizhuStruct& rec, bool isNew);
    void fn_drawText_changeText(const QString& text);
    void fn_drawText_fontName();
    void fn_drawText_fontSize();
    void fn_drawText_weight(bool on);
    void fn_drawText_italic(bool on);
    void fn_drawText_underline(bool on);
    void fn_drawText_color();
    void fn_drawText_showColorDialog(int which);
    void fn_drawText_undo();
    void fn_drawText_redo();
    void fn_drawText_clear();
    std::tuple<bool, bool, bool> getDrawTextState();
    void fn_drawText_setStateChexiaoDialog();
    void func_toolBar_huabipizhu();
    void func_toolBar_huabipizhu_setStateChexiaoDialog();
    void func_toolBar_huabipizhu_setPen();
    void func_toolBar_huabipizhu_showYanseDialog(int unused);
    void fn_DrawPen_setCursor(PmDrawType type);
    void func_toolBar_huabipizhu_setType(PmDrawType type);
    void func_toolBar_huabipizhu_setWidth(int num);
    void func_toolBar_huabipizhu_setColor(QColor color);
    void func_toolBar_huabipizhu_chexiao();
    void func_toolBar_huabipizhu_huifu();
    void func_toolBar_huabipizhu_qingkong();
    void fn_mask();
    void fn_mask_create(int type);
    void fn_mask_close(int type);
    void fn_tts();
    void fn_tts_finish(QString text);
    void func_sideBarRight_changePage_ChexiaoDialog(int page);
    void func_sideBarRight_changePage(int page);
    void fn_sideBarRight_baiban();
    void fn_sideBarRight_duibi();
    void fn_whiteBoard_change(int type);
    void fn_imageTiles_change(int count);
    void scan_slots_dongjie();
    void scan_slots_duijiao();
    void scan_slots_suofang(int value);
    void scan_slots_rotate_left();
    void scan_slots_rotate_right();
    void scan_slots_mirror_hor();
    void scan_slots_mirror_ver();
    void fn_scan_baoguang();
    void scan_slots_baoguang(int value);
    void scan_lineEdit_baoguang_return();
    void scan_mode_doc_combobox_setAutoScan(int index);
    void scan_mode_doc_manual();
    QImage scan_mode_doc_manual_asQImage(QImage page);
    void scan_mode_doc_orientation();
    void scan_mode_doc_scan();
    void scan_mode_doc_autoScan();
    void scan_ocr(const QImage& page, const QString& outputPath);
    void scan_ocr_finish(int ret, QString fileName);
    void scan_mode_code_qr();
    void scan_mode_code_bar();
    void scan_mode_code_scan();
    void fn_code_finish(bool fail, QString data);
    QImage fn_code_getManualImage(QImage page);
    void scan_mode_code_open();
    void scan_info_timer_slots();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
    void changeEvent(QEvent* event) override;

private:
    // Construction steps done by other areas.
    void fn_connectTopBar();
    void fn_initPresentPage();
    void fn_initScanPage();
    void fn_retranslate();
    void fn_styleScanRightBar();
    // The present page's bars: wired once, placed and styled by every relayout.
    void fn_connectSideLeftBar();
    void fn_connectSideRightBar();
    void fn_connectToolBar();
    void fn_connectDuibiTiles();
    void fn_chooseTileGrid(int count);
    void fn_styleGridButtons(int count);
    void fn_styleSideLeftBar();
    void fn_styleSideLeftPanes();
    void fn_styleSideRightBar();
    void fn_styleToolBar();
    // The scan page's panes and the top bar.
    void fn_initScanLeftPane();
    void fn_initScanExposurePane();
    void fn_initScanDocPane();
    void fn_initScanCodePane();
    QString fn_docScanCaption();
    QString fn_codeScanCaption();
    QString fn_exposureAutoCaption();
    void fn_styleTopBar();
    // Relayout and input.
    void fn_relayout();
    void fn_fitLiveView();
    void fn_fitScanView();
    void fn_closeToolsForRelayout();
    void fn_showHoverTipFor(QObject* watched);
    void fn_movePopupsWithWindow();
    void checkCameraHotplug();
    void fn_cameraStreamEnded();
    void paintScanView();
    bool fn_liveFrameShown() const;
    // Painters of the present sub-pages, called by the paint event without
    // frameMutex held (fn_paint_duibi takes it itself).
    void fn_paint_drawText(QPainter* painter);
    void fn_paint_baiban(QPainter& painter);
    void fn_paint_duibi(QPainter* painter);
    // Model loading for the scan page and read-aloud.
    void loadHCMath();
    // The left bar's panes and the live view operations.
    void fn_sideLeftPanes_closeForSwitch();
    void fn_attributeDialog_closeForSwitch();
    bool fn_attributeDialog_open();
    void fn_turnLive(int degrees);
    void fn_toggleMirror(bool horizontal);
    // Page switching.
    void fn_enterPresentPage();
    void fn_enterScanPage();
    QSize fn_reopenCameraAt(const SettingKey& key);
    // Comparison page tiles: the buttons' looks and texts, the grid, the
    // pictures, and the live tiles fed from each new frame.
    void fn_duibi_initTiles();
    void fn_duibi_styleTile(QWidget* tile, int n);
    QSize fn_duibi_tileSize() const;
    void fn_duibi_layoutGrid();
    void fn_duibi_layoutTileButtons(QWidget* tile, int n);
    void fn_duibi_showTile(int n, int state);
    void fn_duibi_setTileImage(int n, const QImage& image);
    bool fn_duibi_showPicture(int n, const QString& path);
    void fn_duibi_refreshLiveTiles();
    // Centres a pop-up over the window, 32 px above the tool bar.
    void fn_placeAboveToolBar(QWidget* popup);
    // The saved or failed notice above the tool bar, or above the bars and
    // the colour pop-up open there, so that none hides its path; again
    // whenever one of them opens or closes.
    void fn_placeSavedTip();
    // Disconnects a pop-up from the window and releases it, with a deferred
    // delete or (deferred false) closed and deleted at once; clears its field.
    void fn_releasePopup(Popup which, bool deferred);
    // Creates the image adjustment pane with the window as parent into
    // attributeDialog and returns it.
    QWidget* fn_attributeDialog_create();
    // Scan page helpers.
    void scan_setLeftControlsEnabled(bool enabled);
    void scan_clearAndFitView();
    void scan_turnView(int degrees);
    void scan_styleSlider(QWidget* slider, int value, int minimum);
    void scan_hideCodeResults();
    void scan_collapseRightBar();
    void scan_replaceCodeScanFrame();
    void scan_releaseCodeScanFrame();
    void fn_tts_exported(const QString& path);
    void fn_tts_endWait();
    // The read-aloud job's report when the page could not be handed to
    // recognition: the notice says why, and no dialog opens.
    Q_INVOKABLE void fn_tts_failed(QString why);
    void fn_showNotice(const QString& text, bool failed);
    // Snapshot and recording helpers.
    bool fn_snapshot_isRawFrame();
    QImage fn_snapshot_rawFrame();
    QImage fn_snapshot_grabPage();
    void fn_snapshot_flash();
    void fn_snapshot_write(const QImage& picture, const QString& path);
    bool fn_recording_withinLimit();
    int fn_recording_start(bool camera, const QString& path);
    void fn_recording_showBar();
    void fn_recording_setButtonActive(bool active);
    // Pen and text tool helpers.
    void fn_placeToolPair(QWidget* bar, QWidget* undoDialog);
    void fn_placeColourPopup(QWidget* popup, QWidget* bar, int rightInset);
    void fn_newColourPopup(int mode);
    PizhuWidget* fn_currentPenCanvas();
    HistoryLists<WenziPizhuStruct> fn_drawText_layer(int page);
    void fn_drawText_press(int page, int x, int y);
    void fn_drawText_openBox(int page, QPoint at);
    void fn_drawText_commitBox();
    void fn_drawText_dropBox();
    void fn_drawText_setEditIndex(int index);
    int fn_drawText_editedIndexOn(int page) const;
    void fn_drawText_pageChanged();
    void fn_drawText_setBoxFont(const QFont& font, bool resize);
    TimedScanController* scan_timedScan();
    scanpage::PageRequest scan_takePageRequest();
    bool scan_startPageJob(int format, const std::function<QString(int)>& nameFor,
                           std::function<void(const scanpage::JobOutcome&, const QString&)> done);
    void scan_singleScan(int format);
    void scan_timedCapture(int format, std::function<void(bool)> done);
};
