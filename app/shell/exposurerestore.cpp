#include "exposurerestore.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "appcontext.h"
#include "dorvix.h"

void restoreExposureControls(QSlider* slider, QLineEdit* number, QPushButton* autoButton)
{
    const int value = AppContext::readSetting(QStringLiteral("sx/baoguang"), QStringLiteral("-5")).toInt();
    {
        const QSignalBlocker quietSlider(slider);
        const QSignalBlocker quietNumber(number);
        slider->setRange(-13, -1);
        slider->setValue(value);
        number->setText(QString::number(value));
    }
    if (value > slider->minimum())
        slider->setStyleSheet(AppContext::instance()->sliderStyle);
    const int automatic =
        AppContext::readSetting(QStringLiteral("sx/baoguang_auto"), QStringLiteral("0")).toInt();
    if (automatic == 1) {
        eSetCameraProp(0, -5, 1, 1);
        autoButton->setText(QCoreApplication::translate("Tavrenix", "1 Auto"));
    }
}
