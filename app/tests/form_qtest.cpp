// The main window's form: every widget by object name and class, its parent
// and place among its siblings (creation order decides stacking), geometry,
// fonts, ranges, combo items, stack pages and indices, mouse tracking and the
// source texts. Object names are looked up at run time, so a typo here is a
// broken feature elsewhere.
#include <QComboBox>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "tavrenix_form.h"

namespace {

// Checks a built form against tables that state, widget by widget, what it must look like. One
// test object sets the form up once on a bare host widget, and the test slots then read that
// shared form, mostly looking widgets up by the object names the tables hold. kWidgets is the base
// list: the font and mouse tracking tests walk it as well, to see that widgets missing from their
// own tables lack the property. A widget new to the form therefore belongs in kWidgets first, then
// in the other tables where it has a text, font or tracking of its own.
struct WidgetRow {
    const char* name;
    // Compared with the meta-object's class name, so it is the exact class and not a base class.
    // PizhuWidget, MyVideo and MyDrawDuibiPizhu must each carry Q_OBJECT, or Qt would report the
    // name of the nearest base that does.
    const char* className;
    const char* parent;  // the container it was built in
    // Relative to the parent, in pixels. A default QRect has width and height 0, which is what
    // isNull() tests. The pages of the stacks use it, since a stack sizes its pages itself.
    QRect geometry;      // null when the form sets none
};

// In creation order.
const WidgetRow kWidgets[] = {
    {"stackedWidget", "QStackedWidget", "Tavrenix", QRect(0, 110, 1131, 941)},
    {"page1", "QWidget", "stackedWidget", QRect()},
    {"side_left_bar", "QWidget", "page1", QRect(20, 490, 384, 64)},
    {"btn_dongjie", "QToolButton", "side_left_bar", QRect(8, 8, 48, 48)},
    {"btn_duijiao", "QToolButton", "side_left_bar", QRect(72, 8, 48, 48)},
    {"btn_suofang", "QToolButton", "side_left_bar", QRect(136, 8, 48, 48)},
    {"btn_xuanzhuan", "QToolButton", "side_left_bar", QRect(200, 8, 48, 48)},
    {"btn_jingxiang", "QToolButton", "side_left_bar", QRect(264, 8, 48, 48)},
    {"btn_shuxing", "QToolButton", "side_left_bar", QRect(328, 8, 48, 48)},
    {"tool_bar", "QWidget", "page1", QRect(100, 580, 384, 64)},
    {"btn_paizhao", "QToolButton", "tool_bar", QRect(8, 8, 48, 48)},
    {"btn_luxiang", "QToolButton", "tool_bar", QRect(72, 8, 48, 48)},
    {"btn_pizhu_wenzi", "QToolButton", "tool_bar", QRect(136, 8, 48, 48)},
    {"btn_pizhu_huabi", "QToolButton", "tool_bar", QRect(200, 8, 48, 48)},
    {"btn_mubu", "QToolButton", "tool_bar", QRect(264, 8, 48, 48)},
    {"btn_other", "QToolButton", "tool_bar", QRect(328, 8, 48, 48)},
    {"present_stacked", "QStackedWidget", "page1", QRect(110, 130, 571, 341)},
    {"present_page1", "QWidget", "present_stacked", QRect()},
    {"view_bar", "QWidget", "present_page1", QRect(0, 60, 201, 151)},
    {"present_notDevice_title", "QLabel", "present_page1", QRect(270, 90, 54, 12)},
    {"present_notDevice_content", "QLabel", "present_page1", QRect(270, 120, 54, 12)},
    {"video_widget", "PizhuWidget", "present_page1", QRect(360, 110, 120, 80)},
    {"present_page2", "QWidget", "present_stacked", QRect()},
    {"baiban_widget", "PizhuWidget", "present_page2", QRect(170, 120, 120, 80)},
    {"present_page3", "QWidget", "present_stacked", QRect()},
    {"duibi_widget_1", "QWidget", "present_page3", QRect(30, 40, 131, 131)},
    {"duibi_w1_t1", "QToolButton", "duibi_widget_1", QRect(10, 10, 37, 18)},
    {"duibi_w1_t2", "QToolButton", "duibi_widget_1", QRect(10, 30, 37, 18)},
    {"duibi_w1_t3", "QPushButton", "duibi_widget_1", QRect(10, 50, 37, 18)},
    {"duibi_w1_t4", "QPushButton", "duibi_widget_1", QRect(10, 70, 37, 18)},
    {"duibi_w1_label", "QLabel", "duibi_widget_1", QRect(60, 20, 54, 12)},
    {"duibi_w1_t5", "QPushButton", "duibi_widget_1", QRect(60, 40, 51, 23)},
    {"duibi_w1_t6", "QPushButton", "duibi_widget_1", QRect(60, 70, 31, 23)},
    {"duibi_widget_2", "QWidget", "present_page3", QRect(180, 40, 161, 141)},
    {"duibi_w2_label", "QLabel", "duibi_widget_2", QRect(100, 20, 54, 12)},
    {"duibi_w2_t1", "QToolButton", "duibi_widget_2", QRect(20, 10, 37, 18)},
    {"duibi_w2_t2", "QToolButton", "duibi_widget_2", QRect(10, 40, 37, 18)},
    {"duibi_w2_t3", "QPushButton", "duibi_widget_2", QRect(10, 70, 37, 18)},
    {"duibi_w2_t4", "QPushButton", "duibi_widget_2", QRect(10, 100, 37, 18)},
    {"duibi_w2_t5", "QPushButton", "duibi_widget_2", QRect(70, 50, 75, 23)},
    {"duibi_w2_t6", "QPushButton", "duibi_widget_2", QRect(70, 80, 75, 23)},
    {"duibi_widget_3", "QWidget", "present_page3", QRect(360, 40, 171, 131)},
    {"duibi_w3_t1", "QToolButton", "duibi_widget_3", QRect(10, 10, 37, 18)},
    {"duibi_w3_t2", "QToolButton", "duibi_widget_3", QRect(10, 40, 37, 18)},
    {"duibi_w3_t3", "QPushButton", "duibi_widget_3", QRect(10, 70, 37, 18)},
    {"duibi_w3_t4", "QPushButton", "duibi_widget_3", QRect(20, 100, 37, 18)},
    {"duibi_w3_label", "QLabel", "duibi_widget_3", QRect(80, 30, 54, 12)},
    {"duibi_w3_t5", "QPushButton", "duibi_widget_3", QRect(80, 50, 75, 23)},
    {"duibi_w3_t6", "QPushButton", "duibi_widget_3", QRect(80, 80, 75, 23)},
    {"duibi_widget_4", "QWidget", "present_page3", QRect(20, 210, 151, 121)},
    {"duibi_w4_label", "QLabel", "duibi_widget_4", QRect(90, 20, 54, 12)},
    {"duibi_w4_t1", "QToolButton", "duibi_widget_4", QRect(10, 10, 37, 18)},
    {"duibi_w4_t2", "QToolButton", "duibi_widget_4", QRect(10, 30, 37, 18)},
    {"duibi_w4_t3", "QPushButton", "duibi_widget_4", QRect(10, 50, 37, 18)},
    {"duibi_w4_t4", "QPushButton", "duibi_widget_4", QRect(10, 80, 37, 18)},
    {"duibi_w4_t5", "QPushButton", "duibi_widget_4", QRect(60, 40, 75, 23)},
    {"duibi_w4_t6", "QPushButton", "duibi_widget_4", QRect(60, 70, 75, 23)},
    {"duibi_widget_5", "QWidget", "present_page3", QRect(180, 210, 151, 121)},
    {"duibi_w5_label", "QLabel", "duibi_widget_5", QRect(90, 10, 54, 12)},
    {"duibi_w5_t1", "QToolButton", "duibi_widget_5", QRect(30, 10, 37, 18)},
    {"duibi_w5_t2", "QToolButton", "duibi_widget_5", QRect(30, 30, 37, 18)},
    {"duibi_w5_t3", "QPushButton", "duibi_widget_5", QRect(20, 70, 37, 18)},
    {"duibi_w5_t4", "QPushButton", "duibi_widget_5", QRect(20, 90, 37, 18)},
    {"duibi_w5_t5", "QPushButton", "duibi_widget_5", QRect(70, 40, 75, 23)},
    {"duibi_w5_t6", "QPushButton", "duibi_widget_5", QRect(70, 70, 75, 23)},
    {"duibi_widget_6", "QWidget", "present_page3", QRect(350, 210, 191, 121)},
    {"duibi_w6_label", "QLabel", "duibi_widget_6", QRect(120, 10, 54, 12)},
    {"duibi_w6_t1", "QToolButton", "duibi_widget_6", QRect(20, 10, 37, 18)},
    {"duibi_w6_t2", "QToolButton", "duibi_widget_6", QRect(10, 30, 37, 18)},
    {"duibi_w6_t3", "QPushButton", "duibi_widget_6", QRect(20, 50, 37, 18)},
    {"duibi_w6_t4", "QPushButton", "duibi_widget_6", QRect(30, 90, 37, 18)},
    {"duibi_w6_t5", "QPushButton", "duibi_widget_6", QRect(90, 30, 75, 23)},
    {"duibi_w6_t6", "QPushButton", "duibi_widget_6", QRect(90, 60, 75, 23)},
    {"duibi_widget_draw", "MyDrawDuibiPizhu", "present_page3", QRect(350, 180, 71, 21)},
    {"duibi_widget", "PizhuWidget", "present_page3", QRect(60, 180, 91, 21)},
    {"side_left_bar_suofang", "QWidget", "page1", QRect(730, 80, 312, 122)},
    {"label", "QLabel", "side_left_bar_suofang", QRect(16, 24, 280, 22)},
    {"horizontalSlider", "QSlider", "side_left_bar_suofang", QRect(16, 64, 200, 20)},
    {"label_suofang", "QLabel", "side_left_bar_suofang", QRect(232, 54, 64, 40)},
    {"side_left_bar_xuanzhuan", "QWidget", "page1", QRect(730, 220, 312, 130)},
    {"label_3", "QLabel", "side_left_bar_xuanzhuan", QRect(16, 24, 280, 22)},
    {"btn_xuanzhuan_left", "QPushButton", "side_left_bar_xuanzhuan", QRect(16, 58, 132, 48)},
    {"btn_xuanzhuan_right", "QPushButton", "side_left_bar_xuanzhuan", QRect(164, 58, 132, 48)},
    {"side_left_bar_jingxiang", "QWidget", "page1", QRect(730, 370, 312, 130)},
    {"label_4", "QLabel", "side_left_bar_jingxiang", QRect(16, 24, 280, 22)},
    {"btn_jingxiang_hor", "QPushButton", "side_left_bar_jingxiang", QRect(16, 58, 132, 48)},
    {"btn_jingxiang_ver", "QPushButton", "side_left_bar_jingxiang", QRect(164, 58, 132, 48)},
    {"side_right_bar_new", "QWidget", "page1", QRect(730, 760, 128, 64)},
    {"side_right_btn_baiban", "QToolButton", "side_right_bar_new", QRect(8, 8, 48, 48)},
    {"side_right_btn_duibi", "QToolButton", "side_right_bar_new", QRect(72, 8, 48, 48)},
    {"side_baiban_widget", "QWidget", "page1", QRect(690, 520, 272, 64)},
    {"baiban_btn_light", "QPushButton", "side_baiban_widget", QRect(8, 8, 120, 48)},
    {"baiban_btn_dark", "QPushButton", "side_baiban_widget", QRect(144, 8, 120, 48)},
    {"side_duibi_widget", "QWidget", "page1", QRect(690, 590, 272, 128)},
    {"duibi_btn_1", "QPushButton", "side_duibi_widget", QRect(8, 8, 120, 48)},
    {"duibi_btn_2", "QPushButton", "side_duibi_widget", QRect(144, 8, 120, 48)},
    {"duibi_btn_4", "QPushButton", "side_duibi_widget", QRect(8, 72, 120, 48)},
    {"duibi_btn_6", "QPushButton", "side_duibi_widget", QRect(144, 72, 120, 48)},
    {"page2", "QWidget", "stackedWidget", QRect()},
    {"scan_left_bar", "QWidget", "page2", QRect(0, 70, 300, 950)},
    {"scrollArea", "QScrollArea", "scan_left_bar", QRect(0, 0, 300, 950)},
    {"scrollAreaWidgetContents", "QWidget", "scrollArea", QRect(0, 0, 300, 800)},
    {"scan_left_widget_freeze", "QWidget", "scrollAreaWidgetContents", QRect(0, 0, 300, 76)},
    {"freeze_image_label", "QLabel", "scan_left_widget_freeze", QRect(16, 24, 200, 28)},
    {"freeze_image_btn", "QToolButton", "scan_left_widget_freeze", QRect(228, 24, 56, 28)},
    {"scan_left_widget_focus", "QWidget", "scrollAreaWidgetContents", QRect(0, 76, 300, 130)},
    {"focus_label", "QLabel", "scan_left_widget_focus", QRect(16, 24, 268, 22)},
    {"focus_btn", "QPushButton", "scan_left_widget_focus", QRect(16, 58, 268, 48)},
    {"scan_left_widget_zoom", "QWidget", "scrollAreaWidgetContents", QRect(0, 206, 300, 122)},
    {"zoom_label", "QLabel", "scan_left_widget_zoom", QRect(16, 24, 268, 22)},
    {"zoom_slider", "QSlider", "scan_left_widget_zoom", QRect(16, 68, 200, 20)},
    {"zoom_num", "QLabel", "scan_left_widget_zoom", QRect(220, 58, 64, 40)},
    {"scan_left_widget_rotate", "QWidget", "scrollAreaWidgetContents", QRect(0, 328, 300, 130)},
    {"rotate_label", "QLabel", "scan_left_widget_rotate", QRect(16, 24, 268, 22)},
    {"rotate_btn_left", "QPushButton", "scan_left_widget_rotate", QRect(16, 58, 125, 48)},
    {"rotate_btn_right", "QPushButton", "scan_left_widget_rotate", QRect(159, 58, 125, 48)},
    {"scan_left_widget_mirror", "QWidget", "scrollAreaWidgetContents", QRect(0, 458, 300, 130)},
    {"mirror_label", "QLabel", "scan_left_widget_mirror", QRect(16, 24, 268, 22)},
    {"mirror_btn_left", "QPushButton", "scan_left_widget_mirror", QRect(16, 58, 125, 48)},
    {"mirror_btn_right", "QPushButton", "scan_left_widget_mirror", QRect(159, 58, 125, 48)},
    {"scan_left_widget_baoguang", "QWidget", "scrollAreaWidgetContents", QRect(0, 588, 300, 122)},
    {"baoguang_label", "QLabel", "scan_left_widget_baoguang", QRect(16, 24, 200, 22)},
    {"baoguang_slider", "QSlider", "scan_left_widget_baoguang", QRect(16, 68, 200, 20)},
    {"baoguang_num", "QLineEdit", "scan_left_widget_baoguang", QRect(220, 58, 64, 40)},
    {"btn_baoguang", "QPushButton", "scan_left_widget_baoguang", QRect(220, 16, 64, 40)},
    {"scan_view", "QWidget", "page2", QRect(310, 80, 431, 351)},
    {"scan_video", "MyVideo", "scan_view", QRect(30, 40, 181, 131)},
    {"scan_notDevice_title", "QLabel", "scan_view", QRect(110, 230, 54, 12)},
    {"scan_notDevice_content", "QLabel", "scan_view", QRect(108, 250, 54, 12)},
    {"scan_right_bar", "QWidget", "page2", QRect(810, 80, 300, 731)},
    {"scan_right_btn_1", "QToolButton", "scan_right_bar", QRect(0, 10, 191, 23)},
    {"scan_right_btn_2", "QToolButton", "scan_right_bar", QRect(10, 40, 181, 23)},
    {"scan_right_stackedWidget", "QStackedWidget", "scan_right_bar", QRect(0, 160, 300, 550)},
    {"scan_right_page_2", "QWidget", "scan_right_stackedWidget", QRect()},
    {"scan_page2_widget_1", "QWidget", "scan_right_page_2", QRect(0, 0, 300, 120)},
    {"scan_page2_label_1", "QLabel", "scan_page2_widget_1", QRect(16, 20, 268, 21)},
    {"scan_page2_combobox_auto", "QComboBox", "scan_page2_widget_1", QRect(16, 60, 268, 40)},
    {"scan_page2_widget_2", "QWidget", "scan_right_page_2", QRect(0, 120, 300, 68)},
    {"scan_page2_label_2", "QLabel", "scan_page2_widget_2", QRect(16, 20, 190, 28)},
    {"scan_page2_btn_manual", "QToolButton", "scan_page2_widget_2", QRect(212, 20, 56, 28)},
    {"scan_page2_widget_3", "QWidget", "scan_right_page_2", QRect(0, 188, 300, 68)},
    {"scan_page2_btn_auto_orientation", "QToolButton", "scan_page2_widget_3", QRect(212, 20, 56, 28)},
    {"scan_page2_label_3", "QLabel", "scan_page2_widget_3", QRect(16, 20, 190, 28)},
    {"scan_page2_widget_4", "QWidget", "scan_right_page_2", QRect(0, 380, 300, 140)},
    {"scan_page2_label_4", "QLabel", "scan_page2_widget_4", QRect(16, 20, 140, 40)},
    {"scan_page2_combobox_jpeg", "QComboBox", "scan_page2_widget_4", QRect(164, 20, 120, 40)},
    {"scan_page2_btn_scan", "QPushButton", "scan_page2_widget_4", QRect(16, 80, 268, 40)},
    {"scan_right_page_5", "QWidget", "scan_right_stackedWidget", QRect()},
    {"scan_page5_widget_1", "QWidget", "scan_right_page_5", QRect(0, 0, 300, 80)},
    {"scan_page5_btn_qr", "QPushButton", "scan_page5_widget_1", QRect(20, 20, 130, 40)},
    {"scan_page5_btn_bar", "QPushButton", "scan_page5_widget_1", QRect(150, 20, 130, 40)},
    {"scan_page5_widget_2", "QWidget", "scan_right_page_5", QRect(0, 195, 300, 123)},
    {"scan_page5_title", "QLabel", "scan_page5_widget_2", QRect(16, 16, 268, 22)},
    {"scan_page5_res", "QPlainTextEdit", "scan_page5_widget_2", QRect(16, 50, 268, 57)},
    {"scan_page5_widget_4", "QWidget", "scan_right_page_5", QRect(0, 400, 300, 80)},
    {"scan_page5_btn_scan", "QPushButton", "scan_page5_widget_4", QRect(16, 16, 268, 48)},
    {"scan_page5_widget_3", "QWidget", "scan_right_page_5", QRect(0, 330, 300, 64)},
    {"scan_page5_btn_openLink", "QPushButton", "scan_page5_widget_3", QRect(16, 16, 268, 48)},
    {"scan_right_label_1", "QLabel", "scan_right_bar", QRect(210, 20, 54, 12)},
    {"scan_right_label_2", "QLabel", "scan_right_bar", QRect(210, 50, 54, 12)},
    {"scan_tishi_widget", "QWidget", "page2", QRect(320, 549, 451, 48)},
    {"scan_tishi_widget_1", "QWidget", "scan_tishi_widget", QRect(0, 0, 311, 48)},
    {"scan_tishi_logo", "QLabel", "scan_tishi_widget_1", QRect(16, 12, 24, 24)},
    {"scan_tishi_text", "QLabel", "scan_tishi_widget_1", QRect(60, 12, 181, 24)},
    {"scan_tishi_close", "QToolButton", "scan_tishi_widget_1", QRect(260, 12, 24, 24)},
    {"scan_tishi_openDir", "QPushButton", "scan_tishi_widget", QRect(350, 8, 81, 31)},
    {"scan_tishi_label", "QLabel", "page2", QRect(330, 620, 271, 38)},
    {"scan_code_fail_widget", "QWidget", "page2", QRect(330, 680, 331, 48)},
    {"scan_code_logo", "QLabel", "scan_code_fail_widget", QRect(10, 10, 54, 31)},
    {"scan_code_text", "QLabel", "scan_code_fail_widget", QRect(60, 20, 161, 16)},
    {"scan_code_close", "QToolButton", "scan_code_fail_widget", QRect(280, 10, 37, 21)},
    {"top_bar", "QWidget", "Tavrenix", QRect(20, 30, 1080, 64)},
    {"btn_settings", "QToolButton", "top_bar", QRect(0, 0, 64, 64)},
    {"btn_yanjing", "QToolButton", "top_bar", QRect(64, 0, 64, 64)},
    {"btn_present", "QPushButton", "top_bar", QRect(270, 10, 161, 41)},
    {"btn_scan", "QPushButton", "top_bar", QRect(460, 10, 131, 41)},
    {"btn_zuixiaohua", "QToolButton", "top_bar", QRect(810, 0, 64, 64)},
    {"btn_guanbi", "QToolButton", "top_bar", QRect(990, 0, 64, 64)},
    {"btn_zuidahua", "QToolButton", "top_bar", QRect(890, 0, 64, 64)},
    {"btn_update", "QToolButton", "top_bar", QRect(130, 10, 24, 21)},
    {"btn_skin", "QToolButton", "top_bar", QRect(170, 10, 24, 21)},
};

// One expected text. A combo box has a row for each of its items, so the same name comes up
// several times: scan_page2_combobox_auto has four rows, items 0 to 3.
struct TextRow {
    const char* name;
    // Any value from 0 up sends the test to itemText() and needs the named widget to be a
    // QComboBox. A negative value makes it read the widget's "text" property instead.
    int item;  // combo box item, or -1 for the widget's own text
    // UTF-8, because two of the placeholders are Chinese. It has to be turned into a QString with
    // fromUtf8, not fromLatin1.
    const char* text;
};

// The texts as the form itself sets them, placeholders such as "TextLabel" and "..." included, not
// what a running program may show later. An empty string is an expectation too: a caption given to
// btn_dongjie in the form would fail its row. The order of the rows does not matter here, unlike
// in kWidgets.
const TextRow kTexts[] = {
    {"btn_dongjie", -1, ""},
    {"btn_duijiao", -1, ""},
    {"btn_suofang", -1, ""},
    {"btn_xuanzhuan", -1, ""},
    {"btn_jingxiang", -1, ""},
    {"btn_shuxing", -1, ""},
    {"btn_paizhao", -1, ""},
    {"btn_luxiang", -1, ""},
    {"btn_pizhu_wenzi", -1, ""},
    {"btn_pizhu_huabi", -1, ""},
    {"btn_mubu", -1, ""},
    {"btn_other", -1, ""},
    {"present_notDevice_title", -1, "标题"},
    {"present_notDevice_content", -1, "内容"},
    {"duibi_w1_t1", -1, "..."},
    {"duibi_w1_t2", -1, "..."},
    {"duibi_w1_t3", -1, "..."},
    {"duibi_w1_t4", -1, "..."},
    {"duibi_w1_label", -1, "1"},
    {"duibi_w1_t5", -1, ""},
    {"duibi_w1_t6", -1, ""},
    {"duibi_w2_label", -1, "TextLabel"},
    {"duibi_w2_t1", -1, "..."},
    {"duibi_w2_t2", -1, "..."},
    {"duibi_w2_t3", -1, "..."},
    {"duibi_w2_t4", -1, "..."},
    {"duibi_w2_t5", -1, ""},
    {"duibi_w2_t6", -1, ""},
    {"duibi_w3_t1", -1, "..."},
    {"duibi_w3_t2", -1, "..."},
    {"duibi_w3_t3", -1, "..."},
    {"duibi_w3_t4", -1, "..."},
    {"duibi_w3_label", -1, "TextLabel"},
    {"duibi_w3_t5", -1, ""},
    {"duibi_w3_t6", -1, ""},
    {"duibi_w4_label", -1, "TextLabel"},
    {"duibi_w4_t1", -1, "..."},
    {"duibi_w4_t2", -1, "..."},
    {"duibi_w4_t3", -1, "..."},
    {"duibi_w4_t4", -1, "..."},
    {"duibi_w4_t5", -1, ""},
    {"duibi_w4_t6", -1, ""},
    {"duibi_w5_label", -1, "TextLabel"},
    {"duibi_w5_t1", -1, "..."},
    {"duibi_w5_t2", -1, "..."},
    {"duibi_w5_t3", -1, "..."},
    {"duibi_w5_t4", -1, "..."},
    {"duibi_w5_t5", -1, ""},
    {"duibi_w5_t6", -1, ""},
    {"duibi_w6_label", -1, "TextLabel"},
    {"duibi_w6_t1", -1, "..."},
    {"duibi_w6_t2", -1, "..."},
    {"duibi_w6_t3", -1, "..."},
    {"duibi_w6_t4", -1, "..."},
    {"duibi_w6_t5", -1, ""},
    {"duibi_w6_t6", -1, ""},
    {"label", -1, "Zoom"},
    {"label_suofang", -1, "1.0X"},
    {"label_3", -1, "Rotate"},
    {"btn_xuanzhuan_left", -1, ""},
    {"btn_xuanzhuan_right", -1, ""},
    {"label_4", -1, "Mirror"},
    {"btn_jingxiang_hor", -1, ""},
    {"btn_jingxiang_ver", -1, ""},
    {"side_right_btn_baiban", -1, ""},
    {"side_right_btn_duibi", -1, ""},
    {"baiban_btn_light", -1, "Light"},
    {"baiban_btn_dark", -1, "Dark"},
    {"duibi_btn_1", -1, "1 Image"},
    {"duibi_btn_2", -1, "2-Grid"},
    {"duibi_btn_4", -1, "4-Grid"},
    {"duibi_btn_6", -1, "6-Grid"},
    {"freeze_image_label", -1, "Freeze Image"},
    {"freeze_image_btn", -1, "..."},
    {"focus_label", -1, "Auto Focus"},
    {"focus_btn", -1, "..."},
    {"zoom_label", -1, "Zoom"},
    {"zoom_num", -1, "1.0X"},
    {"rotate_label", -1, "Rotate"},
    {"rotate_btn_left", -1, "..."},
    {"rotate_btn_right", -1, "..."},
    {"mirror_label", -1, "Mirror"},
    {"mirror_btn_left", -1, "..."},
    {"mirror_btn_right", -1, "..."},
    {"baoguang_label", -1, "Exposure"},
    {"btn_baoguang", -1, "Auto"},
    {"scan_video", -1, ""},
    {"scan_notDevice_title", -1, "标题"},
    {"scan_notDevice_content", -1, "内容"},
    {"scan_right_btn_1", -1, "PushButton"},
    {"scan_right_btn_2", -1, "PushButton"},
    {"scan_page2_label_1", -1, "Auto Scan"},
    {"scan_page2_combobox_auto", 0, "Off"},
    {"scan_page2_combobox_auto", 1, "3s"},
    {"scan_page2_combobox_auto", 2, "5s"},
    {"scan_page2_combobox_auto", 3, "10s"},
    {"scan_page2_label_2", -1, "Manual Crop"},
    {"scan_page2_btn_manual", -1, "..."},
    {"scan_page2_btn_auto_orientation", -1, "..."},
    {"scan_page2_label_3", -1, "Auto Orientation"},
    {"scan_page2_label_4", -1, "Export Format"},
    {"scan_page2_combobox_jpeg", 0, "JPEG"},
    {"scan_page2_combobox_jpeg", 1, "PNG"},
    {"scan_page2_combobox_jpeg", 2, "TIFF"},
    {"scan_page2_combobox_jpeg", 3, "PDF"},
    {"scan_page2_combobox_jpeg", 4, "Word"},
    {"scan_page2_combobox_jpeg", 5, "Excel"},
    {"scan_page2_combobox_jpeg", 6, "TEXT"},
    {"scan_page2_btn_scan", -1, "PushButton"},
    {"scan_page5_btn_qr", -1, "QR Code"},
    {"scan_page5_btn_bar", -1, "Barcode"},
    {"scan_page5_title", -1, "Link Preview"},
    {"scan_page5_btn_scan", -1, "PushButton"},
    {"scan_page5_btn_openLink", -1, "PushButton"},
    {"scan_right_label_1", -1, "TextLabel"},
    {"scan_right_label_2", -1, "TextLabel"},
    {"scan_tishi_logo", -1, "logo"},
    {"scan_tishi_text", -1, "TextLabel"},
    {"scan_tishi_close", -1, "..."},
    {"scan_tishi_openDir", -1, "PushButton"},
    {"scan_tishi_label", -1, "Capturing in 5"},
    {"scan_code_logo", -1, "logo"},
    {"scan_code_text", -1, "TextLabel"},
    {"scan_code_close", -1, "..."},
    {"btn_settings", -1, ""},
    {"btn_yanjing", -1, ""},
    {"btn_present", -1, "Present"},
    {"btn_scan", -1, "Scan"},
    {"btn_zuixiaohua", -1, ""},
    {"btn_guanbi", -1, ""},
    {"btn_zuidahua", -1, ""},
    {"btn_update", -1, ""},
    {"btn_skin", -1, ""},
};

// A font the form sets on the widget itself. A widget that merely inherits its parent's font gets
// no row, and the test fails if one in kWidgets has its own font without being listed.
struct FontRow {
    const char* name;
    int pointSize;
    // On Qt 5's scale, where 50 is QFont::Normal and 75 is QFont::Bold. A value of -1 means the
    // form sets the size alone, and the weight is then expected to be that of the application's
    // default font.
    int weight;
};

// The five fonts of the form and who gets them.
const FontRow kFonts[] = {
    {"duibi_w1_t4", 9, 50},
    {"label", 18, 75},
    {"label_3", 18, 75},
    {"label_4", 18, 75},
    {"btn_xuanzhuan_left", 12, -1},
    {"btn_xuanzhuan_right", 12, -1},
    {"btn_jingxiang_hor", 12, -1},
    {"btn_jingxiang_ver", 12, -1},
    {"scan_page2_label_1", 12, -1},
    {"scan_page2_label_2", 12, -1},
    {"scan_page2_label_3", 12, -1},
    {"scan_page2_label_4", 12, -1},
    {"scan_page2_combobox_auto", 12, -1},
    {"scan_page2_combobox_jpeg", 12, -1},
    {"scan_page5_btn_qr", 12, -1},
    {"scan_page5_btn_bar", 12, -1},
    {"scan_page5_res", 12, -1},
    {"scan_page5_btn_scan", 12, -1},
    {"scan_page5_btn_openLink", 12, -1},
    {"freeze_image_label", 12, 75},
    {"focus_label", 12, 75},
    {"zoom_label", 12, 75},
    {"rotate_label", 12, 75},
    {"mirror_label", 12, 75},
    {"baoguang_label", 12, 75},
    {"scan_right_btn_1", 12, 75},
    {"scan_right_btn_2", 12, 75},
    {"scan_page5_title", 12, 75},
    {"btn_present", 16, 50},
    {"btn_scan", 16, 50},
};

// The complete list, not a sample: a widget of kWidgets that is missing here must have tracking
// off. So duibi_widget_1 to duibi_widget_3 are expected to track, while duibi_widget_4 to
// duibi_widget_6 are expected not to. Line edits are left out of the check.
const char* const kMouseTracking[] = {
    "stackedWidget",     "page1",          "present_stacked", "present_page1",  "present_page2",
    "present_page3",     "view_bar",       "video_widget",    "baiban_widget",  "duibi_widget",
    "duibi_widget_draw", "duibi_widget_1", "duibi_widget_2",  "duibi_widget_3",
};

}  // namespace

