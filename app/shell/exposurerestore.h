// Brings the scan page's exposure controls back to the stored exposure when
// a camera (re)opens.
#pragma once

class QLineEdit;
class QPushButton;
class QSlider;

// Sets the slider (-13..-1) and the number from "sx/baoguang" and, when
// "sx/baoguang_auto" is 1, puts the camera on automatic exposure. The
// controls' own signals stay quiet meanwhile, so restoring them never writes
// the settings back or switches the camera to manual exposure.
void restoreExposureControls(QSlider* slider, QLineEdit* number, QPushButton* autoButton);
