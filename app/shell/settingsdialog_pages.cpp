// The settings window's File page (naming rule, prefix, save folder) and
// Preferences page (snapshot format, recording output and quality).
#include "settingsdialog.h"

#include <QDir>
#include <QFileDialog>

#include "appcontext.h"
#include "outputnaming.h"
#include "prefixvalidator.h"
#include "settings.h"
#include "ui_settingsdialog.h"

namespace {

QString key(const SettingKey& k)
{
    return QString::fromLatin1(k.key);
}

// The running savePrefix stands in when nothing is stored. The field, the preview and the prefix
// rule take the stored prefix through here, so a hand-edited value passes usablePrefix before it
// is used.
QString storedPrefix()
{
    return outputnaming::usablePrefix(AppContext::readSetting(key(settingkeys::saveFilePrefix), savePrefix));
}

void storeSaveRule(int rule)
{
    AppContext::writeSetting(key(settingkeys::saveFileType), QString::number(rule));
}

// The counter starts again when the name's stem changes kind.
void enterCountingRule(int rule)
{
    // The comparison comes before the assignment, so clicking the rule already in force keeps the
    // counter, while coming from the other counting rule or from asking sets it to 0. saveType and
    // saveNum are not members: they outlive the dialog.
    if (saveType != rule)
        saveNum = 0;
    saveType = rule;
}

}  // namespace

// The prefix field gets its validator and text first, then the handlers are connected, and
// showSaveRule at the end settles whatever depends on the rule, such as the preview and the folder
// caption, which has a provisional text until then.
void SettingsDialog::initFilePage()
{
    const AppContext* ctx = AppContext::instance();
    ui->label_6->setFont(ctx->fontBold18);
    ui->label_5->setFont(ctx->fontBold18);
    for (QWidget* w : {static_cast<QWidget*>(ui->label_type_tishi), static_cast<QWidget*>(ui->radio_filename1),
                       static_cast<QWidget*>(ui->radio_filename2), static_cast<QWidget*>(ui->radio_filename3),
                       static_cast<QWidget*>(ui->label_name), static_cast<QWidget*>(ui->lineEdit),
                       static_cast<QWidget*>(ui->label_path), static_cast<QWidget*>(ui->btn_path)})
        w->setFont(ctx->fontMedium16);
    ui->label_6->setText(tr("File Name Format"));
    ui->label_type_tishi->setText(tr("Current file name preview:"));
    ui->radio_filename1->setText(tr("Timestamp (YYYY_MM_DD_ + counter)"));
    ui->radio_filename2->setText(tr("Custom Prefix + counter "));
    ui->radio_filename3->setText(tr("Always ask"));
    // File and folder names are shown as they are, never as markup.
    ui->label_name->setTextFormat(Qt::PlainText);
    ui->label_name->setStyleSheet("color:#0096D6;");

    const QString prefix = storedPrefix();
    prefixValidator = new PrefixValidator(ui->lineEdit);
    prefixValidator->setFallback(prefix);
    ui->lineEdit->setStyleSheet("border:1px solid #ABABAB;border-radius:4px;");
    ui->lineEdit->setMaxLength(outputnaming::kMaxPrefixLength);
    ui->lineEdit->setValidator(prefixValidator);
    ui->lineEdit->setText(prefix);
    ui->lineEdit->setReadOnly(true);

    ui->label_5->setText(tr("Default Save Path"));
    ui->label_path->setTextFormat(Qt::PlainText);
    ui->label_path->setStyleSheet(
        "background-color:#FFFFFF;border:1px solid #878787;border-radius:4px;padding-left:16px;");
    ui->label_path->setText(AppContext::readSetting(key(settingkeys::saveFileDir), saveDir));
    ui->btn_path->setStyleSheet("background-color:#E6E6E6;border:none;border-radius:4px;padding-left:16px;");
    ui->btn_path->setIcon(QIcon(":/static/settings/settings_path.png"));
    ui->btn_path->setIconSize(QSize(24, 24));
    ui->btn_path->setText(QStringLiteral(" ") + tr("Change"));
    connect(ui->btn_path, &QPushButton::clicked, this, &SettingsDialog::btn_change_saveDirPath);

    connect(ui->radio_filename1, &QRadioButton::clicked, this, &SettingsDialog::btn_radio_setSaveType_1);
    connect(ui->radio_filename2, &QRadioButton::clicked, this, &SettingsDialog::btn_radio_setSaveType_2);
    connect(ui->radio_filename3, &QRadioButton::clicked, this, &SettingsDialog::btn_radio_setSaveType_3);
    // editingFinished comes on Enter and when the field loses focus, provided the validator
    // accepts the text or can repair it.
    connect(ui->lineEdit, &QLineEdit::editingFinished, this, &SettingsDialog::btn_change_imagePrefix);

    // The stored rule is shown, not stored again.
    const int rule = readIntSetting(settingkeys::saveFileType, outputnaming::ByDate, outputnaming::AskEveryTime);
    // In the order of the rule numbers: the rule indexes the list, and the limits given to
    // readIntSetting keep it within the three entries.
    const QList<QRadioButton*> radios = {ui->radio_filename1, ui->radio_filename2, ui->radio_filename3};
    // setChecked does not emit clicked, so the handlers connected above stay quiet, and the
    // counter and the stored rule are left alone.
    radios.at(rule)->setChecked(true);
    showSaveRule(rule);
}