// Qt Test calls the private slots in the order they are declared, with initTestCase first, and
// they all work on the same form. A slot that changes the form has to leave it as it found it, or
// come after the slots that would notice. Rows are checked with macros that return from the slot
// on failure, so the first bad row ends that slot while the next slots still run.
class FormTest : public QObject {
    Q_OBJECT

private:
    // The top-level widget the form is built on. It owns the form's widgets as their ancestor and
    // deletes them with itself. No test shows it, so geometries are read as set up, without a
    // window system having resized anything.
    QWidget host;
    // Holds pointers into the widget tree under host. They mean nothing until initTestCase has run
    // setupUi, and they do not own what they point at.
    Ui::Tavrenix ui;

    // Searches the whole tree below host and returns the first match, or null when there is none.
    // It does not consider host itself, so asking for "Tavrenix" finds nothing and callers that
    // need the window must use host directly. Names have to be unique in the form for the answer
    // to be the intended widget.
    QWidget* widget(const char* name) { return host.findChild<QWidget*>(QString::fromLatin1(name)); }

    // Pages and the scroll area's contents hang below the stack or viewport
    // Qt puts in between; the form's own parent is what counts.
    QString logicalParent(QWidget* w)
    {
        // A page's parent is the stack itself, so one step is enough there. For
        // scrollAreaWidgetContents this first step gives the viewport that QScrollArea creates,
        // which Qt names "qt_scrollarea_viewport". The second step then reaches scrollArea, the
        // name in the table.
        QWidget* p = w->parentWidget();
        if (p && p->objectName() == QLatin1String("qt_scrollarea_viewport"))
            p = p->parentWidget();
        // A widget without a parent gives an empty string, which matches no row of the table.
        return p ? p->objectName() : QString();
    }

private slots:
    // Runs once, before the other slots, and each of them depends on it. It is not init(), which
    // would run again before every test and set the form up on the same host a second time.
    void initTestCase() { ui.setupUi(&host); }

