// The saved-file notice: the path of what was just saved, a close button
// that hides it, and a button that opens the save folder. The main window
// places it above the tool bar and releases it.
#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class TishiDialogClass;
}

class TishiDialog : public QDialog
{
    Q_OBJECT

public:
    TishiDialog(QWidget* parent, QString path);
    ~TishiDialog() override;

signals:
    void tishi_dialog_guanbi();

private:
    void buildWidgets();
    void openSaveFolder();

    Ui::TishiDialogClass* ui;
    QString path;
};
