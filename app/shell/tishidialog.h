// The saved-file notice: the path of what was just saved, a close button
// that hides it, and a button that opens the save folder. Its failure form
// says what could not be saved, in red, without the folder button. The main
// window places it above the tool bar and releases it.
#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class TishiDialogClass;
}

class TishiDialog : public QDialog {
    Q_OBJECT

public:
    enum class Kind { Saved, Failed };

    // path is the saved file's path, or for a failure the whole message.
    TishiDialog(QWidget* parent, QString path, Kind kind = Kind::Saved);
    ~TishiDialog() override;

signals:
    void tishi_dialog_guanbi();

private:
    void buildWidgets();
    void openSaveFolder();

    Ui::TishiDialogClass* ui;
    QString path;
    Kind kind;
};
