/*
 * Builds a fixed 600 x 56 tool bar and turns clicks into pen choices. The shape and width buttons
 * lead to chooseShape and chooseWidth, which move the highlight, store the choice in annotation()
 * and emit a signal. The colour button only announces the click; setButtonColor later shows the
 * stored colour index and reports it. Hover events of the buttons pass through eventFilter, which
 * shows or hides one shared tip.
 */
#include "huabidialog.h"
#include "toolmode.h"

#include <QEvent>
#include <QLabel>

#include "appcontext.h"
#include "hovertip.h"
#include "palette.h"
#include "popuphover.h"
#include "settings.h"
#include "ui_huabidialog.h"
#include "windowshape.h"

namespace {

const char kChosenStyle[] = "border:2px solid #231F20;border-radius:20px";
const char kHoverStyle[] = "QToolButton::hover{border:2px solid #80231F20;border-radius:20px}";

// chosen counts from 1. A number outside the list, such as 0, leaves every button unmarked.
void highlightOne(const QList<QToolButton*>& buttons, int chosen)
{
    for (QToolButton* button : buttons)
        button->setStyleSheet(kHoverStyle);
    if (chosen >= 1 && chosen <= buttons.size())
        buttons[chosen - 1]->setStyleSheet(kChosenStyle);
}

}  // namespace

QString penShapeIconPath(int type)
{
    static const char* const names[] = {"bi",           "xiangpicha",    "shixinyuan", "kongxinyuan",
                                        "shixinjuxing", "kongxinjuxing", "xian"};
    if (type < DrawPen || type > DrawLine)
        return QString();
    // names is indexed by type - 1, so its order has to follow the shape values; the range check
    // above keeps the index inside the table.
    return QStringLiteral(":/static/huabi/%1.png").arg(QLatin1String(names[type - 1]));
}

HuabiDialog::HuabiDialog(QWidget* parent) : QDialog(parent), ui(new Ui::HuabiDialogClass)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    keepPaintedShape(this);
    resize(600, 56);
    ui->widget->setGeometry(0, 0, 600, 56);
    ui->widget->setStyleSheet(
        "QWidget#widget{background-color:#BFFFFFFF;border:1px solid gray;border-radius:8px;}"
        "QToolButton{border:none;}");

    shapeButtons = {ui->btn_huabi,        ui->btn_xiangpicha,    ui->btn_shixinyuan, ui->btn_kongxinyuan,
                    ui->btn_shixinjuxing, ui->btn_kongxinjuxing, ui->btn_zhixian};
    widthButtons = {ui->btn_bicu_1, ui->btn_bicu_2, ui->btn_bicu_3, ui->btn_bicu_4, ui->btn_bicu_5};
    // The list position fixes both the place and the number: button i sits at 16 + 40 * i and
    // stands for shape i + 1. The seventh ends at 296, short of the divider at 312.
    for (int i = 0; i < shapeButtons.size(); ++i) {
        shapeButtons[i]->setGeometry(16 + 40 * i, 8, 40, 40);
        shapeButtons[i]->setIcon(QIcon(penShapeIconPath(i + 1)));
        shapeButtons[i]->setIconSize(QSize(24, 24));
        // i is captured by value, because the loop variable is gone by the time of a click.
        connect(shapeButtons[i], &QToolButton::clicked, this, [this, i] { chooseShape(i + 1); });
    }
    ui->jiange1->setGeometry(312, 0, 1, 56);
    ui->jiange1->setStyleSheet("background-color:#787878;");
    for (int i = 0; i < widthButtons.size(); ++i) {
        widthButtons[i]->setGeometry(328 + 40 * i, 8, 40, 40);
        widthButtons[i]->setIcon(QIcon(QStringLiteral(":/static/huabi/%1.png").arg(i + 1)));
        widthButtons[i]->setIconSize(QSize(40, 40));
        connect(widthButtons[i], &QToolButton::clicked, this, [this, i] { chooseWidth(i + 1); });
    }
    ui->jiange2->setGeometry(544, 0, 1, 56);
    ui->jiange2->setStyleSheet("background-color:#787878;");
    ui->btn_yanse->setGeometry(552, 8, 40, 40);
    ui->btn_yanse->setIcon(QIcon(":/static/huabi/bi.png"));
    ui->btn_yanse->setIconSize(QSize(16, 16));
    ui->btn_yanse->setStyleSheet("QToolButton::hover{border:2px solid #80231F20;border-radius:4px}");
    connect(ui->btn_yanse, &QToolButton::clicked, this, [this] {
        tipLabel->hide();
        emit huabi_signals_yanse(0);
        dropHoverLookWhenPopupCloses(ui->btn_yanse);
    });
    ui->yanse->setGeometry(560, 40, 24, 4);

    tipLabel = createHoverTip();
    // Every opening starts with the pen and the middle width.
    ui->btn_huabi->click();
    // These clicks run the normal handlers, so highlight and stored choice agree from the start.
    // Nobody outside can have connected yet, so only the stored values outlast the signals.
    ui->btn_bicu_3->click();
    // Only the palette's pen colours 1 to 14 are accepted from the file.
    annotation().setPenColorIndex(readIntSetting(settingkeys::huabiColor, 1, kPaletteSize - 1));
    // Needed again: the pen click above already painted the bar, but before the saved colour was
    // loaded.
    setButtonColor();

    for (QToolButton* button : shapeButtons + widthButtons + QList<QToolButton*>{ui->btn_yanse}) {
        // Qt sends HoverEnter and HoverLeave only to widgets with this attribute. The filter goes
        // in last, when tipLabel exists, since it uses the label unchecked.
        button->setAttribute(Qt::WA_Hover);
        button->installEventFilter(this);
    }
}

