#pragma once

// The Screenshot command: mapImage at 1:1 as a PNG file chosen in a dialog.
void saveScreenshot();
