// The settings window's frame, navigation, General page and language change.
// The File and Preferences pages are in settingsdialog_pages.cpp.
#include "settingsdialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <climits>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>

#include "appcontext.h"
#include "audioinput.h"
#include "closedialog.h"
#include "dropdownlist.h"
#include "movrel.h"
#include "settings.h"
#include "ui_settingsdialog.h"
#include "viewfit.h"

namespace {

const char kNavigationOn[] =
    "background-color:#F0F0F0;color:#0096D6;border-bottom:1px solid #F0F0F0;border-radius:0px;padding-top:16px;";
const char kNavigationOff[] =
    "background-color:#E6E6E6;color:#231F20;border-bottom:1px solid #F0F0F0;border-radius:0px;padding-top:16px;";

struct NavigationIcons {
    const char* selected;
    const char* unselected;
};
// In page order: stackedWidget_currentChange picks the entry by page number, so this table, the
// navigation lists and the pages of stackedWidget must keep the same order and length.
const NavigationIcons kNavigationIcons[] = {
    {":/static/settings/general_1.png", ":/static/settings/general_2.png"},
    {":/static/settings/file_1.png", ":/static/settings/file_2.png"},
    {":/static/settings/preferences_1.png", ":/static/settings/preferences_2.png"},
};

constexpr int kPanelWidth = 800;
constexpr int kPanelHeight = 600;

QString key(const SettingKey& k)
{
    return QString::fromLatin1(k.key);
}

}  // namespace

// Filling the box and selecting an entry can both change the current index, so a caller that
// stores the choice must connect its handler after this call, as initAudioDevices does. A negative
// answer from audioInputFor leaves the box at the entry it already shows.
void listAudioInputs(QComboBox* box, const QStringList& names, int storedIndex)
{
    box->clear();
    box->addItems(names);
    box->setEnabled(!names.isEmpty());
    if (names.isEmpty())
        box->addItem(QCoreApplication::translate("SettingsDialog", "None"));
    const int shown = audioInputFor(storedIndex, names.size());
    if (shown >= 0)
        box->setCurrentIndex(shown);
}

// In the body the name resolutions means the parameter, already moved from; the page builders read
// the member. The pages are built before the page signal is connected, so the first highlight
// comes from styleFrame.
SettingsDialog::SettingsDialog(QWidget* parent, QList<QString> resolutions)
    : QDialog(parent), ui(new Ui::SettingsDialogClass), resolutions(std::move(resolutions))
{
    ui->setupUi(this);
    makeDimmedOverlay(this);
    ui->widget_4->move((width() - ui->widget_4->width()) / 2, (height() - ui->widget_4->height()) / 2);
    ui->widget_4->setFixedSize(kPanelWidth, kPanelHeight);

    styleFrame();
    initGeneralPage();
    initFilePage();
    initPreferencesPage();
    ui->stackedWidget->setStyleSheet("background-color:#F0F0F0;border-bottom-right-radius:16px;");
    ui->stackedWidget->setCurrentIndex(0);

    connect(
        ui->btn_close, &QPushButton::clicked, this, [this] { close(); }, Qt::DirectConnection);
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, &SettingsDialog::stackedWidget_currentChange);
    // The position in the list is the page number; the lambda copies it, since the loop variable
    // is gone when a button is clicked.
    const QList<QToolButton*> navigation = {ui->btn_general, ui->btn_file, ui->btn_preferences};
    for (int page = 0; page < navigation.size(); ++page)
        connect(navigation.at(page), &QToolButton::clicked, this,
                [this, page] { ui->stackedWidget->setCurrentIndex(page); });
}

SettingsDialog::~SettingsDialog()
{
    delete ui;
}

