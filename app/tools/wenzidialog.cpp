/*
 * Builds and runs the frameless 552 x 56 bar: the constructor places the controls by fixed pixel
 * geometry, wires their signals and then loads the shared textStyle into them. A change of font,
 * size or toggle writes AppContext's textStyle first and emits its signal after, so a receiver
 * that reads the style finds the new value. changeButtomState goes the other way, copying
 * textStyle into the controls without reporting a change. Hover events of six controls pass
 * through eventFilter, which shares one tip label among them.
 */
#include "wenzidialog.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QAbstractItemView>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

#include "appcontext.h"
#include "dropdownlist.h"
#include "hovertip.h"
#include "popuphover.h"
#include "ui_wenzidialog.h"
#include "windowshape.h"

namespace {

// Limits for the size buttons alone: a size already stored in textStyle is shown as it is. From a
// stored 8, one step either way lands on 12.
constexpr int kMinFontSize = 12;
constexpr int kMaxFontSize = 80;
// The list's padding, a row's left padding, its scroll bar and some air.
constexpr int kFontListFrame = 64;

// The list's 8-pixel padding on both sides and a row's 8-pixel left padding take 24 of
// kFontListFrame's 64 pixels, so wider padding here needs a larger frame there.
const char kFontBoxStyle[] =
    "QComboBox{background-color: #FFFFFF;border: 1px solid #ABABAB;padding: 8px 12px;"
    "border-top-left-radius:8px;border-bottom-left-radius:8px}"
    "QComboBox::drop-down{ width: 24px; border: none; border-radius: 4px; background-color: #FFFFFF; }"
    "QComboBox::down-arrow{ image: url(':/static/settings/xiala.png'); width: 24px; height: 24px; }"
    "QComboBox QAbstractItemView{ margin-top: 8px; background-color: #FFFFFF; border: none; "
    "border-radius: 8px; padding: 8px; outline: 0px;}"
    "QComboBox QAbstractItemView::item{height: 48px; border: none; padding-left: 8px;}"
    "QComboBox QAbstractItemView::item:selected{color: #FFFFFF; background-color: #0096D6; "
    "border: 1px solid #0096D6; border-radius: 4px;}";

const char kColourButtonStyle[] =
    "QToolButton{background:transparent;border:none;}QToolButton::hover{border:2px solid #787878;border-radius:4px;}";
// Without a border of its own a tool button falls back to the platform
// style's bevel, which paints the transparent background black.
const char kSizeButtonStyle[] = "background-color:transparent;border:none;";

bool startsWithDigit(const QString& name)
{
    // The empty test must come first, since at(0) needs at least one character.
    return !name.isEmpty() && name.at(0).isDigit();
}

void placeIconButton(QToolButton* button, const QRect& geometry, const char* icon, int iconSize, const QString& style)
{
    button->setGeometry(geometry);
    button->setStyleSheet(style);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(iconSize, iconSize));
}

}  // namespace

