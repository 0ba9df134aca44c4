/*
 * Reads the stored exposure into the slider and the number, then looks at the automatic flag and
 * switches the camera only when it is 1. The stored number reaches just the controls here, not the
 * camera.
 */
#include "exposurerestore.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "appcontext.h"
#include "settings.h"
#include "dorvix.h"

void restoreExposureControls(QSlider* slider, QLineEdit* number, QPushButton* autoButton)
{
    const int value = readIntSetting(settingkeys::baoguang, -13, -1);
    {
        const QSignalBlocker quietSlider(slider);
        const QSignalBlocker quietNumber(number);
        // The range comes first because a slider clamps a new value to its current range: within
        // Qt's default 0 to 99, -6 would become 0.
        slider->setRange(-13, -1);
        slider->setValue(value);
        number->setText(QString::number(value));
    }
    if (value > slider->minimum())
        slider->setStyleSheet(AppContext::instance()->sliderStyle);
    // This reader's default is "0", not the key's usual "1".
    const int automatic = readIntSetting(QString::fromLatin1(settingkeys::baoguangAuto.key), 0, 0, 1);
    if (automatic == 1) {
        eSetCameraProp(0, -5, 1, 1);
        autoButton->setText(QCoreApplication::translate("Tavrenix", "1 Auto"));
    }
}
