/*
 * Keeps a slider, a number field, the stored setting and the camera in step for four picture
 * values. The constructor fills the rows table, and the shared helpers work from a row, so a slot
 * only picks which one. Every change goes through the slider: a typed number moves it, and its
 * valueChanged signal leads to applySliderValue, which sends, shows and stores the value. Exposure
 * alone also carries a stored automatic flag, set by its button and cleared when the slider takes
 * a new value.
 */
#include "attributedialog.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QSlider>

#include "appcontext.h"
#include "dorvix.h"
#include "settings.h"
#include "ui_attributedialog.h"
#include "windowshape.h"

namespace {

// The camera's numbers for the three picture values.
constexpr int kBrightness = 1;
constexpr int kContrast = 2;
constexpr int kSaturation = 3;
// Goes to eSetCameraProp rather than eSetVideoProcAmp, so sharing the number 1 with kBrightness is
// no clash.
constexpr int kExposure = 1;
constexpr int kAutoExposureValue = -5;

// Sliders keep zero-based saturation and contrast; the camera wants them
// shifted into its own ranges (64..192 and 32..96).
constexpr int kSaturationOffset = 64;
constexpr int kContrastOffset = 32;

QString key(const SettingKey& k)
{
    return QString::fromLatin1(k.key);
}

// Both texts occur while a number is being typed, and toInt would read either as 0. Without this
// test, clearing the exposure field would move its slider to -1, the nearest value in range.
bool isUnfinishedNumber(const QString& text)
{
    return text.isEmpty() || text == QLatin1String("-");
}

}  // namespace

AttributeDialog::AttributeDialog(QWidget* parent) : QDialog(parent), ui(new Ui::AttributeDialogClass)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepPaintedShape(this);
    // Both style strings have to be set before the style and showStoredValue calls below, which
    // read them.
    numberStyle = QStringLiteral(
        "background-color:#FFF;border:1px solid #ABABAB;border-radius:4px;color:#231F20;font-weight: 400;");
    buttonStyle = QStringLiteral("background-color:#FFF;border:1px solid #ABABAB;border-radius:4px;color:#231F20;");

    // Exposure lies wholly below zero, so 0 is not a valid value here. eSetCameraProp takes the
    // value before the property number; the last argument is 0 for a manual value and 1 in
    // fn_baoguang.
    rows[Exposure] = {ui->sider_baoguang, ui->label_baoguang_num, &settingkeys::baoguang, -13, -1, [](int v) {
                          eSetCameraProp(0, v, kExposure, 0);
                      }};
    // Here the property number comes before the value, the reverse of eSetCameraProp; both are
    // plain ints, so the compiler would not notice a swap.
    rows[Brightness] = {ui->sider_liangdu, ui->label_liangdu_num, &settingkeys::liangdu, -64, 64, [](int v) {
                            eSetVideoProcAmp(0, kBrightness, v, 0);
                        }};
    // The slider, the field and the store keep the unshifted number: 64 here reaches the camera as
    // 128.
    rows[Saturation] = {ui->sider_baohe, ui->label_baohe, &settingkeys::baohe, 0, 128, [](int v) {
                            eSetVideoProcAmp(0, kSaturation, v + kSaturationOffset, 0);
                        }};
    // Shifted in the same way by its own offset: 10 here reaches the camera as 42.
    rows[Contrast] = {ui->sider_duibidu, ui->label_duibidu, &settingkeys::duibi, 0, 64, [](int v) {
                          eSetVideoProcAmp(0, kContrast, v + kContrastOffset, 0);
                      }};

    styleExposurePanel();
    styleAdjustmentPanel();
    for (const Row& row : rows)
        showStoredValue(row);

    // Connected once the stored values show, so opening sends and stores nothing.
    connect(ui->sider_baoguang, &QSlider::valueChanged, this, &AttributeDialog::release_baoguang);
    // textEdited fires for the user's typing but not for setText, so the numbers the code writes
    // into a field do not come back as typed ones.
    connect(ui->label_baoguang_num, &QLineEdit::textEdited, this, &AttributeDialog::f_lineEdit_baoguang);
    connect(ui->btn_baoguang, &QPushButton::clicked, this, &AttributeDialog::fn_baoguang);
    connect(ui->sider_liangdu, &QSlider::valueChanged, this, &AttributeDialog::release_liangdu);
    connect(ui->label_liangdu_num, &QLineEdit::textEdited, this, &AttributeDialog::f_lineEdit_liangdu);
    connect(ui->sider_baohe, &QSlider::valueChanged, this, &AttributeDialog::release_baohe);
    connect(ui->label_baohe, &QLineEdit::textEdited, this, &AttributeDialog::f_lineEdit_baohe);
    connect(ui->sider_duibidu, &QSlider::valueChanged, this, &AttributeDialog::release_duibi);
    connect(ui->label_duibidu, &QLineEdit::textEdited, this, &AttributeDialog::f_lineEdit_duibi);
}

