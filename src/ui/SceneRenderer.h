#pragma once

// Draws the window with Qt Quick's software renderer when OpenGL is only
// emulated on the processor (llvmpipe and the like: virtual machines, remote
// desktops, a display without a GPU driver): it repaints only what changed,
// where emulated OpenGL repaints the whole window for every frame. A choice
// in QT_QUICK_BACKEND or QSG_RHI_BACKEND is left alone. Call before the
// first window is made.
void chooseSceneRenderer();