void SettingsDialog::styleFrame()
{
    const AppContext* ctx = AppContext::instance();
    ui->label_title->setFont(ctx->fontBold18);
    ui->label_title->setStyleSheet(
        "background-color:#309DBC;color:#FFF;border-top-left-radius:16px;border-top-right-radius:16px;");
    ui->label_title->setAlignment(Qt::AlignCenter);

    ui->btn_close->setStyleSheet("background-color:#309DBC;border:none;color:#FFF;border-top-right-radius:16px;");
    ui->btn_close->setText(QString());
    ui->btn_close->setIcon(QIcon(":/static/top_bar/guanbi.png"));
    ui->btn_close->setIconSize(QSize(24, 24));

    ui->widget_left->setStyleSheet("background-color:#E6E6E6;border-bottom-left-radius:16px;");
    for (QToolButton* button : {ui->btn_general, ui->btn_file, ui->btn_preferences}) {
        button->setFont(ctx->fontMedium16);
        button->setIconSize(QSize(40, 40));
    }
    ui->btn_general->setText(tr("General"));
    ui->btn_file->setText(tr("File"));
    ui->btn_preferences->setText(tr("Preferences"));
    // Marks General by hand: currentChanged is not connected yet at this point.
    stackedWidget_currentChange(0);
}

void SettingsDialog::stackedWidget_currentChange(int page)
{
    const QList<QToolButton*> navigation = {ui->btn_general, ui->btn_file, ui->btn_preferences};
    for (int i = 0; i < navigation.size(); ++i) {
        const bool selected = i == page;
        navigation.at(i)->setStyleSheet(QString::fromLatin1(selected ? kNavigationOn : kNavigationOff));
        navigation.at(i)->setIcon(
            QIcon(QString::fromLatin1(selected ? kNavigationIcons[i].selected : kNavigationIcons[i].unselected)));
    }
}

void SettingsDialog::styleComboBox(QComboBox* combo, int maxVisible)
{
    combo->setFont(AppContext::instance()->fontMedium16);
    makeDropDownList(combo, AppContext::instance()->comboBoxStyle, maxVisible);
}

void SettingsDialog::initGeneralPage()
{
    const AppContext* ctx = AppContext::instance();
    for (QLabel* caption : {ui->label_2, ui->label_3, ui->label_4})
        caption->setFont(ctx->fontBold18);

    ui->label_2->setText(tr("Application Language"));
    styleComboBox(ui->comboBox, 0);
    // The value is a position in the box; a stored number other than 0 or 1, say 7, shows the
    // key's default 1.
    ui->comboBox->setCurrentIndex(readIntSetting(settingkeys::language, 0, 1));
    connect(ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        // Stored before the signal, because a slot connected directly runs inside the emit and may
        // read the key.
        AppContext::writeSetting(key(settingkeys::language), QString::number(index));
        emit com_changeSoftwareLanguage();
    });

    ui->label_3->setText(tr("Camera Resolution"));
    styleComboBox(ui->com_resolution, 5);
    ui->com_resolution->addItems(resolutions);
    // pageMode 0 uses the teaching key, any other value the scan key. With 4 resolutions and a
    // stored 5, readResolutionIndex gives position 3; with an empty list nothing is selected.
    const SettingKey& resolutionKey =
        ctx->pageMode != 0 ? settingkeys::resolutionScan : settingkeys::resolutionTeaching;
    // A stored index past this camera's list shows the mode the camera was
    // opened at: the last one.
    if (!resolutions.isEmpty())
        ui->com_resolution->setCurrentIndex(readResolutionIndex(resolutionKey, resolutions.size()));
    // The handler keeps its own copy of the key, so choices go to the key picked when the page was
    // built.
    const QString storedKey = key(resolutionKey);
    connect(ui->com_resolution, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, storedKey](int index) { onResolutionChosen(storedKey, index); });
    // Checked once, while the page is built: with recordingCamera set, the box stays locked for
    // the life of this dialog.
    ui->com_resolution->setEnabled(!ctx->recordingCamera);

    ui->label_4->setText(tr("Audio Device"));
    styleComboBox(ui->com_audio, 3);
    initAudioDevices();
}