// Brings the widgets in line with a rule and stores nothing, which lets initFilePage use it for
// the stored rule and chooseSaveRule for a new one.
void SettingsDialog::showSaveRule(int rule)
{
    const bool asks = rule == outputnaming::AskEveryTime;
    ui->label_type_tishi->setVisible(!asks);
    if (asks) {
        ui->label_name->setGeometry(16, 54, 590, 19);
        ui->label_name->setText(askEveryTimeText());
    } else {
        // Needed after the asking rule, which moved label_name to the place of the hidden caption.
        placePreview();
        ui->label_name->setText(rule == outputnaming::ByPrefix ? storedPrefix() + QStringLiteral("_00001")
                                                               : QStringLiteral("YYYY_MM_DD_00001"));
    }
    ui->lineEdit->setReadOnly(rule != outputnaming::ByPrefix);
    ui->label_5->setText(rule == outputnaming::ByDate ? tr("Default Save Path") : tr("Save Path"));
}

// The caption is as wide as its words in the language shown (a fixed width
// left a wide gap after the shorter Chinese caption); the preview follows it.
void SettingsDialog::placePreview()
{
    // Font and text of the caption must be set before this measures them. A measured 180 gives a
    // caption of 182, from 16 to 198; the preview starts at 200, is 424 wide and ends at 624. A
    // wider caption narrows the preview by as much, so that right edge stays.
    const int captionWidth = ui->label_type_tishi->fontMetrics().horizontalAdvance(ui->label_type_tishi->text()) + 2;
    ui->label_type_tishi->setGeometry(16, 54, captionWidth, 19);
    ui->label_name->setGeometry(16 + captionWidth + 2, 54, 608 - captionWidth - 2, 19);
}

void SettingsDialog::chooseSaveRule(int rule)
{
    storeSaveRule(rule);
    showSaveRule(rule);
}

void SettingsDialog::btn_radio_setSaveType_1()
{
    enterCountingRule(outputnaming::ByDate);
    chooseSaveRule(outputnaming::ByDate);
}

void SettingsDialog::btn_radio_setSaveType_2()
{
    enterCountingRule(outputnaming::ByPrefix);
    // Takes the stored prefix into the running value, so that savePrefix and the preview agree.
    savePrefix = storedPrefix();
    chooseSaveRule(outputnaming::ByPrefix);
}

void SettingsDialog::btn_radio_setSaveType_3()
{
    // saveNum is left alone here; going back to a counting rule sets it to 0, because
    // enterCountingRule then sees a different saveType.
    saveType = outputnaming::AskEveryTime;
    chooseSaveRule(outputnaming::AskEveryTime);
}

void SettingsDialog::btn_change_imagePrefix()
{
    // A read-only field also reports leaving it; only the prefix rule edits.
    if (ui->lineEdit->isReadOnly())
        return;
    const QString text = ui->lineEdit->text();
    // Must come before the write below, after which the two would normally be equal. Changing
    // MyScan to Lesson restarts the counter; leaving the field with MyScan unchanged keeps it.
    if (text != storedPrefix())
        saveNum = 0;
    AppContext::writeSetting(key(settingkeys::saveFilePrefix), text);
    savePrefix = text;
    // The store, savePrefix, the validator's fallback and the preview take the same text and have
    // to be updated together.
    prefixValidator->setFallback(text);
    ui->label_name->setText(text + QStringLiteral("_00001"));
}

