// The main window's form: every widget of the frameless window, built once by
// setupUi, with the translatable source texts set by retranslateUi. Object
// names are reached by name at run time, so they must not change.
#pragma once

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>

#include "mydrawduibipizhu.h"
#include "myvideo.h"
#include "pizhuwidget.h"

// The pointers have no value until setupUi() has run, which is why the window's constructor calls
// it before anything else. No destructor here deletes the widgets: deleting ui frees this holder
// and its fonts, and no widget may be reached through it afterwards.
class Ui_Tavrenix
{
public:
    // Page 0 is the present page and page 1 the scan page. fn_fitLiveView() and fn_fitScanView()
    // compare the current index with these numbers to decide whether the latest frame describes
    // their picture, so the pages cannot be reordered without changing both.
    QStackedWidget* stackedWidget;
    QWidget* page1;
    // Also stores which left panes are open, as one dynamic property for each name in
    // kLeftPaneProperty. Code that closes a pane has to set its property to false as well, or the
    // next press on the pane's button does not open it.
    QWidget* side_left_bar;
    QToolButton* btn_dongjie;
    QToolButton* btn_duijiao;
    QToolButton* btn_suofang;
    QToolButton* btn_xuanzhuan;
    QToolButton* btn_jingxiang;
    QToolButton* btn_shuxing;
    QWidget* tool_bar;
    QToolButton* btn_paizhao;
    QToolButton* btn_luxiang;
    QToolButton* btn_pizhu_wenzi;
    QToolButton* btn_pizhu_huabi;
    QToolButton* btn_mubu;
    QToolButton* btn_other;
    // The sub-page index decides which side pane returns when the bars are shown. The stack covers
    // the whole window area and is lowered at each relayout, so its siblings stay above it.
    QStackedWidget* present_stacked;
    QWidget* present_page1;
    // Takes the rectangle in the picture's shape that fn_fitLiveView() works out; the same width
    // and height are stored in the context as viewBaseWidth and viewBaseHeight.
    QWidget* view_bar;
    QLabel* present_notDevice_title;
    QLabel* present_notDevice_content;
    // Spans the whole window area, not just the rectangle of view_bar. A resize empties it through
    // qingkong(), as it does baiban_widget and duibi_widget.
    PizhuWidget* video_widget;
    QWidget* present_page2;
    PizhuWidget* baiban_widget;
    QWidget* present_page3;
    // First of six numbered tiles. The constructor lists the tiles and their labels in number
    // order, so tile n sits at index n - 1 in both lists: duibi_widget_3 and duibi_w3_label are at
    // index 2.
    QWidget* duibi_widget_1;
    QToolButton* duibi_w1_t1;
    QToolButton* duibi_w1_t2;
    QPushButton* duibi_w1_t3;
    QPushButton* duibi_w1_t4;
    QLabel* duibi_w1_label;
    QPushButton* duibi_w1_t5;
    QPushButton* duibi_w1_t6;
    QWidget* duibi_widget_2;
    QLabel* duibi_w2_label;
    QToolButton* duibi_w2_t1;
    QToolButton* duibi_w2_t2;
    QPushButton* duibi_w2_t3;
    QPushButton* duibi_w2_t4;
    QPushButton* duibi_w2_t5;
    QPushButton* duibi_w2_t6;
    QWidget* duibi_widget_3;
    QToolButton* duibi_w3_t1;
    QToolButton* duibi_w3_t2;
    QPushButton* duibi_w3_t3;
    QPushButton* duibi_w3_t4;
    QLabel* duibi_w3_label;
    QPushButton* duibi_w3_t5;
    QPushButton* duibi_w3_t6;
    QWidget* duibi_widget_4;
    QLabel* duibi_w4_label;
    QToolButton* duibi_w4_t1;
    QToolButton* duibi_w4_t2;
    QPushButton* duibi_w4_t3;
    QPushButton* duibi_w4_t4;
    QPushButton* duibi_w4_t5;
    QPushButton* duibi_w4_t6;
    QWidget* duibi_widget_5;
    QLabel* duibi_w5_label;
    QToolButton* duibi_w5_t1;
    QToolButton* duibi_w5_t2;
    QPushButton* duibi_w5_t3;
    QPushButton* duibi_w5_t4;
    QPushButton* duibi_w5_t5;
    QPushButton* duibi_w5_t6;
    QWidget* duibi_widget_6;
    QLabel* duibi_w6_label;
    QToolButton* duibi_w6_t1;
    QToolButton* duibi_w6_t2;
    QPushButton* duibi_w6_t3;
    QPushButton* duibi_w6_t4;
    QPushButton* duibi_w6_t5;
    QPushButton* duibi_w6_t6;
    // Keeps its page's texts itself, in texts, while the window holds liveTexts and
    // whiteboardTexts; a resize has to clear all three.
    MyDrawDuibiPizhu* duibi_widget_draw;
    PizhuWidget* duibi_widget;
    QWidget* side_left_bar_suofang;
    QLabel* label;
    // Moves in whole steps: label_suofang shows the value followed by ".0X", so 3 reads "3.0X".
    // zoom_slider and zoom_num work the same way on the scan page.
    QSlider* horizontalSlider;
    QLabel* label_suofang;
    QWidget* side_left_bar_xuanzhuan;
    QLabel* label_3;
    QPushButton* btn_xuanzhuan_left;
    QPushButton* btn_xuanzhuan_right;
    QWidget* side_left_bar_jingxiang;
    QLabel* label_4;
    QPushButton* btn_jingxiang_hor;
    QPushButton* btn_jingxiang_ver;
    QWidget* side_right_bar_new;
    QToolButton* side_right_btn_baiban;
    QToolButton* side_right_btn_duibi;
    QWidget* side_baiban_widget;
    QPushButton* baiban_btn_light;
    QPushButton* baiban_btn_dark;
    QWidget* side_duibi_widget;
    QPushButton* duibi_btn_1;
    QPushButton* duibi_btn_2;
    QPushButton* duibi_btn_4;
    QPushButton* duibi_btn_6;
    QWidget* page2;
    QWidget* scan_left_bar;
    QScrollArea* scrollArea;
    QWidget* scrollAreaWidgetContents;
    QWidget* scan_left_widget_freeze;
    QLabel* freeze_image_label;
    QToolButton* freeze_image_btn;
    QWidget* scan_left_widget_focus;
    QLabel* focus_label;
    QPushButton* focus_btn;
    QWidget* scan_left_widget_zoom;
    QLabel* zoom_label;
    QSlider* zoom_slider;
    QLabel* zoom_num;
    QWidget* scan_left_widget_rotate;
    QLabel* rotate_label;
    QPushButton* rotate_btn_left;
    QPushButton* rotate_btn_right;
    QWidget* scan_left_widget_mirror;
    QLabel* mirror_label;
    QPushButton* mirror_btn_left;
    QPushButton* mirror_btn_right;
    QWidget* scan_left_widget_baoguang;
    QLabel* baoguang_label;
    QSlider* baoguang_slider;
    QLineEdit* baoguang_num;
    QPushButton* btn_baoguang;
    // Its style sheet selects it by the object name scan_view, so renaming the object would lose
    // the grey background of the disabled state.
    QWidget* scan_view;
    // Fills scan_view and stretches its contents to fit. The picture is undistorted only as far as
    // fn_fitScanView() gives scan_view the picture's own shape, 4:3 or 16:9.
    MyVideo* scan_video;
    QLabel* scan_notDevice_title;
    QLabel* scan_notDevice_content;
    QWidget* scan_right_bar;
    QToolButton* scan_right_btn_1;
    QToolButton* scan_right_btn_2;
    QStackedWidget* scan_right_stackedWidget;
    QWidget* scan_right_page_2;
    QWidget* scan_page2_widget_1;
    QLabel* scan_page2_label_1;
    QComboBox* scan_page2_combobox_auto;
    QWidget* scan_page2_widget_2;
    QLabel* scan_page2_label_2;
    QToolButton* scan_page2_btn_manual;
    QWidget* scan_page2_widget_3;
    QToolButton* scan_page2_btn_auto_orientation;
    QLabel* scan_page2_label_3;
    QWidget* scan_page2_widget_4;
    QLabel* scan_page2_label_4;
    QComboBox* scan_page2_combobox_jpeg;
    QPushButton* scan_page2_btn_scan;
    QWidget* scan_right_page_5;
    QWidget* scan_page5_widget_1;
    QPushButton* scan_page5_btn_qr;
    QPushButton* scan_page5_btn_bar;
    QWidget* scan_page5_widget_2;
    // The caption depends on the code scan mode: "Link Preview" for 0, "Barcode Info" otherwise.
    QLabel* scan_page5_title;
    QPlainTextEdit* scan_page5_res;
    QWidget* scan_page5_widget_4;
    QPushButton* scan_page5_btn_scan;
    QWidget* scan_page5_widget_3;
    QPushButton* scan_page5_btn_openLink;
    QLabel* scan_right_label_1;
    QLabel* scan_right_label_2;
    QWidget* scan_tishi_widget;
    QWidget* scan_tishi_widget_1;
    QLabel* scan_tishi_logo;
    QLabel* scan_tishi_text;
    QToolButton* scan_tishi_close;
    QPushButton* scan_tishi_openDir;
    QLabel* scan_tishi_label;
    QWidget* scan_code_fail_widget;
    QLabel* scan_code_logo;
    QLabel* scan_code_text;
    QToolButton* scan_code_close;
    QWidget* top_bar;
    // Its width and height place the tips shown below the top bar, so resizing it moves them.
    QToolButton* btn_settings;
    QToolButton* btn_yanjing;
    QPushButton* btn_present;
    QPushButton* btn_scan;
    QToolButton* btn_zuixiaohua;
    QToolButton* btn_guanbi;
    QToolButton* btn_zuidahua;
    QToolButton* btn_update;
    QToolButton* btn_skin;

    void setupUi(QWidget* form);
    // Runs again at each language change and must be followed by fn_retranslate(), which restores
    // the texts and pictures that depend on the current state.
    void retranslateUi(QWidget* form);

private:
    void buildFonts();
    void buildMainStack(QWidget* form);
    void buildPresentPage();
    void buildScanPage();
    void buildTopBar(QWidget* form);

    QFont font1;
    QFont font2;
    QFont font3;
    QFont font4;
    QFont font5;
};

namespace Ui {
// Adds nothing to the form; it lets the window's class, also called Tavrenix, name its form as
// Ui::Tavrenix without a clash.
class Tavrenix : public Ui_Tavrenix
{
};
}  // namespace Ui