    void everyWidgetHasItsNameClassParentAndGeometry()
    {
        // Collects the distinct names met, so that a name listed twice counts once in the total
        // below.
        QSet<QString> names;
        for (const WidgetRow& row : kWidgets) {
            // The name is the key to everything else in the row, so a missing widget has to stop
            // the test here, before the pointer is used. The row's name is passed as the message,
            // since the failing line alone would not tell which row it was.
            QWidget* w = widget(row.name);
            QVERIFY2(w, row.name);
            QCOMPARE(QString(w->metaObject()->className()), QString(row.className));
            // Goes through logicalParent so that the table can name the container the form was
            // written with, not the viewport that Qt slips in.
            QCOMPARE(logicalParent(w), QString(row.parent));
            // Skips the rows with no geometry of their own, which are the seven stack pages. Their
            // size is the stack's business and not a value of the form.
            if (!row.geometry.isNull())
                QVERIFY2(w->geometry() == row.geometry, row.name);
            names.insert(row.name);
        }
        // The table has 181 rows with 181 different names. Adding or removing a widget means
        // changing this number along with the table, and a row copied without renaming it leaves
        // the count one short of the new total.
        QCOMPARE(names.size(), 181);
        // The host is not in kWidgets, so its name and size are checked apart. setupUi must give
        // it this name because the top-level rows, stackedWidget and top_bar, state "Tavrenix" as
        // their parent.
        QCOMPARE(host.objectName(), QString("Tavrenix"));
        QCOMPARE(host.size(), QSize(1129, 1061));
    }