void SettingsDialog::btn_change_saveDirPath()
{
    // Opens at the folder in use. Cancelling gives an empty string, and then saveDir, the store
    // and the label stay as they are.
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Please select a file save location"), saveDir,
                                                             QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    saveDir = QDir::fromNativeSeparators(chosen);
    AppContext::writeSetting(key(settingkeys::saveFileDir), saveDir);
    ui->label_path->setText(saveDir);
}

void SettingsDialog::initPreferencesPage()
{
    const AppContext* ctx = AppContext::instance();
    ui->scrollArea->setGeometry(0, 0, 682, 552);
    ui->scrollArea->setStyleSheet(
        "QScrollBar:vertical{background:#F0F0F0;width:16px;margin: 0px 0px 16px 0px;}"
        "QScrollBar::handle:vertical{background:#ABABAB;width:8px;border-radius:4px;margin:0px 4px;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:#F0F0F0;border:none;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{background:#F0F0F0;border:none;}");
    // The contents are 45 higher than the visible 552, so the page scrolls; 660 plus the 16 wide
    // scroll bar fits in 682. fitRecordingMessages may later raise the height from this 597.
    ui->scrollAreaWidgetContents->setGeometry(0, 0, 660, 597);

    const struct {
        QWidget* group;
        QToolButton* logo;
        const char* icon;
    } groups[] = {
        {ui->widget_scan, ui->widget_scan_logo, ":/static/settings/scan.png"},
        {ui->widget_videocap, ui->widget_videocap_logo, ":/static/settings/videocap.png"},
    };
    for (const auto& g : groups) {
        g.group->setStyleSheet("border-bottom:1px solid #E6E6E6;color:#231F20;");
        g.logo->setStyleSheet("border:none;border-radius:0px;padding:0px;");
        g.logo->setIcon(QIcon(QString::fromLatin1(g.icon)));
        g.logo->setIconSize(QSize(32, 32));
    }
    for (QLabel* title : {ui->widget_scan_title, ui->widget_videocap_title}) {
        title->setFont(ctx->fontBold18);
        title->setStyleSheet("border:none");
    }
    for (QLabel* caption : {ui->widget_scan_title2, ui->widget_videocap_title2, ui->widget_videocap_title3}) {
        caption->setFont(ctx->fontBold16);
        caption->setStyleSheet("border:none");
    }

    ui->widget_scan_title->setText(tr("Snapshot Settings"));
    ui->widget_scan_title2->setText(tr("Export Format"));
    styleComboBox(ui->widget_scan_combobox, 0);
    // A stored number outside 0 to 2 shows the default 0. The box is set before its handler is
    // connected, since setCurrentIndex would otherwise write the setting.
    ui->widget_scan_combobox->setCurrentIndex(readIntSetting(settingkeys::scanType, 0, 2));
    connect(ui->widget_scan_combobox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [](int index) { AppContext::writeSetting(key(settingkeys::scanType), QString::number(index)); });

    initRecordingGroup();
}

