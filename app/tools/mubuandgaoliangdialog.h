// The mask chooser above the tool bar: "Cover Up" for the curtain,
// "Highlight" for the spotlight. It only reports the choice; the main window
// builds the mask and closes the chooser.
#pragma once

#include <QDialog>

namespace Ui {
class MubuAndGaoliangDialogClass;
}

class MubuAndGaoliangDialog : public QDialog {
    Q_OBJECT

public:
    explicit MubuAndGaoliangDialog(QWidget* parent = nullptr);
    ~MubuAndGaoliangDialog() override;

    Ui::MubuAndGaoliangDialogClass* ui;

signals:
    // 0 the curtain, 1 the spotlight.
    void s_showWidgetType(int type);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setCaptions();
};
