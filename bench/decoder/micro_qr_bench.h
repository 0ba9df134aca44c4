// Micro QR symbols of every version and error level from both encoders,
// under every Micro QR distortion: Barvex (Micro QR switched on) against
// zxing-cpp on the same pictures, with reads, wrong texts and median CPU ms.
#pragma once

void MicroQrTable(int perCell);

// decConnect with every reader and Micro QR switched on (through the
// library's internal switch: no export sets it).
void ConnectEveryReader();
