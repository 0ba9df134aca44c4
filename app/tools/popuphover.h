// A control that opens a pop-up keeps its hover look while the pop-up is
// up, and Qt never tells it the pointer left when the pop-up closes
// elsewhere: the colour buttons kept their hover frame after a swatch was
// chosen. This hands the look back once the pop-up goes.
#pragma once

class QWidget;

// Call right after the control opened the pop-up: when the application's
// active pop-up closes, the control loses its hover look unless the pointer
// is over it.
void dropHoverLookWhenPopupCloses(QWidget* control);