void SettingsDialog::initRecordingGroup()
{
    const AppContext* ctx = AppContext::instance();
    ui->widget_videocap_title->setText(tr("Record Settings"));
    ui->widget_videocap_title2->setText(tr("Capture Output"));
    ui->videocap_radio_hide->setText(tr("Hide menus"));
    ui->videocap_radio_show->setText(tr("Show menus"));
    for (QRadioButton* radio : {ui->videocap_radio_hide, ui->videocap_radio_show}) {
        radio->setFont(ctx->fontMedium16);
        radio->setStyleSheet("border:none;");
    }
    for (QLabel* message : {ui->videocap_radio_hide_msg, ui->videocap_radio_show_msg}) {
        message->setFont(ctx->fontMedium16);
        message->setStyleSheet("border:none;color:#787878");
    }
    ui->videocap_radio_hide_msg->setTextFormat(Qt::RichText);
    ui->videocap_radio_hide_msg->setWordWrap(true);
    ui->videocap_radio_hide_msg->setText(hideMenusText());

    // 0 hides the menus, 1 records the whole screen; any other stored value counts as the default
    // 0.
    const bool wholeScreen = readIntSetting(settingkeys::videoCapType, 0, 1) != 0;
    (wholeScreen ? ui->videocap_radio_show : ui->videocap_radio_hide)->setChecked(true);
    const auto storeOutput = [](const char* value) {
        AppContext::writeSetting(key(settingkeys::videoCapType), QString::fromLatin1(value));
    };
    connect(ui->videocap_radio_hide, &QRadioButton::clicked, this, [storeOutput] { storeOutput("0"); });
    connect(ui->videocap_radio_show, &QRadioButton::clicked, this, [storeOutput] { storeOutput("1"); });
    // Checked once, when the page is built: with recordingAny set, the output choice stays locked
    // for this dialog.
    ui->videocap_radio_hide->setEnabled(!ctx->recordingAny);
    ui->videocap_radio_show->setEnabled(!ctx->recordingAny);
    ui->videocap_radio_show_msg->setText(showMenusText());
    // Needs the fonts and texts of both explanations in place, since it measures them.
    fitRecordingMessages();

    ui->widget_videocap_zhiliang->setStyleSheet("border:none");
    ui->widget_videocap_title3->setText(tr("Video Quality"));
    // Low, medium and high are stored as 0, 1 and 2, the positions in this list. The limits of the
    // read keep the index inside it, and the loop stores the same position on a click.
    const QList<QRadioButton*> qualities = {ui->videocap_di, ui->videocap_zhong, ui->videocap_gao};
    ui->videocap_di->setText(tr("Low"));
    ui->videocap_zhong->setText(tr("Medium"));
    ui->videocap_gao->setText(tr("High"));
    qualities.at(readIntSetting(settingkeys::videoCapQuality, 0, 2))->setChecked(true);
    for (int quality = 0; quality < qualities.size(); ++quality) {
        qualities.at(quality)->setFont(ctx->fontMedium16);
        connect(qualities.at(quality), &QRadioButton::clicked, this,
                [quality] { AppContext::writeSetting(key(settingkeys::videoCapQuality), QString::number(quality)); });
    }
}

// The explanations keep their places unless their words wrap onto more
// lines; then what lies below them moves down and the page scrolls further.
void SettingsDialog::fitRecordingMessages()
{
    // The height the text needs at the label's present width, but no less than the given one, so
    // short texts do not pull up what lies below.
    const auto heightOf = [](QLabel* message, int least) {
        return qMax(least, message->heightForWidth(message->width()));
    };
    const int hideHeight = heightOf(ui->videocap_radio_hide_msg, 57);
    const int showHeight = heightOf(ui->videocap_radio_show_msg, 43);
    ui->videocap_radio_hide_msg->resize(ui->videocap_radio_hide_msg->width(), hideHeight);
    const int showTop = 27 + hideHeight + 8;
    ui->videocap_radio_show->move(16, showTop);
    ui->videocap_radio_show_msg->setGeometry(16, showTop + 27, 594, showHeight);
    // At the least heights showTop is 92 and this is 92 + 27 + 43 + 8 - 170 = 0, so it cannot be
    // negative. If the first explanation needs 76, showTop is 111 and extra 19: the quality title
    // moves from 312 to 331 and the contents grow from 597 to 616.
    const int extra = (showTop + 27 + showHeight + 8) - 170;
    // Sizes and places are computed from fixed bases and not from the present ones, so another
    // call after a language change does not add up, and shorter texts move everything back.
    ui->widget_videocao_type->resize(618, 170 + extra);
    ui->widget_videocap_title3->move(32, 312 + extra);
    ui->widget_videocap_zhiliang->move(32, 339 + extra);
    ui->widget_videocap->resize(660, 390 + extra);
    ui->scrollAreaWidgetContents->resize(660, 597 + extra);
}

QString SettingsDialog::askEveryTimeText() const
{
    return tr("You will be prompted to name your file every time you scan or record.");
}

QString SettingsDialog::hideMenusText() const
{
    // The whole string, markup included, is the key for finding the translation; a character
    // changed here but not in the translation files brings up the English text.
    return tr(
        "<style>ul{margin-left:-20px;padding-left:-20px}li{margin-left:0px;padding-left:0px;}</style><ul><li>"
        "Only captures the selected video source, hiding all menus in the recording.</li><li>You will still be "
        "able to see and interact with the menus during the recording.</li></ul>");
}

QString SettingsDialog::showMenusText() const
{
    return tr(
        "<style>ul{margin-left:-20px;padding-left:-20px}li{margin-left:0px;padding-left:0px;}</style><ul><li>"
        "Captures the entire screen, including all menus.</li><li>Using this option allows you to capture other "
        "software as well.</li></ul>");
}