    void membersPointAtTheirNamesakes()
    {
        // Code reaches the widgets in two ways, through the members of ui and by name. This takes
        // four samples, two plain Qt classes and two of the program's own, and compares addresses
        // to show that both ways lead to the same object.
        QCOMPARE(ui.btn_paizhao, widget("btn_paizhao"));
        // The cast to QWidget gives both sides the same pointer type, as widget() returns the base
        // class.
        QCOMPARE(static_cast<QWidget*>(ui.scan_video), widget("scan_video"));
        QCOMPARE(static_cast<QWidget*>(ui.duibi_widget_draw), widget("duibi_widget_draw"));
        QCOMPARE(ui.scrollAreaWidgetContents, widget("scrollAreaWidgetContents"));
    }

    // A later sibling lies above an earlier one, so the build order is the
    // stacking order: siblings must appear in the parent's child list in the
    // order of the table.
    void siblingsAreBuiltInOrder()
    {
        // Maps a parent's name to its children's names in table order. Appending while walking the
        // table keeps that order, so the rows of one parent need not stand next to each other:
        // those of page1 are spread out between the children of its bars.
        QMap<QString, QStringList> expected;
        // For the rows whose parent is "Tavrenix", widget() returns null. The cast of null is null
        // as well, so they count as not being in a stack and are kept, as they should be.
        for (const WidgetRow& row : kWidgets) {
            // A stack lowers each page it does not show, so pages are
            // checked by their index instead.
            if (!qobject_cast<QStackedWidget*>(widget(row.parent)))
                expected[row.parent].append(row.name);
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QStringList actual;
            // The window's own name needs this case because findChild looks at descendants and
            // would not return host. Other parents are found by name like any widget.
            QWidget* parent = it.key() == QLatin1String("Tavrenix") ? &host : widget(qPrintable(it.key()));
            QVERIFY(parent);
            // The object whose child list is compared. It is the parent itself except for a scroll
            // area, where the contents widget is a child of the viewport and would not turn up
            // among the area's direct children.
            QObject* holder = parent;
            if (auto* area = qobject_cast<QScrollArea*>(parent))
                holder = area->viewport();
            // children() also holds objects that Qt adds for its own use, so names that are not in
            // the table for this parent are passed over. What remains keeps the order of the child
            // list, which raise() and lower() would change as well as creation.
            for (QObject* child : holder->children())
                if (it.value().contains(child->objectName()))
                    actual.append(child->objectName());
            // Compares order, not position on screen. In top_bar, btn_guanbi at x 990 comes before
            // btn_zuidahua at x 890, and swapping the two in the form would fail here even though
            // their geometry stayed right.
            QCOMPARE(actual, it.value());
        }
    }