AttributeDialog::~AttributeDialog()
{
    // Frees only the generated struct of pointers; the widgets are children of the dialog and go
    // with it.
    delete ui;
}

void AttributeDialog::styleExposurePanel()
{
    const AppContext* ctx = AppContext::instance();
    ui->widget_1->setGeometry(0, 0, 392, 122);
    ui->widget_1->setStyleSheet(
        "QWidget#widget_1{background-color:#BFFFFFFF;border-top-right-radius: 8px;border-top-left-radius: 8px;}");
    ui->widget->setGeometry(0, 0, 392, 122);
    ui->widget->setStyleSheet("background-color:transparent;");
    ui->label->setStyleSheet("font-weight: 500;color:#231F20;");
    ui->label->setFont(ctx->fontBold18);
    ui->btn_baoguang->setStyleSheet(buttonStyle);
    ui->btn_baoguang->setFont(ctx->fontMedium16);
    // The caption follows the stored flag, so a pane opened again shows automatic mode without
    // asking the camera.
    ui->btn_baoguang->setText(exposureAutoCaption());
}

void AttributeDialog::styleAdjustmentPanel()
{
    const AppContext* ctx = AppContext::instance();
    // Starts at y 122, where the exposure panel's height of 122 ends; a change to one must be
    // carried over to the other.
    ui->widget_3->setGeometry(0, 122, 392, 295);
    ui->widget_3->setStyleSheet(
        "QWidget{background-color:#BFFFFFFF;border-bottom-right-radius: 8px;border-bottom-left-radius: 8px;}");
    ui->label_3->setStyleSheet("font-weight: 500;color:#231F20;background-color:transparent;");
    ui->label_3->setFont(ctx->fontBold18);
    for (QWidget* rowWidget : {ui->widget_4, ui->widget_5, ui->widget_6})
        rowWidget->setStyleSheet("background-color:transparent;");
    for (QLabel* caption : {ui->label_4, ui->label_5, ui->label_7}) {
        caption->setStyleSheet("font-weight: 400;color:#231F20;");
        caption->setFont(ctx->fontMedium16);
    }
    // Only exposure has an automatic mode: the other rows' buttons stay away.
    for (QPushButton* button : {ui->btn_liangdu, ui->btn_baohe, ui->btn_duibi}) {
        button->setStyleSheet(buttonStyle);
        button->setFont(ctx->fontMedium16);
        button->setText(tr("Auto"));
        button->setEnabled(false);
        button->hide();
    }
}

void AttributeDialog::showStoredValue(const Row& row)
{
    // The range comes before the value because a slider clamps what it is given: with a range
    // starting at 0, a stored brightness of -20 would turn into 0.
    row.slider->setRange(row.minimum, row.maximum);
    // A stored value that is no number in range shows the default.
    const int value = readIntSetting(*row.setting, row.minimum, row.maximum);
    row.slider->setValue(value);
    // Called directly because the slider's signal is not connected yet, so applySliderValue does
    // not run for this value.
    styleSlider(row, value);
    row.number->setStyleSheet(numberStyle);
    row.number->setFont(AppContext::instance()->fontMedium16);
    row.number->setAlignment(Qt::AlignCenter);
    // The pattern checks the form and not the row's range: 99 passes for brightness, and
    // applyTypedValue then pulls it to 64. The field is the validator's parent and deletes it.
    row.number->setValidator(new QRegExpValidator(QRegExp("^-?([0-9]|[1-9][0-9])$"), row.number));
    row.number->setText(QString::number(value));
}