HuabiDialog::~HuabiDialog()
{
    releaseHoverTip(tipLabel);
    delete ui;
}

// setButtonColor emits as well, so a listener gets the colour before the shape type.
void HuabiDialog::chooseShape(int type)
{
    setToolHighlight(type);
    annotation().setPenType(type);
    setButtonColor();
    emit huabi_signals_type(static_cast<PmDrawType>(type));
}

void HuabiDialog::chooseWidth(int index)
{
    setWidthHighlight(index);
    annotation().setPenWidthIndex(index);
    emit huabi_signals_width(index);
}

// Changes the look only: nothing is stored and no signal goes out, so a caller can match the bar
// to a choice made elsewhere.
void HuabiDialog::setToolHighlight(int type)
{
    highlightOne(shapeButtons, type);
}

void HuabiDialog::setWidthHighlight(int index)
{
    highlightOne(widthButtons, index);
}

void HuabiDialog::setButtonColor()
{
    const QString name = AppContext::instance()->colorNameAt(annotation().penColorIndex());
    ui->yanse->setStyleSheet("background-color:" + name);
    // "TRANSPARENT" reads as a fully transparent colour.
    emit huabi_signals_color(QColor(name));
}

QString HuabiDialog::tipText(QObject* button) const
{
    static const char* const shapeTips[] = {
        QT_TR_NOOP("Pen"),       QT_TR_NOOP("Rubber"),     QT_TR_NOOP("SolidCircle"), QT_TR_NOOP("HollowCircle"),
        QT_TR_NOOP("SolidRect"), QT_TR_NOOP("HollowRect"), QT_TR_NOOP("Line")};
    // indexOf only compares pointers and gives -1 for a button of the other group. What is in
    // neither list is taken for the colour button, as the filter is installed on no other object.
    const int shape = shapeButtons.indexOf(static_cast<QToolButton*>(button));
    if (shape >= 0)
        return tr(shapeTips[shape]);
    const int width = widthButtons.indexOf(static_cast<QToolButton*>(button));
    if (width >= 0)
        return tr("PenWidth") + QStringLiteral(" %1").arg(width + 1);
    return tr("Color");
}

bool HuabiDialog::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::HoverLeave) {
        tipLabel->hide();
    } else if (event->type() == QEvent::HoverEnter) {
        // The cast holds because only this dialog's buttons are filtered.
        const QPoint at = static_cast<QWidget*>(object)->mapToGlobal(QPoint(0, 0));
        showTip(at.x(), at.y(), tipText(object));
    }
    return QDialog::eventFilter(object, event);
}

void HuabiDialog::showTip(int x, int y, const QString& text)
{
    // One button's width serves for all, as the constructor makes each of them 40 wide.
    showHoverTip(tipLabel, x, y, ui->btn_huabi->width(), text);
}