// The stored input stays as it is: a choice made earlier survives every
// opening, and an input that is gone is shown as the first one, which is
// also the one a recording then uses.
void SettingsDialog::initAudioDevices()
{
    // Count and names are read between init and uninit; the names are copied into Qt strings
    // before the audio layer is closed.
    Movrel_Audio_init();
    const int count = Movrel_Audio_Count();
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromLocal8Bit(Movrel_Audio_getName(i).c_str());
    Movrel_Audio_uninit();

    // The range lets a stored -1, no input, through and sets no upper limit, since listAudioInputs
    // passes audioInputFor the number of inputs to settle a position past the end.
    listAudioInputs(ui->com_audio, names, readIntSetting(settingkeys::videoCapAudioIndex, -1, INT_MAX));
    connect(ui->com_audio, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [](int index) { AppContext::writeSetting(key(settingkeys::videoCapAudioIndex), QString::number(index)); });
}

void SettingsDialog::onResolutionChosen(const QString& storedKey, int index)
{
    AppContext::writeSetting(storedKey, QString::number(index));
    emit com_changeResolution(index);
    // The box already shows the new entry when its signal arrives, so currentText belongs to
    // index. The stored flag is the reverse of the test: 1600 x 1200 stores "0", 1920 x 1080
    // stores "1".
    const bool fourThree = viewfit::isFourThree(viewfit::parseResolution(ui->com_resolution->currentText()));
    const SettingKey& ratioKey =
        AppContext::instance()->pageMode != 0 ? settingkeys::resolutionScanRatio : settingkeys::resolutionTeachingRatio;
    AppContext::writeSetting(key(ratioKey), fourThree ? QStringLiteral("0") : QStringLiteral("1"));
}

void SettingsDialog::paintEvent(QPaintEvent*)
{
    paintDimmedBackdrop(this, behind_);
}

void SettingsDialog::showEvent(QShowEvent* event)
{
    // The picture is taken before the first paintEvent, which draws it.
    grabWindowBehind();
    QDialog::showEvent(event);
}

// Without a compositor a translucent window shows black: the dialog draws
// the main window under its dimming itself.
void SettingsDialog::grabWindowBehind()
{
    if (QWidget* window = parentWidget())
        behind_ = window->grab();
}

void SettingsDialog::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange) {
        QDialog::changeEvent(event);
        return;
    }
    // retranslateUi puts back the texts of the form, so retranslatePages has to follow it to set
    // those that the code chooses.
    ui->retranslateUi(this);
    retranslatePages();
    // The main window re-texts itself with the same change: take its picture
    // again once it has.
    QTimer::singleShot(0, this, [this] {
        // The zero timer fires from the event loop, after the current event has been handled. By
        // then the dialog may be hidden, and the next showEvent takes a new picture anyway.
        if (isVisible()) {
            grabWindowBehind();
            update();
        }
    });
}

void SettingsDialog::retranslatePages()
{
    ui->btn_general->setText(tr("General"));
    ui->btn_file->setText(tr("File"));
    ui->btn_preferences->setText(tr("Preferences"));
    ui->label_2->setText(tr("Application Language"));
    ui->btn_path->setText(QStringLiteral(" ") + tr("Change"));
    ui->videocap_radio_hide_msg->setText(hideMenusText());
    ui->videocap_radio_show_msg->setText(showMenusText());
    ui->videocap_di->setText(tr("Low"));
    ui->videocap_zhong->setText(tr("Medium"));
    ui->videocap_gao->setText(tr("High"));
    // Comes after both explanations have their new text, from which it measures the heights.
    fitRecordingMessages();
    // With the asking rule label_name holds a sentence that needs translating; with the counted
    // rules it holds a file name, and just its place changes with the caption's width.
    if (ui->radio_filename3->isChecked())
        ui->label_name->setText(askEveryTimeText());
    else
        placePreview();
    // Without an input the audio box holds only its "None".
    if (!ui->com_audio->isEnabled() && ui->com_audio->count() == 1)
        ui->com_audio->setItemText(0, tr("None"));
    // The counted names' preview and the folder stay as shown; the folder
    // caption follows the rule.
    ui->label_5->setText(ui->radio_filename1->isChecked() ? tr("Default Save Path") : tr("Save Path"));
}