void AttributeDialog::styleSlider(const Row& row, int value)
{
    const AppContext* ctx = AppContext::instance();
    // Compares with the slider's own minimum, -13 for exposure, so the range must already be set.
    row.slider->setStyleSheet(value == row.slider->minimum() ? ctx->sliderStyleAtMin : ctx->sliderStyle);
}

QString AttributeDialog::exposureAutoCaption() const
{
    return readIntSetting(settingkeys::baoguangAuto, 0, 1) != 0 ? tr("1 Auto") : tr("Auto");
}

// Every value the slider takes, dragged, clicked, keyed or typed.
void AttributeDialog::applySliderValue(const Row& row, int value)
{
    styleSlider(row, value);
    row.sendToCamera(value);
    row.number->setText(QString::number(value));
    // Runs for each step of a drag, so the store holds the last value even if the pane goes away
    // without further notice.
    AppContext::writeSetting(key(*row.setting), QString::number(value));
}

// A typed number moves the slider at once, pulled into its range.
void AttributeDialog::applyTypedValue(const Row& row)
{
    const QString text = row.number->text();
    if (isUnfinishedNumber(text))
        return;
    const int value = qBound(row.slider->minimum(), text.toInt(), row.slider->maximum());
    // Written here as well as in applySliderValue, because a slider that already holds the value
    // emits nothing. With brightness at 64, typing 90 gives 64 again, and without this line the
    // field would go on showing 90.
    row.number->setText(QString::number(value));
    row.slider->setValue(value);
}

// Leaves the slider, the number and the stored exposure as they are. Automatic mode ends in
// release_baoguang, once the slider takes a different value.
void AttributeDialog::fn_baoguang()
{
    eSetCameraProp(0, kAutoExposureValue, kExposure, 1);
    AppContext::writeSetting(key(settingkeys::baoguangAuto), QStringLiteral("1"));
    ui->btn_baoguang->setText(tr("1 Auto"));
}

// Runs for typed numbers too, since applyTypedValue works by moving the slider.
void AttributeDialog::release_baoguang(int value)
{
    applySliderValue(rows[Exposure], value);
    // Any exposure value is a manual one.
    AppContext::writeSetting(key(settingkeys::baoguangAuto), QStringLiteral("0"));
    ui->btn_baoguang->setText(tr("Auto"));
}

// The signal's text goes unused because applyTypedValue reads the row's own field.
void AttributeDialog::f_lineEdit_baoguang(const QString&)
{
    applyTypedValue(rows[Exposure]);
}

void AttributeDialog::release_liangdu(int value)
{
    applySliderValue(rows[Brightness], value);
}

void AttributeDialog::f_lineEdit_liangdu(const QString&)
{
    applyTypedValue(rows[Brightness]);
}

void AttributeDialog::release_baohe(int value)
{
    applySliderValue(rows[Saturation], value);
}

void AttributeDialog::f_lineEdit_baohe(const QString&)
{
    applyTypedValue(rows[Saturation]);
}

void AttributeDialog::release_duibi(int value)
{
    applySliderValue(rows[Contrast], value);
}

void AttributeDialog::f_lineEdit_duibi(const QString&)
{
    applyTypedValue(rows[Contrast]);
}

// A press on the pane itself ends typing: a field left empty or at "-"
// becomes 0, pulled into its slider's range.
void AttributeDialog::mousePressEvent(QMouseEvent*)
{
    for (const Row& row : rows) {
        row.number->clearFocus();
        if (!isUnfinishedNumber(row.number->text()))
            continue;
        row.number->setText(QStringLiteral("0"));
        row.slider->setValue(0);
        // Reads back what the slider made of the 0, which for exposure is -1. It is needed even
        // after setValue, because a slider already at -1 emits nothing and the field would stay at
        // 0.
        row.number->setText(QString::number(row.slider->value()));
    }
}

void AttributeDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // Depends on the stored flag as well as the language, so it is built anew after
        // retranslateUi has set the form's texts.
        ui->btn_baoguang->setText(exposureAutoCaption());
        return;
    }
    QDialog::changeEvent(event);
}
