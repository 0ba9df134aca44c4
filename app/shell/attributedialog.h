// The present page's floating image adjustment pane: exposure (with the
// camera's automatic mode), brightness, saturation and contrast, each a
// slider and a number field. Every value the slider takes goes to the camera
// at once and is stored, so the next opening shows it again; opening the
// pane only shows the stored values. It reports nothing back: the main
// window creates, moves and releases it.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QSlider;
struct SettingKey;

namespace Ui {
class AttributeDialogClass;
}

class AttributeDialog : public QDialog {
    Q_OBJECT

public:
    explicit AttributeDialog(QWidget* parent = nullptr);
    ~AttributeDialog() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void fn_baoguang();
    void release_baoguang(int value);
    void f_lineEdit_baoguang(const QString& text);
    void release_liangdu(int value);
    void f_lineEdit_liangdu(const QString& text);
    void release_baohe(int value);
    void f_lineEdit_baohe(const QString& text);
    void release_duibi(int value);
    void f_lineEdit_duibi(const QString& text);

private:
    // One adjustment: its controls, where its value is stored and how a
    // slider value reaches the camera.
    struct Row {
        QSlider* slider;
        QLineEdit* number;
        const SettingKey* setting;
        int minimum;
        int maximum;
        std::function<void(int)> sendToCamera;
    };
    enum RowIndex { Exposure, Brightness, Saturation, Contrast, RowCount };

    void styleExposurePanel();
    void styleAdjustmentPanel();
    void showStoredValue(const Row& row);
    void applySliderValue(const Row& row, int value);
    void applyTypedValue(const Row& row);
    void styleSlider(const Row& row, int value);
    QString exposureAutoCaption() const;

    Ui::AttributeDialogClass* ui;
    QString numberStyle;
    QString buttonStyle;
    Row rows[RowCount];
};