bool compareFontFamily(const QString& a, const QString& b)
{
    const bool digitA = startsWithDigit(a);
    const bool digitB = startsWithDigit(b);
    // When just one name begins with a digit, the other goes first: "Arial" against "8514oem"
    // makes digitB true and returns true; swapped, it returns false.
    if (digitA != digitB)
        return digitB;
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

QStringList plainFontFamilies(const QStringList& families)
{
    QStringList plain;
    // Taken by value, so cutting the tag leaves the caller's list as it was.
    for (QString family : families) {
        // Families offered by more than one foundry come as "Name [Foundry]".
        const int tag = family.indexOf(QLatin1String(" ["));
        // "Courier [X]" has its tag at 7 and is cut to "Courier". A name that merely contains " ["
        // without ending in "]" stays whole, and tag > 0 keeps the cut from leaving an empty name.
        if (tag > 0 && family.endsWith(QLatin1Char(']')))
            family.truncate(tag);
        plain << family;
    }
    // Has to follow the cutting: "Courier [X]" and "Courier [Y]" become equal only once their tags
    // are gone. The comparison is case-sensitive, so names differing in case both stay.
    plain.removeDuplicates();
    std::sort(plain.begin(), plain.end(), compareFontFamily);
    return plain;
}

WenziDialog::WenziDialog(QWidget* parent)
    : QDialog(parent),
      ui(new Ui::WenziDialogClass),
      toggleOffStyle("QToolButton{border:none}QToolButton::hover{border:2px solid #787878;border-radius:20px;}"),
      toggleOnStyle(
          "QToolButton{border:2px solid #231F20;border-radius:20px;}"
          "QToolButton::hover{border:2px solid #787878;border-radius:20px;}")
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepPaintedShape(this);
    resize(552, 56);
    ui->widget->setGeometry(0, 0, 552, 56);
    ui->widget->setStyleSheet("QWidget#widget{background-color:#BFFFFFFF;border:none;border-radius:8px;}");
    const AppContext* ctx = AppContext::instance();

    buildFontBox();

    ui->jiange1->setGeometry(160, 0, 1, 56);
    ui->jiange1->setStyleSheet("background-color:#787878;");
    placeIconButton(ui->jian, QRect(160, 0, 56, 56), ":/static/wenzi/jian.png", 24, kSizeButtonStyle);
    connect(ui->jian, &QToolButton::clicked, this, [this] { stepSize(-1); });
    ui->zihao->setGeometry(216, 0, 48, 56);
    ui->zihao->setStyleSheet("background-color:transparent;");
    ui->zihao->setAlignment(Qt::AlignCenter);
    ui->zihao->setFont(ctx->fontMedium16);
    ui->zihao->setText(QString::number(ctx->textStyle.fontSize));
    placeIconButton(ui->jia, QRect(264, 0, 56, 56), ":/static/wenzi/jia.png", 24, kSizeButtonStyle);
    connect(ui->jia, &QToolButton::clicked, this, [this] { stepSize(1); });
    ui->jiange2->setGeometry(320, 0, 1, 56);
    ui->jiange2->setStyleSheet("background-color:#787878;");

    placeIconButton(ui->jiacu, QRect(336, 8, 40, 40), ":/static/wenzi/jiacu.png", 40, toggleOffStyle);
    placeIconButton(ui->xieti, QRect(376, 8, 40, 40), ":/static/wenzi/xieti.png", 40, toggleOffStyle);
    placeIconButton(ui->xiahuaxian, QRect(416, 8, 40, 40), ":/static/wenzi/xiahuaxian.png", 40, toggleOffStyle);
    connect(ui->jiacu, &QToolButton::clicked, this, [this] {
        // flipToggle has already changed boldOn when the signal goes out, so the member, textStyle
        // and the signal's argument agree. The next two toggles work the same way.
        AppContext::instance()->textStyle.bold = flipToggle(ui->jiacu, boldOn);
        emit drawText_s_weight(boldOn);
    });
    connect(ui->xieti, &QToolButton::clicked, this, [this] {
        AppContext::instance()->textStyle.italic = flipToggle(ui->xieti, italicOn);
        emit drawText_s_italic(italicOn);
    });
    connect(ui->xiahuaxian, &QToolButton::clicked, this, [this] {
        AppContext::instance()->textStyle.underline = flipToggle(ui->xiahuaxian, underlineOn);
        emit drawText_s_underline(underlineOn);
    });

    placeIconButton(ui->yanse, QRect(456, 8, 40, 40), ":/static/wenzi/yanse.png", 24, kColourButtonStyle);
    placeIconButton(ui->beijingse, QRect(496, 8, 40, 40), ":/static/wenzi/beijingse.png", 16, kColourButtonStyle);
    connect(ui->yanse, &QToolButton::clicked, this, [this] {
        tipLabel->hide();
        // A directly connected receiver handles the request before emit returns, so
        // dropHoverLookWhenPopupCloses runs after it. No colour is stored here.
        emit drawText_s_color(0);
        dropHoverLookWhenPopupCloses(ui->yanse);
    });
    connect(ui->beijingse, &QToolButton::clicked, this, [this] {
        tipLabel->hide();
        emit drawText_s_color(1);
        dropHoverLookWhenPopupCloses(ui->beijingse);
    });
    // Each 24-pixel strip is centred under its 40-pixel button: 456 + (40 - 24) / 2 = 464, and
    // likewise 496 + 8 = 504.
    ui->color_wenzi->setGeometry(464, 40, 24, 4);
    ui->color_bg->setGeometry(504, 40, 24, 4);
    setButtonColor();

    // Created before the event filters are installed, because eventFilter uses tipLabel without a
    // null test.
    tipLabel = createHoverTip();
    for (QWidget* control : {static_cast<QWidget*>(ui->ziti), static_cast<QWidget*>(ui->jiacu),
                             static_cast<QWidget*>(ui->xieti), static_cast<QWidget*>(ui->xiahuaxian),
                             static_cast<QWidget*>(ui->yanse), static_cast<QWidget*>(ui->beijingse)}) {
        // Without WA_Hover a widget gets no HoverEnter and HoverLeave events, on which the tips
        // depend.
        control->setAttribute(Qt::WA_Hover);
        control->installEventFilter(this);
    }
    // Comes last because it needs the filled font list to find the current family in.
    changeButtomState();
}

WenziDialog::~WenziDialog()
{
    // The tip was created without being handed this dialog as parent, so it is released
    // explicitly. Deleting ui frees just the struct of pointers; the widgets are the dialog's
    // children and go with it.
    releaseHoverTip(tipLabel);
    delete ui;
}