    void stacksHoldTheirPagesAndStartIndices()
    {
        // Index and page are tied together here, since code that switches with setCurrentIndex
        // depends on the order in which pages were added. The count comes first, so that an extra
        // page at the end does not go unnoticed.
        QCOMPARE(ui.stackedWidget->count(), 2);
        QCOMPARE(ui.stackedWidget->widget(0), ui.page1);
        QCOMPARE(ui.stackedWidget->widget(1), ui.page2);
        // The form starts on page2, the second page, while the two inner stacks start on their
        // first. A stack would show its first page by itself, so this 1 has to be set by the form.
        QCOMPARE(ui.stackedWidget->currentIndex(), 1);
        QCOMPARE(ui.present_stacked->count(), 3);
        QCOMPARE(ui.present_stacked->widget(0), ui.present_page1);
        QCOMPARE(ui.present_stacked->widget(1), ui.present_page2);
        QCOMPARE(ui.present_stacked->widget(2), ui.present_page3);
        QCOMPARE(ui.present_stacked->currentIndex(), 0);
        QCOMPARE(ui.scan_right_stackedWidget->count(), 2);
        // The object names end in 2 and 5, but the indices are 0 and 1. The number in a page's
        // name is not its index.
        QCOMPARE(ui.scan_right_stackedWidget->widget(0), ui.scan_right_page_2);
        QCOMPARE(ui.scan_right_stackedWidget->widget(1), ui.scan_right_page_5);
        QCOMPARE(ui.scan_right_stackedWidget->currentIndex(), 0);
        QCOMPARE(ui.scrollArea->widget(), ui.scrollAreaWidgetContents);
        // With widgetResizable off, the contents keep their own 300 by 800 size inside the 300 by
        // 950 area. Turned on, the scroll area would fit the contents to its viewport and the
        // geometry in kWidgets would no longer hold.
        QVERIFY(!ui.scrollArea->widgetResizable());
    }

