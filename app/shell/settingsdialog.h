// The program's settings window: a dimmed layer over the whole main window
// with an 800 x 600 panel of three pages (General, File, Preferences). Every
// change is stored at once; there is no OK or Cancel. A new resolution and a
// new language are also reported, for the main window to act on; the other
// settings are read later by the code that uses them. Opening it changes
// nothing: every handler is connected after the stored choice is shown.
#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QComboBox;
class PrefixValidator;

namespace Ui {
class SettingsDialogClass;
}

// Fills the audio box with the inputs and shows the stored one (audioInputFor);
// without an input it says "None" and is disabled, having nothing to choose.
void listAudioInputs(QComboBox* box, const QStringList& names, int storedIndex);

class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    // resolutions: the camera's list, "<width> x <height>" each; empty
    // without a camera.
    SettingsDialog(QWidget* parent, QList<QString> resolutions);
    ~SettingsDialog() override;

signals:
    // The index is already stored for the page shown.
    void com_changeResolution(int index);
    // "root/language" already holds the new choice.
    void com_changeSoftwareLanguage();

public slots:
    void stackedWidget_currentChange(int page);
    void btn_change_saveDirPath();
    void btn_radio_setSaveType_1();
    void btn_radio_setSaveType_2();
    void btn_radio_setSaveType_3();
    void btn_change_imagePrefix();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void styleFrame();
    void initGeneralPage();
    void initAudioDevices();
    void initFilePage();
    void initPreferencesPage();
    void initRecordingGroup();
    void retranslatePages();
    void onResolutionChosen(const QString& key, int index);
    void styleComboBox(QComboBox* combo, int maxVisible);
    // The preview, the prefix field and the folder caption for a naming rule.
    void showSaveRule(int rule);
    void placePreview();
    void fitRecordingMessages();
    void chooseSaveRule(int rule);
    QString askEveryTimeText() const;
    QString hideMenusText() const;
    QString showMenusText() const;
    void grabWindowBehind();

    Ui::SettingsDialogClass* ui;
    QList<QString> resolutions;
    PrefixValidator* prefixValidator = nullptr;
    QPixmap behind_;  // the main window, drawn dimmed under the panel
};
