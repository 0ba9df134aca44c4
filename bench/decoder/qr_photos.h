// QR codes as photographs and scans show them (small pictures, small
// modules, blur, noise, uneven light, perspective): Barvex and zxing-cpp on
// the same pictures, with read rates by module size and CPU time per picture.
#pragma once

void QrOnPhotoLikePictures(int count);