void WenziDialog::buildFontBox()
{
    ui->ziti->setGeometry(0, 0, 160, 56);
    ui->ziti->setFont(AppContext::instance()->fontMedium16);
    makeDropDownList(ui->ziti, QString::fromLatin1(kFontBoxStyle), 5);
    const QStringList families = plainFontFamilies(QFontDatabase().families());
    ui->ziti->addItems(families);
    // The list is as wide as its longest name, so no name is cut in it.
    const QFontMetrics metrics(ui->ziti->view()->font());
    int widest = 0;
    for (const QString& family : families)
        widest = std::max(widest, metrics.horizontalAdvance(family));
    // A longest name of 210 pixels gives a minimum width of 274; with no families it is the
    // frame's 64.
    ui->ziti->view()->setMinimumWidth(widest + kFontListFrame);
    // Connected only after addItems: filling an empty box selects its first item and so changes
    // the current text. Connected earlier, that would overwrite the family in textStyle and use
    // tipLabel while it is still null.
    connect(ui->ziti, &QComboBox::currentTextChanged, this, [this](const QString& family) {
        tipLabel->hide();
        AppContext::instance()->textStyle.fontFamily = family;
        emit drawText_s_font_name();
    });
}

// The family the text is drawn in: a name the system substitutes ("Arial")
// shows as the family that stands in for it. Showing it changes nothing, so
// the style keeps the name it was given.
void WenziDialog::showFontInUse(const QString& family)
{
    QSignalBlocker quiet(ui->ziti);
    // MatchFixedString ignores case, so "arial" finds "Arial". Only when the name itself is not
    // listed is QFontInfo asked which family the system really uses.
    int index = ui->ziti->findText(family, Qt::MatchFixedString);
    if (index < 0)
        index = ui->ziti->findText(QFontInfo(QFont(family)).family(), Qt::MatchFixedString);
    // If neither name is listed the index is still -1, which leaves the box with no selection
    // while textStyle keeps its family.
    ui->ziti->setCurrentIndex(index);
}

// The size buttons step from the number shown and clamp; they report even
// when the size stays.
void WenziDialog::stepSize(int step)
{
    // The label, not textStyle, is the starting point, so it must be up to date before a step. At
    // 80 a plus gives 81 and clamps to 80; text that is no number counts as 0 and ends at 12.
    const int size = std::clamp(ui->zihao->text().toInt() + step, kMinFontSize, kMaxFontSize);
    ui->zihao->setText(QString::number(size));
    AppContext::instance()->textStyle.fontSize = size;
    emit drawText_s_font_size();
}

bool WenziDialog::flipToggle(QToolButton* button, bool& flag)
{
    // The flag is a reference to one of the dialog's members, so the flip outlasts the call; the
    // return value lets the caller store it in textStyle in the same statement.
    flag = !flag;
    showToggle(button, flag);
    return flag;
}

void WenziDialog::showToggle(QToolButton* button, bool on)
{
    // The on or off look is just a replaced style sheet. The state itself lives in the flags, not
    // in the button.
    button->setStyleSheet(on ? toggleOnStyle : toggleOffStyle);
}

void WenziDialog::setButtonColor()
{
    // The strips are a snapshot of the colours at this moment, so this has to be called again
    // after a colour in textStyle changes.
    const auto names = AppContext::instance()->textColorNames();
    ui->color_wenzi->setStyleSheet("background-color:" + names.first);
    ui->color_bg->setStyleSheet("background-color:" + names.second);
}

void WenziDialog::changeButtomState()
{
    const TextStyle& style = AppContext::instance()->textStyle;
    showFontInUse(style.fontFamily);
    ui->zihao->setText(QString::number(style.fontSize));
    // The flags must follow the style as well as the buttons do, because flipToggle inverts the
    // flag: with bold text and a stale false in boldOn, the first click would set bold again
    // instead of clearing it.
    boldOn = style.bold;
    italicOn = style.italic;
    underlineOn = style.underline;
    showToggle(ui->jiacu, boldOn);
    showToggle(ui->xieti, italicOn);
    showToggle(ui->xiahuaxian, underlineOn);
    setButtonColor();
}

bool WenziDialog::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::HoverLeave) {
        tipLabel->hide();
    } else if (event->type() == QEvent::MouseButtonPress && object == ui->ziti) {
        tipLabel->hide();
    } else if (event->type() == QEvent::HoverEnter) {
        // The cast holds because the constructor installs this filter on widgets only.
        const QPoint at = static_cast<QWidget*>(object)->mapToGlobal(QPoint(0, 0));
        if (object == ui->ziti)
            showTip(at.x() + 60, at.y(), tr("Font"));
        else if (object == ui->jiacu)
            showTip(at.x(), at.y(), tr("Bold"));
        else if (object == ui->xieti)
            showTip(at.x(), at.y(), tr("Italic"));
        else if (object == ui->xiahuaxian)
            showTip(at.x(), at.y(), tr("Underline"));
        else if (object == ui->yanse)
            showTip(at.x(), at.y(), tr("TextColor"));
        else if (object == ui->beijingse)
            showTip(at.x(), at.y(), tr("BackgroundColor"));
    }
    // The tips only watch: no branch above returns early, so each event still goes through the
    // base class.
    return QDialog::eventFilter(object, event);
}

void WenziDialog::showTip(int x, int y, const QString& text)
{
    // The width passed is jiacu's 40 pixels whichever control is hovered. The 160-pixel font box
    // makes up for it by shifting its x by (160 - 40) / 2 = 60.
    showHoverTip(tipLabel, x, y, ui->jiacu->width(), text);
}