    void fontsGoToTheirWidgetsOnly()
    {
        // Gathers the names with a font row for the reverse check at the end of this slot.
        QSet<QString> withFont;
        for (const FontRow& row : kFonts) {
            QWidget* w = widget(row.name);
            // font() returns a usable font for any widget, inherited or not. WA_SetFont is what
            // tells the two apart: Qt sets it on a widget whose own font was set and not on
            // children that merely inherit it.
            QVERIFY2(w && w->testAttribute(Qt::WA_SetFont), row.name);
            QCOMPARE(w->font().pointSize(), row.pointSize);
            // Weight -1 is compared with a default QFont instead of a fixed number, because the
            // form leaves the weight to the application. For btn_present the row says 50, so there
            // the number itself must match.
            QCOMPARE(w->font().weight(), row.weight < 0 ? QFont().weight() : row.weight);
            withFont.insert(row.name);
        }
        // The other direction: a widget of kWidgets without a font row must not have been given a
        // font of its own. Without this pass, a setFont on the wrong widget would go unseen as
        // long as the listed ones were right.
        for (const WidgetRow& row : kWidgets)
            if (!withFont.contains(row.name))
                QVERIFY2(!widget(row.name)->testAttribute(Qt::WA_SetFont), row.name);
    }

    void slidersAndIconSizes()
    {
        // The zoom slider exists twice, once on page1 and once on page2, and both must have the
        // same range of 1 to 20. Checking them in one loop keeps the two from drifting apart.
        for (QSlider* zoom : {ui.horizontalSlider, ui.zoom_slider}) {
            QCOMPARE(zoom->minimum(), 1);
            QCOMPARE(zoom->maximum(), 20);
            QCOMPARE(zoom->pageStep(), 1);
            QCOMPARE(zoom->orientation(), Qt::Horizontal);
        }
        // The exposure slider keeps Qt's own range until the scan page sets it.
        QSlider plain;
        // Compared with a fresh QSlider so that the test states "left alone" and does not repeat
        // Qt's default numbers.
        QCOMPARE(ui.baoguang_slider->minimum(), plain.minimum());
        QCOMPARE(ui.baoguang_slider->maximum(), plain.maximum());
        // The page step, unlike the range, is set by the form: a plain QSlider steps by 10.
        QCOMPARE(ui.baoguang_slider->pageStep(), 1);
        // These icons are as large as the buttons, which kWidgets gives as 48 by 48. The two
        // buttons of side_right_bar_new below are the same size but carry icons of 24 by 24.
        for (QToolButton* b :
             {ui.btn_dongjie, ui.btn_duijiao, ui.btn_suofang, ui.btn_xuanzhuan, ui.btn_jingxiang, ui.btn_shuxing})
            QCOMPARE(b->iconSize(), QSize(48, 48));
        QCOMPARE(ui.side_right_btn_baiban->iconSize(), QSize(24, 24));
        QCOMPARE(ui.side_right_btn_duibi->iconSize(), QSize(24, 24));
        // A tool button shows just its icon by default, so without this style the captions of the
        // two scan buttons would not be drawn next to their icons.
        QCOMPARE(ui.scan_right_btn_1->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(ui.scan_right_btn_2->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(ui.scan_right_btn_1->layoutDirection(), Qt::LeftToRight);
    }

    void comboBoxesHoldTheirItems()
    {
        // The item rows in kTexts check items 0 to 3 and 0 to 6 but would not notice one more at
        // the end. The counts close that gap, so a new item needs a new row there and a new number
        // here.
        QCOMPARE(ui.scan_page2_combobox_auto->count(), 4);
        QCOMPARE(ui.scan_page2_combobox_jpeg->count(), 7);
        // The last item, in capitals. retranslateRestoresSourceTexts overwrites this same item and
        // expects it back in this form.
        QCOMPARE(ui.scan_page2_combobox_jpeg->itemText(6), QString("TEXT"));
    }

    // Qt widgets have tracking off by default and then get move events just while a button is
    // held. Tracking is not inherited by children, so each widget on the way has to be set by
    // itself.
    void mouseTrackingExactlyWhereMovesMustReachTheWindow()
    {
        QSet<QString> tracked;
        for (const char* name : kMouseTracking)
            tracked.insert(name);
        // The window is not a row of kWidgets, so the loop below does not cover it.
        QVERIFY(host.hasMouseTracking());
        // The equality checks both directions at once. video_widget is listed and must track, true
        // against true; page2 is not listed and must not, false against false. Tracking that is
        // missing or set where it is not listed fails with the widget's name. The one line edit,
        // baoguang_num, is skipped.
        for (const WidgetRow& row : kWidgets) {
            // A line edit turns tracking on by itself.
            if (QString(row.className) != QLatin1String("QLineEdit"))
                QVERIFY2(widget(row.name)->hasMouseTracking() == tracked.contains(row.name), row.name);
        }
    }

    void sourceTexts()
    {
        // The title belongs to the host and not to a row of kTexts, so it is checked on its own.
        QCOMPARE(host.windowTitle(), QString("Tavrenix"));
        // Reads the "text" property through the meta-object, so labels, push buttons and tool
        // buttons need no cast to their own class. Combo boxes are the exception, as their texts
        // belong to the items. An empty row accepts a null QString as well, because Qt treats null
        // and empty strings as equal.
        for (const TextRow& row : kTexts) {
            QWidget* w = widget(row.name);
            QVERIFY2(w, row.name);
            QString actual;
            if (row.item >= 0)
                actual = qobject_cast<QComboBox*>(w)->itemText(row.item);
            else
                actual = w->property("text").toString();
            QVERIFY2(actual == QString::fromUtf8(row.text), row.name);
        }
    }

    // The comparison tiles find their buttons by name and class at run time.
    void tileButtonsAreFoundByNameAndClass()
    {
        // Builds the names from the tile number and the part: n = 2 and t = 3 gives "duibi_w2_t3".
        // Each of the six tiles must have the same seven parts, so a tile that lacks one or spells
        // it differently fails.
        for (int n = 1; n <= 6; ++n) {
            const QString tile = QString("duibi_w%1_").arg(n);
            // t1 and t2 must be tool buttons and t3 to t6 push buttons. Neither class derives from
            // the other, so findChild returns null for a button with the right name but the wrong
            // class.
            for (int t = 1; t <= 2; ++t)
                QVERIFY(host.findChild<QToolButton*>(tile + QString("t%1").arg(t)));
            for (int t = 3; t <= 6; ++t)
                QVERIFY(host.findChild<QPushButton*>(tile + QString("t%1").arg(t)));
            QVERIFY(host.findChild<QLabel*>(tile + "label"));
        }
    }

    // retranslateUi puts every text back, placeholders included.
    void retranslateRestoresSourceTexts()
    {
        // Sets texts that differ from the source first, otherwise the checks below would pass even
        // if retranslateUi did nothing. One is a widget's own text and the other a combo box item,
        // the two kinds that kTexts tells apart.
        ui.present_notDevice_title->setText("No Device Connected.");
        ui.scan_page2_combobox_jpeg->setItemText(6, "Text");
        // Code that has put its own text in such a widget has to set it again after this call, for
        // instance when the language changes, or the placeholder comes back.
        ui.retranslateUi(&host);
        // These checks also show that the slot leaves the shared form with its source texts, as it
        // found it.
        QCOMPARE(ui.present_notDevice_title->text(), QString::fromUtf8("标题"));
        QCOMPARE(ui.scan_page2_combobox_jpeg->itemText(6), QString("TEXT"));
    }
};

// Creates the application object before the FormTest, which matters because its host member is a
// QWidget and cannot be built without one. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(FormTest)
#include "form_qtest.moc"
